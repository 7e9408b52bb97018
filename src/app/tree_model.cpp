/*
 * Builds the navigation tree's data from the language file and, when a codeplug image is given,
 * from capability bits in it; it also maps node addresses to editor kinds, channel numbers and
 * window titles. buildTree stops the roots at the first empty root text and each root's children
 * at the first empty child text, so the language file decides how many nodes exist within the
 * limits. kNodeRows serves nodeViewKind; kTitleNodes serves viewTitle, so a window can take its
 * title from a node other than the one that opened it.
 */
#include "tree_model.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "image/regions.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

constexpr std::string_view kRootSection = "TREEMENU_ROOT";

// For example root 9 gives section TREEMENU_SUB9.
std::string childSection(int root) {
    char name[32];
    std::snprintf(name, sizeof name, "TREEMENU_SUB%d", root);
    return name;
}

// Optional roots: each opens its editors only when the radio has the
// function. Otherwise the key of the reason, which the tree shows.
std::string rootUnavailable(const CodeplugImage& image, int root) {
    // Roots 7, 8 and 9 each depend on one capability bit; an empty result means available, and
    // every other root is always available.
    switch (root) {
        case 7:
            return image.bit(regions::kTreeCapabilityBits + 1, 0) ? "" : "IDS_TREE_NO_2TONE";
        case 8:
            return image.bit(regions::kTreeCapabilityBits, 2) ? "" : "IDS_TREE_NO_DTMF";
        case 9:
            return image.bit(regions::kTreeCapabilityBits + 1, 1) ? "" : "IDS_TREE_NO_5TONE";
        default:
            return {};
    }
}

// Skip drops one child and continues with the next; EndRoot drops that child and every later child
// of the root.
enum class ChildRule { Show, Skip, EndRoot };

ChildRule childRule(const CodeplugImage& image, int root, int child) {
    if (root == 3 && child == 4) {
        return ChildRule::Skip;  // the network editor is not offered for any radio
    }
    if (root == 3 && child == 5 && !image.bit(regions::kTreeCapabilityBits + 3, 1)) {
        return ChildRule::EndRoot;  // no accessories (GPS)
    }
    if (root == 5 && child == 3 && !image.bit(regions::kTreeCapabilityBits, 1)) {
        return ChildRule::EndRoot;  // no man down
    }
    return ChildRule::Show;
}

struct NodeRow {
    int root;
    // The editor kind that nodeViewKind returns for this address.
    int child;  // -1: the root itself
    ViewKind kind;
};

// An address not listed, such as root 8 child 1, yields no kind.
constexpr std::array kNodeRows{
    NodeRow{0, -1, ViewKind::Information},
    NodeRow{1, 0, ViewKind::ChannelList},
    NodeRow{1, 1, ViewKind::ChannelEdit},
    NodeRow{1, 2, ViewKind::ChannelEdit},
    NodeRow{1, 3, ViewKind::ChannelEdit},
    NodeRow{2, -1, ViewKind::Zone},
    NodeRow{3, 0, ViewKind::Parameter},
    NodeRow{3, 1, ViewKind::Key},
    NodeRow{3, 2, ViewKind::Menu},
    NodeRow{3, 3, ViewKind::Alert},
    NodeRow{3, 4, ViewKind::Network},
    NodeRow{3, 5, ViewKind::Accessories},
    NodeRow{4, 0, ViewKind::Encrypt},
    NodeRow{4, 1, ViewKind::Contact},
    NodeRow{4, 2, ViewKind::RxGroupList},
    NodeRow{4, 3, ViewKind::QuickText},
    NodeRow{5, 0, ViewKind::LoneWorker},
    NodeRow{5, 1, ViewKind::DmrEmergency},
    NodeRow{5, 2, ViewKind::Emergency},
    NodeRow{5, 3, ViewKind::ManDown},
    NodeRow{6, -1, ViewKind::Scan},
    NodeRow{7, 0, ViewKind::TwoToneSystem},
    NodeRow{7, 1, ViewKind::TwoToneList},
    NodeRow{8, 0, ViewKind::DtmfEncodeSystem},
    NodeRow{9, 0, ViewKind::Personality},
    NodeRow{9, 1, ViewKind::SignalingConfiguration},
    NodeRow{9, 2, ViewKind::FiveToneEncoderSequences},
    NodeRow{9, 3, ViewKind::FiveToneEncoderTelegrams},
    NodeRow{9, 4, ViewKind::Multicall},
    NodeRow{9, 5, ViewKind::FiveToneDecodeDefinition},
    NodeRow{9, 6, ViewKind::FiveToneAutoAcknowledge},
    NodeRow{9, 7, ViewKind::FiveToneCodeSystem},
    NodeRow{9, 8, ViewKind::FiveToneUserSystem},
    NodeRow{9, 9, ViewKind::FiveToneContactList},
    NodeRow{9, 10, ViewKind::FiveToneStatusList},
};

// The node whose text titles a kind's window. The channel editor is titled
// after its "channel" node (root 1, child 3), whichever node opened it.
struct TitleNode {
    ViewKind kind;
    int root;
    int child;
};

// Searched front to back and each kind appears once, so table order does not matter; PhoneList has
// no node and is handled in viewTitle.
constexpr std::array kTitleNodes{
    TitleNode{ViewKind::Information, 0, -1},
    TitleNode{ViewKind::ChannelList, 1, 0},
    TitleNode{ViewKind::ChannelEdit, 1, 3},
    TitleNode{ViewKind::Zone, 2, -1},
    TitleNode{ViewKind::Parameter, 3, 0},
    TitleNode{ViewKind::Key, 3, 1},
    TitleNode{ViewKind::Menu, 3, 2},
    TitleNode{ViewKind::Alert, 3, 3},
    TitleNode{ViewKind::Accessories, 3, 5},
    TitleNode{ViewKind::Network, 3, 4},
    TitleNode{ViewKind::Encrypt, 4, 0},
    TitleNode{ViewKind::Contact, 4, 1},
    TitleNode{ViewKind::RxGroupList, 4, 2},
    TitleNode{ViewKind::QuickText, 4, 3},
    TitleNode{ViewKind::LoneWorker, 5, 0},
    TitleNode{ViewKind::DmrEmergency, 5, 1},
    TitleNode{ViewKind::Emergency, 5, 2},
    TitleNode{ViewKind::ManDown, 5, 3},
    TitleNode{ViewKind::Scan, 6, -1},
    TitleNode{ViewKind::TwoToneSystem, 7, 0},
    TitleNode{ViewKind::TwoToneList, 7, 1},
    TitleNode{ViewKind::Personality, 9, 0},
    TitleNode{ViewKind::SignalingConfiguration, 9, 1},
    TitleNode{ViewKind::FiveToneEncoderSequences, 9, 2},
    TitleNode{ViewKind::FiveToneEncoderTelegrams, 9, 3},
    TitleNode{ViewKind::Multicall, 9, 4},
    TitleNode{ViewKind::FiveToneDecodeDefinition, 9, 5},
    TitleNode{ViewKind::FiveToneAutoAcknowledge, 9, 6},
    TitleNode{ViewKind::FiveToneCodeSystem, 9, 7},
    TitleNode{ViewKind::FiveToneUserSystem, 9, 8},
    TitleNode{ViewKind::FiveToneContactList, 9, 9},
    TitleNode{ViewKind::FiveToneStatusList, 9, 10},
    TitleNode{ViewKind::DtmfEncodeSystem, 8, 0},
};

}  // namespace

// Without an image no capability rules apply: every child with text is listed and no node has an
// unavailability reason.
std::vector<TreeRootNode> buildTree(LangReader& lang, const CodeplugImage* image) {
    std::vector<TreeRootNode> roots;
    for (int r = 0; r < kTreeRootLimit; ++r) {
        TreeRootNode root{r,
                          langItem(lang, kRootSection, r),
                          {},
                          image != nullptr ? rootUnavailable(*image, r) : std::string()};
        // The first root with no text ends the tree, even if later roots have text.
        if (root.text.empty()) {
            break;
        }
        const std::string section = childSection(r);
        for (int c = 0; c < kTreeChildLimit; ++c) {
            if (image != nullptr) {
                const ChildRule rule = childRule(*image, r, c);
                if (rule == ChildRule::Skip) {
                    continue;
                }
                if (rule == ChildRule::EndRoot) {
                    break;
                }
            }
            std::string text = langItem(lang, section, c);
            if (text.empty()) {
                break;
            }
            // Each child inherits its root's reason, so every child of an unavailable root is
            // greyed too.
            root.children.push_back({c, std::move(text), root.unavailable});
        }
        roots.push_back(std::move(root));
    }
    return roots;
}

std::optional<ViewKind> nodeViewKind(int root, int child) {
    for (const NodeRow& row : kNodeRows) {
        if (row.root == root && row.child == child) {
            return row.kind;
        }
    }
    return std::nullopt;
}

// Only root 1 children 1, 2 and 3 map to a channel (1024, 1025 and 0); the channel list at child 0
// and every other node yield none.
std::optional<int> nodeChannel(int root, int child) {
    if (root != 1) {
        return std::nullopt;
    }
    switch (child) {
        case 1:
            return 1024;
        case 2:
            return 1025;
        case 3:
            return 0;
        default:
            return std::nullopt;
    }
}

// A kind with no title node yields an empty string.
std::string viewTitle(LangReader& lang, ViewKind kind) {
    if (kind == ViewKind::PhoneList) {
        return langText(lang, "IDS_TITLE_PHONE_LIST");  // opened from the DTMF systems
    }
    for (const TitleNode& node : kTitleNodes) {
        if (node.kind == kind) {
            return node.child < 0 ? langItem(lang, kRootSection, node.root)
                                  : langItem(lang, childSection(node.root), node.child);
        }
    }
    return {};
}

}  // namespace dmrcps

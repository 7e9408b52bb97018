#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/codeplug_image.h"
#include "image/view_kind.h"

// The navigation tree: which nodes exist for a language file and an image,
// which editor each node opens, and the titles of the editor windows.
namespace dmrcps {

class LangReader;

inline constexpr int kTreeRootLimit = 11;
inline constexpr int kTreeChildLimit = 11;

struct TreeChildNode {
    int index = 0;     // key in section "TREEMENU_SUB<root>"
    std::string text;  // UTF-8, as the language file holds it
    // Language key of the reason the node opens nothing for this radio;
    // empty when the node is available.
    std::string unavailable;
};

struct TreeRootNode {
    int index = 0;  // key in section "TREEMENU_ROOT"
    std::string text;
    std::vector<TreeChildNode> children;
    std::string unavailable;  // as for a child; its children share it
};

// The nodes to show. Roots come from "TREEMENU_ROOT" keys 0, 1, ... and stop
// at the first empty one; the children of root r from "TREEMENU_SUB<r>"
// likewise. With an image present its capability bits decide the optional
// nodes. The signalling roots stay in the tree when the radio lacks their
// function, marked unavailable with the reason ("IDS_TREE_NO_2TONE" without
// 0x10a1 bit 0, "IDS_TREE_NO_DTMF" without 0x10a0 bit 2, "IDS_TREE_NO_5TONE"
// without 0x10a1 bit 1), so that the user learns why they open nothing;
// accessories (0x10a3 bit 1) and man down (0x10a0 bit 1) are left out, and
// the network node is never shown then. Without an image (nullptr) every
// node of the language file is shown and available.
std::vector<TreeRootNode> buildTree(LangReader& lang, const CodeplugImage* image);

// The editor a node opens; child -1 means the root itself. Nothing for a
// node without an editor (root 1 itself, root 10, surplus children).
std::optional<ViewKind> nodeViewKind(int root, int child);

// The channel record the channel editor turns to after a node opened it:
// VFO A (1024), VFO B (1025) or channel 0.
std::optional<int> nodeChannel(int root, int child);

// The title of a kind's window: the text of its node; the phone list, which
// has no node, takes "IDS_TITLE_PHONE_LIST". Empty for the welcome window or
// a node without text; the window then keeps its title.
std::string viewTitle(LangReader& lang, ViewKind kind);

}  // namespace dmrcps

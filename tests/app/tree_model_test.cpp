/*
 * Checks how buildTree turns the TREEMENU sections of an open LangReader into roots and children,
 * and how capability bytes of a CodeplugImage drop optional children or mark signalling roots with
 * a reason key. It also checks the fixed lookups from a node position to a ViewKind and a channel,
 * and from a ViewKind to a window title. Each fixture test first calls open() to write and open a
 * language file, so lang_ is open before buildTree or viewTitle runs. Trees are compared through
 * shapeOf, which keeps only indices, so texts and reasons are checked in their own tests.
 */
#include "app/tree_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "image/regions.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

using test::TempDir;
using test::writeFile;

// A language file shaped like the shipped ones: ten roots, children under
// roots 1, 3, 4, 5, 7, 8 and 9 (root 3 child 4 is the network node).
constexpr const char* kTreeFile =
    "[TREEMENU_ROOT]\n"
    "0=Info\n1=Channel\n2=Zone\n3=Settings\n4=Digital\n5=Emergency\n6=Scan\n7=TwoTone\n"
    "8=Dtmf\n9=FiveTone\n"
    "[TREEMENU_SUB1]\n0=List\n1=VfoA\n2=VfoB\n3=Edit\n"
    "[TREEMENU_SUB3]\n0=General\n1=Keys\n2=Menu\n3=Alert\n4=Network\n5=Gps\n"
    "[TREEMENU_SUB4]\n0=Enc\n1=Contacts\n2=Groups\n3=Texts\n"
    "[TREEMENU_SUB5]\n0=Lone\n1=DmrEm\n2=AnEm\n3=ManDown\n"
    "[TREEMENU_SUB7]\n0=Sys\n1=List\n"
    "[TREEMENU_SUB8]\n0=Enc\n"
    "[TREEMENU_SUB9]\n0=P0\n1=P1\n2=P2\n3=P3\n4=P4\n5=P5\n6=P6\n7=P7\n8=P8\n9=P9\n10=P10\n";

// Shape of a tree: each shown root with the keys of its shown children.
using Shape = std::vector<std::pair<int, std::vector<int>>>;

// Reduces a tree to its root indices and, in order, each root's child indices, so an expected tree
// can be written as a nested list. Texts and unavailable marks are dropped, so two trees that
// differ only in those compare equal here.
Shape shapeOf(const std::vector<TreeRootNode>& roots) {
    Shape shape;
    for (const TreeRootNode& root : roots) {
        std::vector<int> children;
        for (const TreeChildNode& child : root.children) {
            children.push_back(child.index);
        }
        shape.emplace_back(root.index, children);
    }
    return shape;
}

class TreeModelTest : public ::testing::Test {
protected:
    // Each call writes the same t.lng and reopens lang_ on it. A test can therefore switch to
    // other language content part-way through, as WindowsAreTitledAfterTheirNode does.
    void open(const char* content) {
        writeFile(dir_ / "t.lng", content);
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
    }
    // A temporary folder that lives for one test and holds the language file.
    TempDir dir_;
    LangReader lang_;
};

// The keys 0 to 10, all eleven entries of TREEMENU_SUB9, so root 9 shows every one of them.
const std::vector<int> kTenChildren{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Only two children depend on these bytes. Clearing bit 1 of byte 3 drops child 5 of root 3, and
// clearing bit 1 of byte 0 drops child 3 of root 5. Clearing the DTMF and tone bits leaves the
// shape unchanged, because those roots are marked rather than removed.
TEST_F(TreeModelTest, CapabilityBitsDecideTheOptionalNodes) {
    open(kTreeFile);
    struct Case {
        const char* name;
        // Offsets from regions::kTreeCapabilityBits are 0, 1 and 3. Byte 2 is never set in this
        // test.
        std::uint8_t a0, a1, a3;  // bytes 0x10a0, 0x10a1, 0x10a3
        Shape expected;
    };
    // Even with every bit set, root 3 lists 0, 1, 2, 3 and 5: child 4, the network node, is left
    // out whenever an image is given.
    const std::vector<Case> cases = {
        {"every function",
         0xFF,
         0xFF,
         0xFF,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3, 5}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2, 3}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        // Only the bit that decides a node is cleared; its neighbours stay set.
        {"no accessories (0x10a3 bit 1)",
         0xFF,
         0xFF,
         0xFD,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2, 3}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        {"no man down (0x10a0 bit 1)",
         0xFD,
         0xFF,
         0xFF,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3, 5}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        {"no DTMF (0x10a0 bit 2)",
         0xFB,
         0xFF,
         0xFF,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3, 5}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2, 3}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        {"no 2-tone (0x10a1 bit 0)",
         0xFF,
         0xFE,
         0xFF,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3, 5}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2, 3}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        {"no 5-tone (0x10a1 bit 1)",
         0xFF,
         0xFD,
         0xFF,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3, 5}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2, 3}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
        {"nothing optional",
         0x00,
         0x00,
         0x00,
         {{0, {}},
          {1, {0, 1, 2, 3}},
          {2, {}},
          {3, {0, 1, 2, 3}},
          {4, {0, 1, 2, 3}},
          {5, {0, 1, 2}},
          {6, {}},
          {7, {0, 1}},
          {8, {0}},
          {9, kTenChildren}}},
    };
    // A fresh image per case, so bytes set for one case never carry into the next.
    for (const Case& c : cases) {
        CodeplugImage image;
        image.setU8(regions::kTreeCapabilityBits, c.a0);
        image.setU8(regions::kTreeCapabilityBits + 1, c.a1);
        image.setU8(regions::kTreeCapabilityBits + 3, c.a3);
        EXPECT_EQ(shapeOf(buildTree(lang_, &image)), c.expected) << c.name;
    }
}

// The signalling roots stay in the tree without their function, marked with
// the reason, and so are their children; the other nodes stay available.
TEST_F(TreeModelTest, SignallingNodesTheRadioLacksSayWhy) {
    // A mark holds the language key of the reason, and each child of a marked root carries the
    // same key.
    open(kTreeFile);
    struct Case {
        std::uint8_t a0, a1;
        int root;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {0xFF, 0xFE, 7, "IDS_TREE_NO_2TONE"},
        {0xFB, 0xFF, 8, "IDS_TREE_NO_DTMF"},
        {0xFF, 0xFD, 9, "IDS_TREE_NO_5TONE"},
    };
    // Only bytes 0 and 1 are set. Clearing a single bit must mark exactly one root, for example
    // bit 0 of byte 1 marks root 7 with IDS_TREE_NO_2TONE.
    for (const Case& c : cases) {
        CodeplugImage image;
        image.setU8(regions::kTreeCapabilityBits, c.a0);
        image.setU8(regions::kTreeCapabilityBits + 1, c.a1);
        for (const TreeRootNode& root : buildTree(lang_, &image)) {
            // Every other root, and each of its children, must have an empty reason.
            const std::string expected = root.index == c.root ? c.reason : "";
            EXPECT_EQ(root.unavailable, expected) << "root " << root.index;
            for (const TreeChildNode& child : root.children) {
                EXPECT_EQ(child.unavailable, expected) << "root " << root.index;
            }
        }
    }
    // Without an image nothing is marked.
    for (const TreeRootNode& root : buildTree(lang_, nullptr)) {
        // Roots are checked here, not their children.
        EXPECT_TRUE(root.unavailable.empty());
    }
}

// With a null image nothing is filtered. All ten roots appear, and root 3 keeps all six children,
// including the network node, whose text is taken from the file.
TEST_F(TreeModelTest, WithoutAnImageEveryNodeOfTheFileIsShownNetworkIncluded) {
    open(kTreeFile);
    const auto roots = buildTree(lang_, nullptr);
    ASSERT_EQ(roots.size(), 10U);
    EXPECT_EQ(shapeOf(roots)[3], (std::pair<int, std::vector<int>>{3, {0, 1, 2, 3, 4, 5}}));
    EXPECT_EQ(roots[3].children[4].text, "Network");
    EXPECT_EQ(roots[9].text, "FiveTone");
}

// All 256 values are written to all four capability bytes, including byte 2. The network node must
// stay hidden for each value. It is matched by its text, "Network".
TEST_F(TreeModelTest, TheNetworkNodeIsNeverShownWithAnImage) {
    open(kTreeFile);
    for (int value = 0; value < 256; ++value) {
        CodeplugImage image;
        for (std::size_t i = 0; i < 4; ++i) {
            image.setU8(regions::kTreeCapabilityBits + i, static_cast<std::uint8_t>(value));
        }
        for (const TreeRootNode& root : buildTree(lang_, &image)) {
            for (const TreeChildNode& child : root.children) {
                EXPECT_NE(child.text, "Network") << "capability bytes " << value;
            }
        }
    }
}

// Key 3 is absent, so roots stop after key 2, and the stray key 4 is never read. TREEMENU_SUB1
// likewise stops after key 1, so "3=z" is ignored. Roots 3 to 9 do not appear at all.
TEST_F(TreeModelTest, RootsEndAtTheFirstMissingKey) {
    // Keys 0 to 2, then a gap: key 4 is never reached.
    open("[TREEMENU_ROOT]\n0=A\n1=B\n2=C\n4=E\n[TREEMENU_SUB1]\n0=x\n1=y\n3=z\n");
    CodeplugImage image;
    const auto roots = buildTree(lang_, &image);
    EXPECT_EQ(shapeOf(roots), (Shape{{0, {}}, {1, {0, 1}}, {2, {}}}));
    EXPECT_EQ(roots[2].text, "C");
}

// A reader that was never opened yields an empty tree even when an image is given.
TEST_F(TreeModelTest, NoLanguageFileGivesNoTree) {
    LangReader closed;
    CodeplugImage image;
    EXPECT_TRUE(buildTree(closed, &image).empty());
}

// Scans every root below kTreeRootLimit and every child from -1 to kTreeChildLimit - 1, where -1
// asks for the root node itself. Kinds 0 and 34 must be reached by no position, kind 3 by exactly
// three, and every other kind by exactly one.
TEST(TreeNodes, EveryEditorButWelcomeAndPhoneListHasANode) {
    std::vector<int> seen(kViewKindCount, 0);
    for (int r = 0; r < kTreeRootLimit; ++r) {
        for (int c = -1; c < kTreeChildLimit; ++c) {
            if (const auto kind = nodeViewKind(r, c)) {
                // The optional kind is cast to an index into seen, which has kViewKindCount slots.
                ++seen[static_cast<std::size_t>(*kind)];
            }
        }
    }
    for (int k = 0; k < kViewKindCount; ++k) {
        const int expected = k == 0 || k == 34 ? 0 : (k == 3 ? 3 : 1);
        EXPECT_EQ(seen[static_cast<std::size_t>(k)], expected) << "kind " << k;
    }
}

// Root 1 itself opens nothing. Its children 1 and 2 open ChannelEdit on channels 1024 and 1025,
// and child 3 opens it on channel 0. Root 10, past the ten roots, and child 0 of root 6, which has
// no children, map to nothing.
TEST(TreeNodes, NodesOpenTheirEditors) {
    struct Case {
        int root, child;
        std::optional<ViewKind> kind;
        std::optional<int> channel;
    };
    const std::vector<Case> cases = {
        {0, -1, ViewKind::Information, std::nullopt},
        {1, -1, std::nullopt, std::nullopt},
        {1, 0, ViewKind::ChannelList, std::nullopt},
        {1, 1, ViewKind::ChannelEdit, 1024},
        {1, 2, ViewKind::ChannelEdit, 1025},
        {1, 3, ViewKind::ChannelEdit, 0},
        {3, 4, ViewKind::Network, std::nullopt},
        {3, 5, ViewKind::Accessories, std::nullopt},
        {5, 3, ViewKind::ManDown, std::nullopt},
        {8, 0, ViewKind::DtmfEncodeSystem, std::nullopt},
        {9, 10, ViewKind::FiveToneStatusList, std::nullopt},
        {10, -1, std::nullopt, std::nullopt},
        {6, 0, std::nullopt, std::nullopt},
    };
    // Both lookups are checked for each position, and the failure message names it as root/child.
    for (const Case& c : cases) {
        EXPECT_EQ(nodeViewKind(c.root, c.child), c.kind) << c.root << "/" << c.child;
        EXPECT_EQ(nodeChannel(c.root, c.child), c.channel) << c.root << "/" << c.child;
    }
}

// A title is the file text of the node that opens the kind. Accessories takes "Gps" from root 3
// child 5, and FiveToneStatusList takes "P10" from root 9 child 10. First and PhoneList have no
// node, so their titles are empty with this file.
TEST_F(TreeModelTest, WindowsAreTitledAfterTheirNode) {
    open(kTreeFile);
    const std::vector<std::pair<ViewKind, std::string>> cases = {
        {ViewKind::Information, "Info"},     {ViewKind::ChannelList, "List"},
        {ViewKind::ChannelEdit, "Edit"},     {ViewKind::Zone, "Zone"},
        {ViewKind::Alert, "Alert"},          {ViewKind::Accessories, "Gps"},
        {ViewKind::Network, "Network"},      {ViewKind::QuickText, "Texts"},
        {ViewKind::ManDown, "ManDown"},      {ViewKind::Scan, "Scan"},
        {ViewKind::TwoToneList, "List"},     {ViewKind::FiveToneStatusList, "P10"},
        {ViewKind::DtmfEncodeSystem, "Enc"}, {ViewKind::First, ""},
        {ViewKind::PhoneList, ""},
    };
    for (const auto& [kind, title] : cases) {
        EXPECT_EQ(viewTitle(lang_, kind), title) << static_cast<int>(kind);
    }
    // The reopened file has only a [String] section. The PhoneList title is read from
    // IDS_TITLE_PHONE_LIST, not from a tree node.
    open("[String]\nIDS_TITLE_PHONE_LIST=Phones\n");
    EXPECT_EQ(viewTitle(lang_, ViewKind::PhoneList), "Phones");
}

}  // namespace
}  // namespace dmrcps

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
};

struct TreeRootNode {
    int index = 0;  // key in section "TREEMENU_ROOT"
    std::string text;
    std::vector<TreeChildNode> children;
};

// The nodes to show. Roots come from "TREEMENU_ROOT" keys 0, 1, ... and stop
// at the first empty one; the children of root r from "TREEMENU_SUB<r>"
// likewise. With an image present its capability bits decide the optional
// nodes: 2-tone (0x10a1 bit 0), DTMF (0x10a0 bit 2), 5-tone (0x10a1 bit 1),
// accessories (0x10a3 bit 1) and man down (0x10a0 bit 1); the network node
// is never shown then. Without an image (nullptr) every node of the language
// file is shown.
std::vector<TreeRootNode> buildTree(LangReader& lang, const CodeplugImage* image);

// The editor a node opens; child -1 means the root itself. Nothing for a
// node without an editor (root 1 itself, root 10, surplus children).
std::optional<ViewKind> nodeViewKind(int root, int child);

// The channel record the channel editor turns to after a node opened it:
// VFO A (1024), VFO B (1025) or channel 0.
std::optional<int> nodeChannel(int root, int child);

// The title of a kind's window: the text of its node. Empty for a kind
// without a node (welcome, phone list) or a node without text; the window
// then keeps its title.
std::string viewTitle(LangReader& lang, ViewKind kind);

}  // namespace dmrcps

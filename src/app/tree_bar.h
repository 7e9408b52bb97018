#pragma once

#include <QDockWidget>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/tree_model.h"

namespace dmrcps {

class LangReader;

// The navigation tree: one item per node of the tree model; choosing an
// item reports its (root, child) address, child -1 for a root.
class CMyTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyTree(QWidget* parent = nullptr);

    // Clears the tree and inserts the nodes, every root expanded. A node
    // the radio lacks is drawn grey with its reason as tooltip.
    void rebuild(const std::vector<TreeRootNode>& roots, LangReader& lang);
    // Gives every existing node the new text of its key, unless that is
    // empty, and the reason of an unavailable node in the new language.
    void retext(LangReader& lang);
    // The language key of why a node opens nothing for this radio; empty
    // when the node is available or does not exist.
    std::string unavailableReason(int root, int child) const;
    // The item of a node, or nullptr when the node was not created.
    QTreeWidgetItem* node(int root, int child) const;
    // The width that shows the longest node without cutting it.
    int preferredWidth() const;

signals:
    void nodeChosen(int root, int child);

private:
    void choose(QTreeWidgetItem* item);
};

// The docking bar that holds the tree.
class CTreeBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CTreeBar(QWidget* parent = nullptr);
    CMyTree* tree() const { return tree_; }

private:
    CMyTree* tree_;
};

}  // namespace dmrcps

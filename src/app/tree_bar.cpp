/*
 * Shows the navigation tree in a dock and reports which node the user chose. rebuild turns the
 * model's root and child nodes into items, storing the root index, child index and unavailability
 * key in item data roles. retext, node, unavailableReason and choose all read those roles back, so
 * they only work with items made by makeItem. Clicking or activating an item emits nodeChosen with
 * its stored pair. Unavailable nodes are drawn grey and get the reason in the current language as
 * tooltip.
 */
#include "app/tree_bar.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <cstdio>

#include "resources/language.h"

namespace dmrcps {
namespace {

// Item data roles holding the node address; a root stores -1 under kChildRole.
constexpr int kRootRole = Qt::UserRole;
constexpr int kChildRole = Qt::UserRole + 1;
constexpr int kUnavailableRole = Qt::UserRole + 2;  // language key of the reason

// A child's text lives in a per-root section: root 3, child 2 reads item 2 of section
// TREEMENU_SUB3.
std::string nodeText(LangReader& lang, int root, int child) {
    if (child < 0) {
        return langItem(lang, "TREEMENU_ROOT", root);
    }
    char section[32];
    std::snprintf(section, sizeof section, "TREEMENU_SUB%d", root);
    return langItem(lang, section, child);
}

QTreeWidgetItem* makeItem(const std::string& text, int root, int child,
                          const std::string& unavailable) {
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    item->setData(0, kRootRole, root);
    item->setData(0, kChildRole, child);
    if (!unavailable.empty()) {
        // Still selectable, so that the keyboard reaches it and choosing it
        // tells why it opens nothing.
        item->setData(0, kUnavailableRole, QString::fromStdString(unavailable));
        item->setForeground(0, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    }
    return item;
}

// An empty key leaves the tooltip untouched; only unavailable nodes get one.
void showReason(QTreeWidgetItem* item, LangReader& lang) {
    const QString key = item->data(0, kUnavailableRole).toString();
    if (!key.isEmpty()) {
        item->setToolTip(0, QString::fromStdString(langText(lang, key.toStdString())));
    }
}

}  // namespace

CMyTree::CMyTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("CMyTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // Click and activation both go through choose, so the mouse and the keyboard choose nodes
    // alike.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { choose(item); });
}

void CMyTree::rebuild(const std::vector<TreeRootNode>& roots, LangReader& lang) {
    clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TreeRootNode& root : roots) {
        QTreeWidgetItem* rootItem = makeItem(root.text, root.index, -1, root.unavailable);
        showReason(rootItem, lang);
        // A root with no children gets the leaf icon rather than the folder.
        rootItem->setIcon(0, root.children.empty() ? leaf : folder);
        addTopLevelItem(rootItem);
        for (const TreeChildNode& child : root.children) {
            QTreeWidgetItem* childItem =
                makeItem(child.text, root.index, child.index, child.unavailable);
            showReason(childItem, lang);
            childItem->setIcon(0, leaf);
            rootItem->addChild(childItem);
        }
        rootItem->setExpanded(true);
    }
}

// Walks the existing items and re-reads each text from the language by its stored address; a key
// the new language lacks keeps the old text.
void CMyTree::retext(LangReader& lang) {
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* rootItem = topLevelItem(r);
        const int root = rootItem->data(0, kRootRole).toInt();
        if (const std::string text = nodeText(lang, root, -1); !text.empty()) {
            rootItem->setText(0, QString::fromStdString(text));
        }
        showReason(rootItem, lang);
        for (int c = 0; c < rootItem->childCount(); ++c) {
            QTreeWidgetItem* childItem = rootItem->child(c);
            const int child = childItem->data(0, kChildRole).toInt();
            if (const std::string text = nodeText(lang, root, child); !text.empty()) {
                childItem->setText(0, QString::fromStdString(text));
            }
            showReason(childItem, lang);
        }
    }
}

// Linear search by stored indices; the first root with the index wins, and a negative child
// selects that root itself.
QTreeWidgetItem* CMyTree::node(int root, int child) const {
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* rootItem = topLevelItem(r);
        if (rootItem->data(0, kRootRole).toInt() != root) {
            continue;
        }
        if (child < 0) {
            return rootItem;
        }
        for (int c = 0; c < rootItem->childCount(); ++c) {
            if (rootItem->child(c)->data(0, kChildRole).toInt() == child) {
                return rootItem->child(c);
            }
        }
    }
    return nullptr;
}

std::string CMyTree::unavailableReason(int root, int child) const {
    const QTreeWidgetItem* item = node(root, child);
    return item != nullptr ? item->data(0, kUnavailableRole).toString().toStdString()
                           : std::string();
}

// Column content plus indentation, scroll bar, both frame edges and an 8 pixel margin.
int CMyTree::preferredWidth() const {
    return sizeHintForColumn(0) + indentation() + verticalScrollBar()->sizeHint().width() +
           2 * frameWidth() + 8;
}

// A null item is ignored; a root emits child -1 because makeItem stored that under kChildRole.
void CMyTree::choose(QTreeWidgetItem* item) {
    if (item != nullptr) {
        emit nodeChosen(item->data(0, kRootRole).toInt(), item->data(0, kChildRole).toInt());
    }
}

// The tree is created as a child of the dock, which owns it; the dock may sit only on the left or
// right side.
CTreeBar::CTreeBar(QWidget* parent) : QDockWidget(parent), tree_(new CMyTree(this)) {
    setObjectName(QStringLiteral("CTreeBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setWidget(tree_);
}

}  // namespace dmrcps

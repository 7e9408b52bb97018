/*
 * Shows the RX group lists held by RxGroupListModel: a table of lists on the left and, for the
 * selected list, its members beside the group contacts it can still take, with arrow buttons
 * between them. Each user action calls one model method and passes the returned ChangeResult to
 * apply(), which redraws and then either warns or reports the edit to the hub. Hub signals for a
 * replaced image, a changed table of this kind or all kinds, or a new language lead to reload(),
 * which refreshes the model before redrawing. Every redraw blocks the widgets' signals, so filling
 * them never feeds selections back into the model.
 */
#include "editors/rx_group_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "codeplug/rx_groups.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

using M = RxGroupListModel;

// The model's texts are UTF-8, and QString::fromStdString decodes them as UTF-8.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The name field over a list's name cell holds as many characters as the
// record's name field.
class ListNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only a QLineEdit made by the base delegate gets the length cap; any other editor is returned
    // unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setMaxLength(static_cast<int>(kRxGroupNameSize));
        }
        return editor;
    }
};

QPushButton* arrowButton(const char* text, QWidget* parent) {
    // The width cap keeps the arrow column narrow between the two lists.
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setMaximumWidth(48);
    return button;
}

}  // namespace

// The model refreshes in its own constructor, but the widgets stay empty until retext() at the end
// calls reload().
CDMRRXGroupListView::CDMRRXGroupListView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDMRRXGroupListView"));

    lists_ = new QTableWidget(0, M::kListColumnCount, this);
    lists_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lists_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on a click into the current row, or on the platform's edit
    // key.
    lists_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    lists_->setItemDelegateForColumn(M::kName, new ListNameDelegate(lists_));
    lists_->verticalHeader()->hide();
    lists_->horizontalHeader()->setStretchLastSection(true);
    lists_->setColumnWidth(M::kNumber, 48);
    // The filter routes Insert and Delete on the table to onAdd() and onDelete().
    lists_->installEventFilter(this);
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);

    heading_ = new QLabel(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    availableTitle_ = new QLabel(this);
    membersTitle_ = new QLabel(this);
    available_ = new QListWidget(this);
    members_ = new QListWidget(this);
    in_ = arrowButton("->", this);
    out_ = arrowButton("<-", this);
    up_ = arrowButton("^", this);
    down_ = arrowButton("v", this);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add_);
    listButtons->addWidget(delete_);
    listButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(lists_);
    left->addLayout(listButtons);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(in_);
    arrows->addWidget(out_);
    arrows->addSpacing(16);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    arrows->addStretch();
    auto* grids = new QGridLayout;
    grids->addWidget(availableTitle_, 0, 0);
    grids->addWidget(membersTitle_, 0, 2);
    grids->addWidget(available_, 1, 0);
    grids->addLayout(arrows, 1, 1);
    grids->addWidget(members_, 1, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addLayout(grids);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    lists_->setMinimumWidth(160);
    available_->setMinimumWidth(130);
    members_->setMinimumWidth(130);
    setMinimumSize(560, 360);
    setTabOrder(lists_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, available_);
    setTabOrder(available_, in_);
    setTabOrder(in_, out_);
    setTabOrder(out_, up_);
    setTabOrder(up_, down_);
    setTabOrder(down_, members_);

    // A row below zero means no current cell, and a move to another column of the same row leaves
    // the members as they are.
    connect(lists_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row != model_.selectedList()) {
            model_.selectList(row);
            showMembers();
        }
    });
    // The name is stored once the cell's field has closed.
    connect(lists_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != M::kName) {
            return;
        }
        const int row = item->row();
        const QString text = item->text();
        // The rename runs after this signal has returned, because apply() calls showLists(), which
        // replaces every item, including the one still being reported; row and text are copied for
        // that reason.
        QMetaObject::invokeMethod(
            this, [this, row, text] { onRename(row, text); }, Qt::QueuedConnection);
    });
    connect(available_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing these lists inside showMembers() does not reach here, since their signals are
        // blocked there.
        model_.selectAvailable(row);
        updateControls();
    });
    connect(members_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.selectMember(row);
        updateControls();
    });
    // Activating an item (double click or Enter) acts like the matching arrow button.
    connect(available_, &QListWidget::itemActivated, this, [this] { apply(model_.moveIn()); });
    connect(members_, &QListWidget::itemActivated, this, [this] { apply(model_.moveOut()); });
    connect(add_, &QPushButton::clicked, this, &CDMRRXGroupListView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDMRRXGroupListView::onDelete);
    connect(in_, &QPushButton::clicked, this, [this] { apply(model_.moveIn()); });
    connect(out_, &QPushButton::clicked, this, [this] { apply(model_.moveOut()); });
    connect(up_, &QPushButton::clicked, this, [this] { apply(model_.moveUp()); });
    connect(down_, &QPushButton::clicked, this, [this] { apply(model_.moveDown()); });

    connect(&hub_, &CDocHub::imageReplaced, this, &CDMRRXGroupListView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Any other table kind leaves this view as it is.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::RxGroupList)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDMRRXGroupListView::retext);
    // Also gives the first fill of the widgets, through reload().
    retext();
}

void CDMRRXGroupListView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.listTitles()) {
        titles << fromUtf8(title);
    }
    // Both member lists share one caption, the alias title.
    lists_->setHorizontalHeaderLabels(titles);
    const QString alias = fromUtf8(model_.memberTitle());
    availableTitle_->setText(alias);
    membersTitle_->setText(alias);
    reload();
}

void CDMRRXGroupListView::reload() {
    model_.refresh();
    showLists();
}

void CDMRRXGroupListView::showLists() {
    {
        // Blocked so that setItem() queues no renames through itemChanged and setCurrentCell()
        // does not re-select through currentCellChanged.
        const QSignalBlocker blocker(lists_);
        lists_->setRowCount(model_.listCount());
        for (int row = 0; row < model_.listCount(); ++row) {
            auto* number = new QTableWidgetItem(fromUtf8(model_.listCell(row, M::kNumber)));
            // Without ItemIsEditable the number cell cannot be edited; the name item keeps the
            // default flags and stays editable.
            number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lists_->setItem(row, M::kNumber, number);
            lists_->setItem(row, M::kName,
                            new QTableWidgetItem(fromUtf8(model_.listCell(row, M::kName))));
        }
        if (model_.selectedList() >= 0) {
            lists_->setCurrentCell(model_.selectedList(), M::kName);
        }
    }
    // Runs after the blocker is gone, so the member lists are redrawn with their own blockers.
    showMembers();
}

void CDMRRXGroupListView::showMembers() {
    heading_->setText(fromUtf8(model_.heading()));
    const QSignalBlocker availableBlocker(available_);
    const QSignalBlocker membersBlocker(members_);
    available_->clear();
    for (const std::string& name : model_.available()) {
        available_->addItem(fromUtf8(name));
    }
    members_->clear();
    for (const std::string& name : model_.members()) {
        members_->addItem(fromUtf8(name));
    }
    // The model's row selections are put back; a row of -1 leaves that list without a current row.
    available_->setCurrentRow(model_.selectedAvailable());
    members_->setCurrentRow(model_.selectedMember());
    updateControls();
}

void CDMRRXGroupListView::updateControls() {
    add_->setEnabled(model_.canAddList());
    delete_->setEnabled(model_.canDeleteList());
    in_->setEnabled(model_.canMoveIn());
    out_->setEnabled(model_.canMoveOut());
    up_->setEnabled(model_.canMoveUp());
    down_->setEnabled(model_.canMoveDown());
}

// Returning true consumes the key so the table does not handle it as well.
bool CDMRRXGroupListView::eventFilter(QObject* watched, QEvent* event) {
    // An open cell field takes its own keys; these reach the grid only.
    if (watched == lists_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            onAdd();
            return true;
        }
        if (key == Qt::Key_Delete) {
            onDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDMRRXGroupListView::onRename(int row, const QString& text) {
    // Leaves untouched a name whose text is unchanged, for instance when the editor closes without
    // an edit.
    if (fromUtf8(model_.listCell(row, M::kName)) == text) {
        return;
    }
    apply(model_.renameList(row, text.toStdString()));
}

void CDMRRXGroupListView::onAdd() {
    // The Insert and Delete keys reach here even while the buttons are disabled, so the model's
    // checks are repeated.
    if (model_.canAddList()) {
        apply(model_.addList());
    }
}

void CDMRRXGroupListView::onDelete() {
    if (model_.canDeleteList()) {
        apply(model_.removeList());
    }
}

void CDMRRXGroupListView::apply(const ChangeResult& result) {
    if (result.refused) {
        // The redraw puts the stored name back into a cell whose new name was refused; a refused
        // change is not reported to the hub.
        showLists();
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    showLists();
    // The views named in result.refresh go to the hub with the edit.
    hub_.edited(result.refresh);
}

}  // namespace dmrcps

/*
 * Shows one FiveToneCodeListModel as an editable QTableView. FiveToneGridModel turns rows and
 * cells into Qt items, passes each in-place edit to setCellText, and hands the resulting
 * FormChange to the view's apply. FiveToneCellDelegate gives name and code cells their own
 * length-limited editors. CFiveToneListView owns the list model and builds the grid, the Add and
 * Delete buttons and the Insert and Delete shortcuts. It reloads from the document when the hub
 * reports a replaced image, a change to its own table kind or a new language. Every reload and
 * every add or delete goes through showRows, which resets the Qt model and puts the selection
 * back.
 */
#include "editors/five_tone_list_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/field_line_edit.h"

namespace dmrcps {

using G = FiveToneCodeListModel;

// ---------------------------------------------------------------------------
// FiveToneGridModel

FiveToneGridModel::FiveToneGridModel(FiveToneCodeListModel& list, ChangeHandler onChange,
                                     QObject* parent)
    : QAbstractTableModel(parent), list_(list), onChange_(std::move(onChange)) {}

int FiveToneGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and any valid parent has none, as Qt table
    // models require.
    return parent.isValid() ? 0 : list_.rowCount();
}

int FiveToneGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : G::kColumnCount;
}

QVariant FiveToneGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Display and edit roles return the same text, so an editor opens holding exactly what the
    // cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return QString::fromStdString(list_.cellText(index.row(), index.column()));
    }
    // The read-only number column is centred; name and code are left-aligned and vertically
    // centred.
    if (role == Qt::TextAlignmentRole) {
        return index.column() == G::kNumber ? QVariant(Qt::AlignCenter)
                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

// Titles exist only after setTitles has run (retext does this in the view's constructor); until
// then, and for out-of-range sections, Qt's default header text is used.
QVariant FiveToneGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size()) {
        return titles_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FiveToneGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the number column lacks ItemIsEditable, so the delegate's default branch is not reached
    // through normal editing.
    if (!list_.isReadOnly(index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool FiveToneGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // If the text is unchanged, nothing is stored, so closing an editor without typing sends no
    // change to the hub.
    if (!index.isValid() || role != Qt::EditRole ||
        value.toString() == QString::fromStdString(list_.cellText(index.row(), index.column()))) {
        return false;
    }
    // The stored text can differ from what was typed, because an empty name or code is replaced by
    // a default. For that reason the whole row is reported changed and not just the edited cell.
    const FormChange change =
        list_.setCellText(index.row(), index.column(), value.toString().toStdString());
    // An edit never changes the number of rows.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), G::kColumnCount - 1));
    // Refused changes are also forwarded, so the view can show the refusal's warning.
    if (onChange_) {
        onChange_(change);
    }
    // A refusal returns false to Qt; the dataChanged above has already made the cell show the
    // stored text again.
    return !change.result.refused;
}

void FiveToneGridModel::reset() {
    // A full reset is used because refresh can change both the number of rows and their contents.
    // It also drops Qt's selection, which showRows then restores.
    beginResetModel();
    endResetModel();
}

void FiveToneGridModel::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Every horizontal section is announced so the header repaints with the new titles.
    emit headerDataChanged(Qt::Horizontal, 0, G::kColumnCount - 1);
}

// ---------------------------------------------------------------------------
// FiveToneCellDelegate

FiveToneCellDelegate::FiveToneCellDelegate(const FiveToneCodeListModel& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QWidget* FiveToneCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (index.column() == G::kCode) {
        // Contact and status codes take no S groups.
        auto* edit = new FieldLineEdit(InputFilter::radio(4), parent);
        // The typing limit comes from the list: 8 characters for contacts and 3 for status codes.
        edit->setMaxLength(list_.codeInput());
        edit->setLeaveKeysHandled(false);
        edit->setFrame(false);
        return edit;
    }
    if (index.column() == G::kName) {
        auto* edit = new QLineEdit(parent);
        // Names are limited to 32 characters while typing; the list model itself applies the
        // empty-name default.
        edit->setMaxLength(G::kNameInput);
        edit->setFrame(false);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// ---------------------------------------------------------------------------
// CFiveToneListView

CFiveToneListView::CFiveToneListView(CDocHub& hub, FiveToneCodeListModel::List list,
                                     QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang(), list) {
    setObjectName(list == G::List::Contacts ? QStringLiteral("C5TContactListView")
                                            : QStringLiteral("C5TStatusListView"));
    // The grid reports every edit through apply. The grid is parented to this view and the
    // delegate to the table, so Qt deletes both with their parents.
    grid_ = new FiveToneGridModel(
        model_, [this](const FormChange& change) { apply(change); }, this);
    table_ = new QTableView(this);
    table_->setModel(grid_);
    table_->setItemDelegate(new FiveToneCellDelegate(model_, table_));
    // Whole-row single selection matches the one selected entry kept by the list model;
    // AnyKeyPressed lets typing start an edit at once.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);

    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    // The minimum width is the sum of the column widths plus room for margins: 40 + 140 + 100 =
    // 280, plus 60, gives 340 by 320.
    int width = 0;
    for (const int w : G::columnWidths()) {
        width += w;
    }
    setMinimumSize(width + 60, 320);

    connect(add_, &QPushButton::clicked, this, &CFiveToneListView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CFiveToneListView::onDelete);
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), table_);
    // With WidgetShortcut, Insert and Delete fire only while the table itself has focus, so Delete
    // inside an open cell editor still deletes characters.
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, this, &CFiveToneListView::onAdd);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), table_);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CFiveToneListView::onDelete);
    // Current-row moves are copied into the list model. Invalid indexes, as seen during a reset,
    // are ignored, so the model keeps its own selection.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    model_.selectRow(current.row());
                }
            });

    connect(&hub_, &CDocHub::imageReplaced, this, &CFiveToneListView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Only table changes for this view's kind, or for all views, trigger a reload.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(model_.kind())) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CFiveToneListView::retext);
    // The first retext also does the first reload, so the grid is filled before the view is shown.
    retext();
}

// Language changes also set the column widths again and reload the rows, because column titles and
// default texts come from the language.
void CFiveToneListView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.columnTitles()) {
        titles << QString::fromStdString(title);
    }
    grid_->setTitles(titles);
    const std::vector<int> widths = G::columnWidths();
    for (int c = 0; c < G::kColumnCount; ++c) {
        table_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    }
    reload();
}

void CFiveToneListView::reload() {
    // The list model is re-read before the grid is reset, so Qt asks for the new row count.
    model_.refresh();
    showRows();
}

void CFiveToneListView::showRows() {
    grid_->reset();
    const int row = model_.selectedRow();
    // After the reset the selection is taken from the list model. An empty list, where rowCount is
    // 0, selects nothing but still updates the buttons.
    if (row >= 0 && row < model_.rowCount()) {
        table_->selectRow(row);
        table_->scrollTo(grid_->index(row, 0));
    }
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CFiveToneListView::onAdd() {
    // add selects the new entry, so showRows shows it and scrolls to it. A refused add changes
    // nothing here and shows no message.
    const ChangeResult result = model_.add();
    if (!result.refused) {
        showRows();
        apply({result, {}});
    }
}

void CFiveToneListView::onDelete() {
    // removeSelected has already moved the selection to the same row or to the new last row, and
    // showRows shows that row.
    const ChangeResult result = model_.removeSelected();
    if (!result.refused) {
        showRows();
        apply({result, {}});
    }
}

// Refusals never reach the hub. A refusal with an empty message key is silent, while one with a
// key shows a warning. An accepted change updates the buttons, tells the hub which kinds to
// refresh and then shows any notice.
void CFiveToneListView::apply(const FormChange& change) {
    if (change.result.refused) {
        if (!change.result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, change.result.messageKey);
        }
        return;
    }
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
    hub_.edited(change.result.refresh);
    if (!change.noticeKey.empty()) {
        hub_.prompt(this, QMessageBox::Information, change.noticeKey);
    }
}

}  // namespace dmrcps

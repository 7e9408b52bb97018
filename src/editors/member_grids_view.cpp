/*
 * Provides the table models and the two-grid panel used to pick members from a list of available
 * channels. NameGridModel shows one column of names, numbered in the vertical header.
 * ListGridModel shows a number column and an editable name column; it passes edits to a rename
 * callback and reports the result to a change handler. MemberGridsPanel places the available grid,
 * four arrow buttons and the member grid side by side, and turns selections, clicks and keys into
 * signals. showGrids writes a MemberGrids snapshot back into both grids and the buttons without
 * emitting selection signals.
 */
#include "editors/member_grids_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// Converts each text as UTF-8 into the list, keeping the order.
QStringList toStrings(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

// A grid that selects whole rows, one at a time, and lets Tab leave it.
QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent) {
    // Editing is off unless a caller turns it on. Rows are the font height plus 6 pixels tall.
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

// The name field over the list grid's name cell.
class NameDelegate : public QStyledItemDelegate {
public:
    // Limits typed text to maxLength and draws the editor without a frame.
    NameDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), max_(maxLength) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(max_);
        edit->setFrame(false);
        return edit;
    }

private:
    int max_;
};

// Every arrow button gets the same width, the text width of "<-" plus 28 pixels, so the buttons
// line up.
QPushButton* arrowButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("<-")) + 28);
    return button;
}

}  // namespace

// Selects the whole row, or clears the selection when row is out of range (for example -1).
// Selection signals are blocked, so the panel does not report this as a user choice. The current
// index is placed in the last column, and the table scrolls to it.
void showSelectedRow(QTableView* table, int row) {
    QItemSelectionModel* selection = table->selectionModel();
    const QSignalBlocker blocker(selection);
    if (row < 0 || row >= table->model()->rowCount()) {
        selection->clear();
        table->viewport()->update();
        return;
    }
    const QModelIndex index = table->model()->index(row, table->model()->columnCount() - 1);
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
    table->viewport()->update();
}

// ---------------------------------------------------------------------------
// NameGridModel

int NameGridModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows, one per name; child indexes have none.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int NameGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant NameGridModel::data(const QModelIndex& index, int role) const {
    // A row past names_ returns an empty value.
    if (index.isValid() && role == Qt::DisplayRole && index.row() < names_.size()) {
        return names_[index.row()];
    }
    return {};
}

QVariant NameGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The horizontal header shows the title, and the vertical header numbers rows from 1.
    return orientation == Qt::Horizontal ? QVariant(title_) : QVariant(section + 1);
}

void NameGridModel::setNames(const QStringList& names) {
    // A reset drops the view's current index and selection; showGrids restores them afterwards
    // through showSelectedRow.
    beginResetModel();
    names_ = names;
    endResetModel();
}

void NameGridModel::setTitle(const QString& title) {
    title_ = title;
    // Only the single column's header changed.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

// ---------------------------------------------------------------------------
// ListGridModel

ListGridModel::ListGridModel(Rename rename, ChangeHandler onChange, QObject* parent)
    : QAbstractTableModel(parent), rename_(std::move(rename)), onChange_(std::move(onChange)) {}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    // Column 0 holds the 1-based row number and column 1 the name.
    return parent.isValid() ? 0 : 2;
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return index.column() == 0 ? QVariant(QString::number(index.row() + 1))
                                   : QVariant(names_[index.row()]);
    }
    if (role == Qt::TextAlignmentRole && index.column() == 0) {
        return QVariant(Qt::AlignCenter);
    }
    return {};
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titles_.size()) {
        return titles_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Only the name column is editable.
Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An unchanged name never reaches rename_, so closing the editor without a change does
    // nothing.
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole ||
        value.toString() == names_[index.row()]) {
        return false;
    }
    // onChange_ receives the result even when the rename is refused. The edit counts as accepted
    // only when it is not refused.
    const ChangeResult result = rename_(index.row(), value.toString());
    if (onChange_) {
        onChange_(result);
    }
    return !result.refused;
}

void ListGridModel::setNames(const QStringList& names) {
    if (names.size() == names_.size()) {
        // Same rows: the view keeps its current cell (and an open field).
        names_ = names;
        // An empty list has no index range to report.
        if (!names_.isEmpty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
        }
        return;
    }
    // A different row count needs a reset, and the view loses its current cell.
    beginResetModel();
    names_ = names;
    endResetModel();
}

void ListGridModel::setTitles(const QStringList& titles) {
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

// Column 0 already numbers the rows, so the vertical header is hidden. The name column can be
// edited after a double click, a click on the selected cell, or the edit key, using a NameDelegate
// with maxLength.
QTableView* makeListGrid(ListGridModel* model, int maxLength, QWidget* parent) {
    QTableView* table = makeGrid(model, parent);
    table->verticalHeader()->hide();
    table->setItemDelegateForColumn(1, new NameDelegate(maxLength, table));
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    table->horizontalHeader()->setStretchLastSection(false);
    return table;
}

// ---------------------------------------------------------------------------
// MemberGridsPanel

MemberGridsPanel::MemberGridsPanel(int availableCaptionId, int membersCaptionId, QWidget* parent)
    : QWidget(parent) {
    availableModel_ = new NameGridModel(this);
    memberModel_ = new NameGridModel(this);
    available_ = makeGrid(availableModel_, this);
    members_ = makeGrid(memberModel_, this);
    add_ = arrowButton("->", this);
    remove_ = arrowButton("<-", this);
    up_ = arrowButton("^", this);
    down_ = arrowButton("v", this);

    auto* availableCaption = new QLabel(QStringLiteral("Available Channels"), this);
    setResourceId(availableCaption, availableCaptionId);
    availableCaption->setBuddy(available_);
    auto* membersCaption = new QLabel(QStringLiteral("Members"), this);
    setResourceId(membersCaption, membersCaptionId);
    membersCaption->setBuddy(members_);

    auto* left = new QVBoxLayout;
    left->addWidget(availableCaption);
    left->addWidget(available_);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {add_, remove_, up_, down_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(membersCaption);
    right->addWidget(members_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->addLayout(right, 1);

    // Tab runs left to right: the channels, the buttons, the members.
    setTabOrder(available_, add_);
    setTabOrder(add_, remove_);
    setTabOrder(remove_, up_);
    setTabOrder(up_, down_);
    setTabOrder(down_, members_);

    // Each grid reports its new current row; a cleared current index reports -1.
    connect(available_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit availableSelected(current.row()); });
    connect(members_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit memberSelected(current.row()); });
    connect(add_, &QPushButton::clicked, this, &MemberGridsPanel::addRequested);
    connect(remove_, &QPushButton::clicked, this, &MemberGridsPanel::removeRequested);
    connect(up_, &QPushButton::clicked, this, &MemberGridsPanel::upRequested);
    connect(down_, &QPushButton::clicked, this, &MemberGridsPanel::downRequested);
    // A double click opens the channel as Enter does.
    connect(available_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit openRequested(false, index.row()); });
    connect(members_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit openRequested(true, index.row()); });
    // Key presses on both grids pass through eventFilter.
    available_->installEventFilter(this);
    members_->installEventFilter(this);
}

void MemberGridsPanel::showGrids(const MemberGrids& grids) {
    {
        // Selection signals stay blocked while both models update, so resets do not emit
        // availableSelected or memberSelected.
        const QSignalBlocker a(available_->selectionModel());
        const QSignalBlocker m(members_->selectionModel());
        availableModel_->setNames(toStrings(grids.available));
        memberModel_->setNames(toStrings(grids.members));
    }
    showSelectedRow(available_, grids.availableRow);
    showSelectedRow(members_, grids.memberRow);
    showButtons(grids);
}

void MemberGridsPanel::showButtons(const MemberGrids& grids) {
    add_->setEnabled(grids.canAdd);
    remove_->setEnabled(grids.canRemove);
    up_->setEnabled(grids.canUp);
    down_->setEnabled(grids.canDown);
}

void MemberGridsPanel::setColumnTitle(const QString& title) {
    availableModel_->setTitle(title);
    memberModel_->setTitle(title);
}

// Insert adds from the available grid and Delete removes from the member grid. Ctrl+Up and
// Ctrl+Down move a member, and Enter or Return opens the current row of either grid. A handled key
// is consumed; any other key, or a key pressed in the wrong grid, goes on to the table's own
// handling.
bool MemberGridsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool member = watched == members_;
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    QTableView* table = member ? members_ : available_;
    switch (key->key()) {
        case Qt::Key_Insert:
            if (!member) {
                emit addRequested();
                return true;
            }
            break;
        case Qt::Key_Delete:
            if (member) {
                emit removeRequested();
                return true;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Plain Up and Down still move the current row.
            if (member && ctrl) {
                if (key->key() == Qt::Key_Up) {
                    emit upRequested();
                } else {
                    emit downRequested();
                }
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a current row, Enter is left to the table.
            if (table->currentIndex().isValid()) {
                emit openRequested(member, table->currentIndex().row());
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dmrcps

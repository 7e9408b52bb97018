/*
 * Adapts a Source of callbacks to a Qt table model: rows, texts and editability are asked of the
 * callbacks on every call, so the grid keeps no copy of the data beyond the column titles. setData
 * hands an edit to Source::set, redraws every cell and passes the ChangeResult to the change
 * handler. RecordGridDelegate makes editors through a factory and moves values between line or
 * choice fields and the model, choice fields committing as soon as an entry is chosen.
 * setUpRecordTable configures a table view for these grids.
 */
#include "editors/record_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

namespace dmrcps {

RecordGrid::RecordGrid(Source source, ChangeHandler onChange, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source)), onChange_(std::move(onChange)) {}

int RecordGrid::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children, and only the invalid root parent reports rows.
    return parent.isValid() ? 0 : source_.rows();
}

int RecordGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.columns;
}

QVariant RecordGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(source_.text(index.row(), index.column()));
        case Qt::EditRole:
            return QString::fromStdString(source_.editText
                                              ? source_.editText(index.row(), index.column())
                                              : source_.text(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            // Column 0 is centred; the others are left-aligned and vertically centred.
            return index.column() == 0 ? QVariant(Qt::AlignCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant RecordGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal titles come from titles_; sections past its end and every other role fall back to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size()) {
        return titles_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordGrid::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (source_.editable(index.row(), index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool RecordGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    // Only string values are compared, against the text the field opened with, e.g. a name opened
    // as Home and left as Home; choice indices always go to set.
    if (value.typeId() == QMetaType::QString && value.toString() == data(index, Qt::EditRole)) {
        return false;  // the field closed unchanged
    }
    const ChangeResult result = source_.set(index.row(), index.column(), value);
    // An edit never changes the number of rows; any row may show it (a
    // default name depends on the others).
    if (rowCount() > 0) {
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    }
    // The handler runs for refusals as well, so it can show the refusal's message.
    if (onChange_) {
        onChange_(result);
    }
    // false tells the view that the edit did not take.
    return !result.refused;
}

void RecordGrid::reset() {
    // An empty reset pair makes attached views re-read rows, columns and texts, dropping their
    // selection and current index.
    beginResetModel();
    endResetModel();
}

void RecordGrid::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Tells the header that every column's title may have changed.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

RecordGridDelegate::RecordGridDelegate(Factory factory, QObject* parent)
    : QStyledItemDelegate(parent), factory_(std::move(factory)) {}

QWidget* RecordGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = factory_ ? factory_(parent, index) : nullptr;
    if (editor == nullptr) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A choice takes effect as soon as it is made.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor is const, yet the signals must be emitted on the delegate itself.
            auto* self = const_cast<RecordGridDelegate*>(this);
            // commitData makes the view call setModelData at once, and closeEditor then ends the
            // edit.
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
    }
    return editor;
}

void RecordGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (qobject_cast<QComboBox*>(editor) != nullptr) {
        return;  // the factory chose the entry
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        // All text is selected so typing replaces the old text.
        edit->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void RecordGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A box with no entry chosen, index -1, commits nothing.
        if (box->currentIndex() >= 0) {
            model->setData(index, box->currentIndex(), Qt::EditRole);
        }
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void setUpRecordTable(QTableView* table, const std::function<void()>& onInsert,
                      const std::function<void()>& onDelete) {
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // Only while the table itself has the focus: in an open field the keys
    // edit the text.
    if (onInsert) {
        auto* insert = new QShortcut(QKeySequence(Qt::Key_Insert), table, nullptr, nullptr,
                                     Qt::WidgetShortcut);
        QObject::connect(insert, &QShortcut::activated, table, onInsert);
    }
    if (onDelete) {
        // QKeySequence::Delete is the platform's standard delete key.
        auto* remove = new QShortcut(QKeySequence(QKeySequence::Delete), table, nullptr, nullptr,
                                     Qt::WidgetShortcut);
        QObject::connect(remove, &QShortcut::activated, table, onDelete);
    }
}

}  // namespace dmrcps

/*
 * Provides the shared pieces of the signalling windows: a base view wired to the hub, an editable
 * two-column name list, and a delegate whose cell editors are made and committed through
 * callbacks. SignallingView reloads on image, table and language changes once start() has run. Its
 * apply() reloads before it warns or reports the edit. EntryList turns buttons, Insert/Delete
 * keys, row changes and name edits into signals, and its show() refills the grid without raising
 * them. CellEditors never writes the item model; its commit callback lets the window store the
 * value and refill the grid.
 */
#include "editors/signalling_view_support.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// Insert and Delete over a grid that is not editing a cell.
class ListKeys : public QObject {
public:
    // The filter is parented to the table, so it is deleted along with it.
    ListKeys(QTableWidget* table, std::function<void()> add, std::function<void()> remove)
        : QObject(table), table_(table), add_(std::move(add)), remove_(std::move(remove)) {
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // While a cell editor is open the keys go to the editor, so Delete edits text instead of
        // removing an entry.
        if (watched == table_ && event->type() == QEvent::KeyPress && !editingCell(table_)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only the bare key counts; Shift+Insert or Ctrl+Delete pass through to the table.
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                add_();
                // Returning true consumes the key, so the table does not act on it as well.
                return true;
            }
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                remove_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* table_;
    std::function<void()> add_;
    std::function<void()> remove_;
};

}  // namespace

// Unlike the form view's helper, this one blocks the box's signals itself. It rebuilds the items
// only when their texts differ.
void setOptions(QComboBox* box, const std::vector<std::string>& options, int selected) {
    const QSignalBlocker blocker(box);
    bool same = box->count() == static_cast<int>(options.size());
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == QString::fromStdString(options[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        box->clear();
        for (const std::string& option : options) {
            box->addItem(QString::fromStdString(option));
        }
    }
    box->setCurrentIndex(selected);
}

// True while an editor widget sits on the current cell.
bool editingCell(const QTableWidget* table) {
    return table->indexWidget(table->currentIndex()) != nullptr;
}

void addListKeys(QTableWidget* table, std::function<void()> add, std::function<void()> remove) {
    // No pointer is kept, because the filter lives on as a child of the table.
    new ListKeys(table, std::move(add), std::move(remove));
}

// ---------------------------------------------------------------------------
// SignallingView

SignallingView::SignallingView(CDocHub& hub, ViewKind kind, QWidget* parent)
    : QWidget(parent), hub_(hub), kind_(kind) {}

// The constructor connects nothing, so until start() runs the view ignores hub changes and shows
// nothing. start() ends with retext(), which reloads.
void SignallingView::start() {
    connect(&hub_, &CDocHub::imageReplaced, this, [this] { reload(); });
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(kind_)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, [this] { retext(); });
    retext();
}

void SignallingView::retext() {
    applyLanguage(this, hub_.lang());
    reload();
}

// Same order as the form view: reload first so a refused change shows the stored value again. A
// warning appears only for a named message, and hub_.edited runs only on success.
void SignallingView::apply(const ChangeResult& result) {
    reload();
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    hub_.edited(result.refresh);
}

// ---------------------------------------------------------------------------
// EntryList

EntryList::EntryList(int nameLength, QWidget* parent)
    : QWidget(parent), table_(new QTableWidget(0, 2, this)) {
    // One row is selected at a time. Column 0 shows the 1-based number and column 1 the name.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->setColumnWidth(0, 48);
    table_->setTabKeyNavigation(false);
    // A nameLength of 0 or less makes the list read-only.
    if (nameLength > 0) {
        table_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
        table_->setItemDelegate(new CellEditors(
            [nameLength](QWidget* p, const QModelIndex& index) -> QWidget* {
                // Column 0 gets no editor; the nullptr leaves the number cell as it is.
                if (index.column() != 1) {
                    return nullptr;
                }
                auto* edit = new QLineEdit(p);
                edit->setMaxLength(nameLength);
                edit->setFrame(false);
                return edit;
            },
            [this](QWidget* editor, const QModelIndex& index) {
                const QString text = static_cast<QLineEdit*>(editor)->text();
                // Only a changed name is reported. The cell text is not written here, so the
                // window stores it and calls show() again.
                if (text != index.data().toString()) {
                    emit renamed(index.row(), text);
                }
            },
            table_));
    } else {
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddButtonId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteButtonId);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &EntryList::addRequested);
    connect(delete_, &QPushButton::clicked, this, &EntryList::deleteRequested);
    // Only the new row is used. A move to no cell (-1) is not reported, and neither are the moves
    // show() makes while filling_ is set.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0) {
            emit rowChosen(row);
        }
    });
    addListKeys(
        table_,
        [this] {
            // The keys obey the buttons' state, so Insert does nothing while adding is disabled.
            if (add_->isEnabled()) {
                emit addRequested();
            }
        },
        [this] {
            if (delete_->isEnabled()) {
                emit deleteRequested();
            }
        });
}

void EntryList::setTitles(const QStringList& titles) {
    table_->setHorizontalHeaderLabels(titles);
}

void EntryList::show(const std::vector<std::string>& names, std::size_t selected, bool canAdd,
                     bool canDelete) {
    filling_ = true;
    const int n = static_cast<int>(names.size());
    // The row count changes only when it differs, and existing items are reused and given new
    // texts.
    if (table_->rowCount() != n) {
        table_->setRowCount(n);
    }
    for (int row = 0; row < n; ++row) {
        const QString number = QString::number(row + 1);
        const QString name = QString::fromStdString(names[static_cast<std::size_t>(row)]);
        QTableWidgetItem* numberItem = table_->item(row, 0);
        if (numberItem == nullptr) {
            numberItem = new QTableWidgetItem;
            // Number cells lack ItemIsEditable, so they can be selected but not edited.
            numberItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            numberItem->setTextAlignment(Qt::AlignCenter);
            table_->setItem(row, 0, numberItem);
        }
        numberItem->setText(number);
        QTableWidgetItem* nameItem = table_->item(row, 1);
        if (nameItem == nullptr) {
            nameItem = new QTableWidgetItem;
            table_->setItem(row, 1, nameItem);
        }
        nameItem->setText(name);
    }
    // With 3 names and selected 1, the second row becomes current and selected.
    const int row = static_cast<int>(selected);
    // Moving the current cell while an editor is open would close the editor, so the current cell
    // stays put; the row is still selected below.
    if (!editingCell(table_)) {
        table_->setCurrentCell(row, table_->currentColumn() < 0 ? 0 : table_->currentColumn());
    }
    table_->selectRow(row);
    add_->setEnabled(canAdd);
    delete_->setEnabled(canDelete);
    // filling_ is cleared last, so this refill raises no rowChosen.
    filling_ = false;
}

// ---------------------------------------------------------------------------
// CellEditors

CellEditors::CellEditors(Make make, Commit commit, QObject* parent)
    : QStyledItemDelegate(parent), make_(std::move(make)), commit_(std::move(commit)) {}

// make_ decides for each index; a nullptr means the cell gets no editor.
QWidget* CellEditors::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex& index) const {
    QWidget* editor = make_(parent, index);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A choice takes effect as soon as it is made.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor is const but the delegate's signals are not, which is why const_cast is
            // needed.
            auto* self = const_cast<CellEditors*>(this);
            // commitData comes first, so setModelData hands the choice to the window before the
            // editor closes.
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
    }
    return editor;
}

void CellEditors::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data().toString());
        edit->selectAll();
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // findText returns -1 for a text the list lacks, which leaves nothing selected.
        box->setCurrentIndex(box->findText(index.data().toString()));
    }
    // Other editors get their value when they are made.
}

// The item-model argument is ignored; commit_ does all the work.
void CellEditors::setModelData(QWidget* editor, QAbstractItemModel*,
                               const QModelIndex& index) const {
    // The window stores the value through its model and refills the grid.
    commit_(editor, index);
}

}  // namespace dmrcps

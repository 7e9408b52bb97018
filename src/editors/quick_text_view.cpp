/*
 * Hosts the quick text grid: a RecordGrid whose callbacks read and write QuickTextModel, a table
 * view with a length-limited line field, Add and Delete buttons, and the Insert and Delete keys.
 * The table's current row drives model_.selectRow. The hub's imageReplaced signal, and
 * tableChanged for all views or for QuickText, reload the grid, and languageChanged re-titles it.
 * After an add or delete the grid is reset and the selection shown before apply() reports the
 * change to the hub.
 */
#include "editors/quick_text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/record_grid.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

using M = QuickTextModel;

}  // namespace

CDMRQuickTextView::CDMRQuickTextView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDMRQuickTextView"));

    RecordGrid::Source source;
    source.columns = M::kColumnCount;
    // The grid asks these callbacks on every read, so it always shows the model's current state.
    source.rows = [this] { return model_.rowCount(); };
    source.text = [this](int row, int column) { return model_.cellText(row, column); };
    source.editable = [this](int row, int column) { return !model_.isReadOnly(row, column); };
    source.set = [this](int row, int column, const QVariant& value) {
        return model_.setCellText(row, column, value.toString().toStdString());
    };
    grid_ = new RecordGrid(
        std::move(source), [this](const ChangeResult& r) { apply(r); }, this);

    table_ = new QTableView(this);
    table_->setModel(grid_);
    table_->setItemDelegate(new RecordGridDelegate(
        [](QWidget* parent, const QModelIndex&) -> QWidget* {
            auto* edit = new QLineEdit(parent);
            // The field counts characters; the stored-byte limit is checked by the model when the
            // text is set.
            edit->setMaxLength(M::kTextInput);
            return edit;
        },
        table_));
    setUpRecordTable(
        table_, [this] { onAdd(); }, [this] { onDelete(); });
    table_->setWordWrap(false);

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
    setMinimumSize(480, 300);

    connect(add_, &QPushButton::clicked, this, &CDMRQuickTextView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDMRQuickTextView::onDelete);
    // Keeps the model's selection in step with the table; an invalid index, as after a reset,
    // leaves it unchanged.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    model_.selectRow(current.row());
                }
            });
    connect(&hub_, &CDocHub::imageReplaced, this, &CDMRQuickTextView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::QuickText)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDMRQuickTextView::retext);
    retext();
}

void CDMRQuickTextView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.columnTitles()) {
        titles << QString::fromStdString(title);
    }
    grid_->setTitles(titles);
    // The number column keeps 50 pixels; the text column takes the rest, since setUpRecordTable
    // stretches the last one.
    table_->setColumnWidth(M::kNumber, 50);
    reload();
}

QSize CDMRQuickTextView::sizeHint() const {
    return {720, 520};
}

void CDMRQuickTextView::reload() {
    // The model re-reads the count before the grid reset, so the table asks for the current number
    // of rows.
    model_.refresh();
    grid_->reset();
    showRows();
}

void CDMRQuickTextView::showRows() {
    const int row = model_.selected();
    if (row >= 0 && row < model_.rowCount()) {
        table_->selectRow(row);
    }
    updateButtons();
}

void CDMRQuickTextView::updateButtons() {
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CDMRQuickTextView::onAdd() {
    // The grid is reset and the selection shown before the hub hears of the change, also on a
    // refused add, which changes no rows.
    const ChangeResult result = model_.add();
    grid_->reset();
    showRows();
    apply(result);
}

void CDMRQuickTextView::onDelete() {
    const ChangeResult result = model_.removeSelected();
    grid_->reset();
    showRows();
    apply(result);
}

void CDMRQuickTextView::apply(const ChangeResult& result) {
    // A refusal without a message key stays silent; any refusal skips the hub, so no view
    // refreshes.
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    updateButtons();
    hub_.edited(result.refresh);
}

}  // namespace dmrcps

/*
 * Builds the encryption key editor: a QTableView over a RecordGrid whose callbacks read and write
 * EncryptKeyModel, a delegate that picks an editor per column, and Show keys, Add and Delete
 * buttons. A cell edit travels through source.set into the model, and the resulting ChangeResult
 * comes back to apply. apply shows a warning for a refusal that carries a message; otherwise it
 * tells the hub which views to redraw. Add and Delete call the model, reset the grid and reselect
 * the model's selected row before apply runs. The view reloads when the image is replaced, when a
 * table change names all views or Encrypt, and through retext after each language change.
 */
#include "editors/encrypt_key_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/record_grid.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/add_box.h"
#include "widgets/radio_edit.h"

namespace dmrcps {
namespace {

using M = EncryptKeyModel;

// The code field in the mode of hexadecimal digits.
constexpr int kHexMode = 5;

}  // namespace

CDMREncryptView::CDMREncryptView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDMREncryptView"));

    RecordGrid::Source source;
    source.columns = M::kColumnCount;
    source.rows = [this] { return model_.rowCount(); };
    source.text = [this](int row, int column) { return model_.cellText(row, column); };
    source.editText = [this](int row, int column) {
        // Editing a key opens on the real digits even while the cell shows mask marks; every other
        // column edits exactly what it shows.
        return column == M::kKey ? model_.keyText(row) : model_.cellText(row, column);
    };
    source.editable = [this](int row, int column) { return !model_.isReadOnly(row, column); };
    source.set = [this](int row, int column, const QVariant& value) {
        // The type editor delivers an entry index, which goes to chooseType; the other columns
        // send their text to setCellText.
        return column == M::kType ? model_.chooseType(row, value.toInt())
                                  : model_.setCellText(row, column, value.toString().toStdString());
    };
    grid_ = new RecordGrid(
        std::move(source), [this](const ChangeResult& r) { apply(r); }, this);

    table_ = new QTableView(this);
    table_->setModel(grid_);
    table_->setItemDelegate(new RecordGridDelegate(
        [this](QWidget* parent, const QModelIndex& index) -> QWidget* {
            const int row = index.row();
            switch (index.column()) {
                case M::kKeyId: {
                    auto* edit = new CRadioEdit(0, parent);  // digits only
                    edit->setMaxLength(M::kKeyIdInput);
                    edit->setPasteAllowed(false);
                    edit->setContextMenuPolicy(Qt::NoContextMenu);
                    edit->setLeaveKeysHandled(false);  // Enter belongs to the grid
                    return edit;
                }
                case M::kName: {
                    auto* edit = new QLineEdit(parent);
                    edit->setMaxLength(M::kNameInput);
                    return edit;
                }
                case M::kType: {
                    auto* box = new CAddBox(parent);
                    QStringList entries;
                    for (const std::string& entry : model_.typeNames()) {
                        entries << QString::fromStdString(entry);
                    }
                    box->setEntries(entries);
                    // The box opens on the row's current type, and typeEntry gives -1 when that
                    // type has no listed name.
                    box->setCurrentIndex(model_.typeEntry(row));
                    return box;
                }
                case M::kKey: {
                    auto* edit = new CRadioEdit(kHexMode, parent);
                    // Limiting the field to the row's key length keeps typed input within what
                    // enterKey accepts.
                    edit->setMaxLength(model_.keyLength(row));
                    edit->setPasteAllowed(false);
                    edit->setContextMenuPolicy(Qt::NoContextMenu);
                    // A hidden key stays hidden while it is edited.
                    edit->setEchoMode(model_.keysShown() ? QLineEdit::Normal : QLineEdit::Password);
                    edit->setLeaveKeysHandled(false);
                    return edit;
                }
                default:
                    // Columns without an editor here, such as the number column, are not edited in
                    // place.
                    return nullptr;
            }
        },
        table_));
    setUpRecordTable(
        table_, [this] { onAdd(); }, [this] { onDelete(); });

    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);
    show_ = new QPushButton(this);
    show_->setCheckable(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show_);
    buttons->addStretch();
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    setMinimumSize(520, 300);
    setTabOrder(table_, show_);
    setTabOrder(show_, add_);
    setTabOrder(add_, delete_);

    connect(add_, &QPushButton::clicked, this, &CDMREncryptView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDMREncryptView::onDelete);
    connect(show_, &QPushButton::toggled, this, [this](bool on) {
        model_.setKeysShown(on);
        // The reset makes the grid ask for every cell again, so keys switch between masked and
        // clear at once; showRows then selects the model's row again.
        grid_->reset();
        showRows();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    // Keeps the model's selection in step with the table's current row, so Delete
                    // removes the row the user sees.
                    model_.selectRow(current.row());
                }
            });
    connect(&hub_, &CDocHub::imageReplaced, this, &CDMREncryptView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Reacts only to changes aimed at every view or at this one.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Encrypt)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDMREncryptView::retext);
    // retext ends with reload, so this call also fills the grid for the first time.
    retext();
}

void CDMREncryptView::retext() {
    applyLanguage(this, hub_.lang());
    show_->setText(hub_.text("IDS_SHOW_KEYS"));
    QStringList titles;
    for (const std::string& title : model_.columnTitles()) {
        titles << QString::fromStdString(title);
    }
    grid_->setTitles(titles);
    table_->setColumnWidth(M::kNumber, 50);
    table_->setColumnWidth(M::kKeyId, 70);
    table_->setColumnWidth(M::kName, 120);
    table_->setColumnWidth(M::kType, 150);
    reload();
}

QSize CDMREncryptView::sizeHint() const {
    return {640, 480};
}

void CDMREncryptView::reload() {
    model_.refresh();
    grid_->reset();
    showRows();
}

void CDMREncryptView::showRows() {
    const int row = model_.selected();
    // Skips the selection when the index is out of range, for example when the model has no rows.
    if (row >= 0 && row < model_.rowCount()) {
        table_->selectRow(row);
    }
    updateButtons();
}

void CDMREncryptView::updateButtons() {
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CDMREncryptView::onAdd() {
    const ChangeResult result = model_.add();
    // The grid is reset and the row reselected even after a refusal; apply then only warns or
    // notifies the hub.
    grid_->reset();
    showRows();
    apply(result);
}

void CDMREncryptView::onDelete() {
    const ChangeResult result = model_.removeSelected();
    grid_->reset();
    showRows();
    apply(result);
}

void CDMREncryptView::apply(const ChangeResult& result) {
    if (result.refused) {
        // A refusal without a message key passes without any prompt.
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    // Adding or deleting changes the key count, which decides whether Add and Delete are enabled.
    updateButtons();
    hub_.edited(result.refresh);
}

}  // namespace dmrcps

/*
 * Builds the emergency-system editor: a two-column grid of system numbers and names on the left
 * and, on the right, a form of combo boxes and one check box for the selected system, all backed
 * by DmrEmergencyModel. Every edit goes to the model, and its ChangeResult is passed to apply(),
 * which redraws the form from a fresh load() and then either shows the refusal message or tells
 * the hub which views to refresh. The hub's image, table and language signals lead to reload() or
 * retext(), so the cached form_ follows the document. form_ is reloaded before the grid is reset,
 * because the grid reads its names from form_.
 */
#include "editors/dmr_emergency_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/form_widgets.h"
#include "editors/record_grid.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

using F = DmrEmergencyField;

// One row of the form: the field it edits, the resource id put on its caption widget, and the
// Latin-1 caption shown until a language is applied.
struct Control {
    F field;
    int id;
    const char* fallback;
};

// In the order of the form.
constexpr Control kControls[] = {
    {F::AlarmType, 22201, "Alarm Type"},
    {F::AlarmMode, 22202, "Alarm Mode"},
    {F::RevertChannel, 22203, "Revert Channel"},
    {F::ImpoliteTransmissions, 22204, "Impolite Retries"},
    {F::PoliteTransmissions, 22205, "Polite Retries"},
    {F::AutoEmergencyCall, 22207, "Automatic Emergency Call"},
    {F::EmergencyCallCount, 22208, "Emergency Call Count"},
    {F::HotMicDuration, 22206, "Hot Mic Duration [s]"},
    {F::ReceiveDuration, 22209, "Receive Duration [s]"},
};

}  // namespace

CDMREmergencyView::CDMREmergencyView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDMREmergencyView"));

    // The grid holds no data of its own; its row count and texts come from form_, so they are
    // whatever the last load() produced.
    RecordGrid::Source source;
    source.columns = 2;
    source.rows = [this] { return static_cast<int>(form_.names.size()); };
    source.text = [this](int row, int column) {
        // Rows outside form_.names give empty text instead of indexing past the vector.
        if (row < 0 || static_cast<std::size_t>(row) >= form_.names.size()) {
            return std::string();
        }
        // Column 0 is the 1-based number, so row 0 shows "1"; column 1 is the stored name.
        return column == 0 ? std::to_string(row + 1) : form_.names[static_cast<std::size_t>(row)];
    };
    source.editable = [](int, int column) { return column == 1; };
    // form_ is reloaded right after the rename so the grid's next read shows the name as stored,
    // for example a default name in place of an empty one.
    source.set = [this](int row, int, const QVariant& value) {
        const ChangeResult result = model_.rename(row, value.toString().toStdString());
        form_ = model_.load();
        return result;
    };
    grid_ = new RecordGrid(
        std::move(source), [this](const ChangeResult& r) { apply(r); }, this);
    table_ = new QTableView(this);
    table_->setModel(grid_);
    // Names typed in the grid are limited to kNameInput (10) characters.
    table_->setItemDelegate(new RecordGridDelegate(
        [](QWidget* parent, const QModelIndex&) -> QWidget* {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(DmrEmergencyModel::kNameInput);
            return edit;
        },
        table_));
    // The two callbacks are the same handlers that the Add and Delete buttons use.
    setUpRecordTable(
        table_, [this] { onAdd(); }, [this] { onDelete(); });
    table_->setColumnWidth(0, 44);

    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* left = new QVBoxLayout;
    left->addWidget(table_);
    left->addLayout(buttons);

    group_ = new QGroupBox(this);
    auto* form = new QFormLayout(group_);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Tab order runs from Delete through the controls in kControls order, which is the form order
    // and not the enum order: Hot Mic Duration comes after Emergency Call Count.
    QWidget* previous = delete_;
    for (const Control& c : kControls) {
        QWidget* control = nullptr;
        // The automatic emergency call is the only check box and goes to check(); every other
        // field is a combo box whose chosen entry index goes to choose().
        if (c.field == F::AutoEmergencyCall) {
            autoCall_ = new QCheckBox(QString::fromLatin1(c.fallback), group_);
            setResourceId(autoCall_, c.id);
            connect(autoCall_, &QCheckBox::clicked, this,
                    [this](bool on) { apply(model_.check(F::AutoEmergencyCall, on)); });
            form->addRow(autoCall_);
            control = autoCall_;
        } else {
            auto* box = new QComboBox(group_);
            box->setMaxVisibleItems(16);
            // choices_ is indexed by the enum value, so the AutoEmergencyCall slot stays null, and
            // that field must always be reached through autoCall_.
            choices_[static_cast<std::size_t>(c.field)] = box;
            auto* label = new QLabel(QString::fromLatin1(c.fallback), group_);
            setResourceId(label, c.id);
            label->setBuddy(box);
            const F field = c.field;
            // activated fires only on a user's choice, so refilling the box in showForm does not
            // feed back into choose().
            connect(box, &QComboBox::activated, this,
                    [this, field](int entry) { apply(model_.choose(field, entry)); });
            form->addRow(label, box);
            control = box;
        }
        setTabOrder(previous, control);
        previous = control;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(group_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* layout = new QHBoxLayout(this);
    // The list takes two parts of the width and the form three.
    layout->addLayout(left, 2);
    layout->addWidget(scroll, 3);
    setMinimumSize(640, 360);
    setTabOrder(table_, add_);
    setTabOrder(add_, delete_);

    connect(add_, &QPushButton::clicked, this, &CDMREmergencyView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CDMREmergencyView::onDelete);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // currentRowChanged also fires when showRows selects the model's own row; the
                // comparison with model_.selected() skips that case, and a row the model refuses
                // leaves the form unchanged.
                if (current.isValid() && current.row() != model_.selected() &&
                    model_.selectRow(current.row())) {
                    showForm();
                }
            });
    connect(&hub_, &CDocHub::imageReplaced, this, &CDMREmergencyView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Only a change for all views or for this view's kind reloads.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::DmrEmergency)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDMREmergencyView::retext);
    // retext ends in reload, so this last call fills the grid and the form for the first time.
    retext();
}

void CDMREmergencyView::retext() {
    applyLanguage(this, hub_.lang());
    grid_->setTitles({hub_.resource(kNumberTitleId), hub_.resource(kNameTitleId)});
    reload();
}

QSize CDMREmergencyView::sizeHint() const {
    return {700, 460};
}

void CDMREmergencyView::reload() {
    // Loaded before grid_->reset() so the grid's row callback sees the new names.
    form_ = model_.load();
    grid_->reset();
    showRows();
}

void CDMREmergencyView::showRows() {
    table_->selectRow(model_.selected());
    showForm();
}

void CDMREmergencyView::showForm() {
    // load() runs the upkeep and rebuilds the revert channel entries, so each redraw reflects the
    // image after any change, including the states of disabled fields.
    form_ = model_.load();
    group_->setTitle(QString::fromStdString(form_.caption));
    for (const Control& c : kControls) {
        if (c.field == F::AutoEmergencyCall) {
            showCheck(autoCall_, form_[c.field]);
        } else {
            showChoice(choices_[static_cast<std::size_t>(c.field)], form_[c.field]);
        }
    }
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CDMREmergencyView::onAdd() {
    const ChangeResult result = model_.add();
    // The grid is reset before apply() so the row count is already current when the form is
    // redrawn and the hub is told.
    reload();
    apply(result);
}

void CDMREmergencyView::onDelete() {
    const ChangeResult result = model_.removeSelected();
    reload();
    apply(result);
}

void CDMREmergencyView::apply(const ChangeResult& result) {
    showForm();
    // A refusal with an empty message key is silent, which is how the model refuses disabled
    // controls; either way the hub is not told of an edit.
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    hub_.edited(result.refresh);
}

}  // namespace dmrcps

/*
 * Shows the analog emergency systems as a two-column name list beside a form of their settings,
 * built from the kControls table. Each user change goes to model_ (rename, choose, check or
 * enterText). The result then passes through apply(), which reloads the form from the model, shows
 * any message, and reports stored changes to the hub. form_ holds the last loaded form, and the
 * grid's row and text callbacks read their names from it. Hub signals for a replaced image, a
 * changed table or a new language each lead back to reload().
 */
#include "editors/analog_emergency_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/form_widgets.h"
#include "editors/record_grid.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/radio_edit.h"

namespace dmrcps {
namespace {

using F = AnalogEmergencyField;

// Tells which kind of widget a control row gets.
enum class Kind { Choice, Check, Code };

// One form row: its field, widget kind, caption resource identifier and the caption kept when the
// language has none.
struct Control {
    F field;
    Kind kind;
    int id;
    const char* fallback;
};

// The code field in the mode of hexadecimal digits.
constexpr int kHexMode = 5;

// In the order of the form.
constexpr Control kControls[] = {
    {F::AlarmType, Kind::Choice, 16701, "Alarm Type"},
    {F::AlarmIdType, Kind::Choice, 16702, "Alarm ID Type"},
    {F::SignallingSystem, Kind::Choice, 16703, "Signalling System"},
    {F::EmergencyAlarmId, Kind::Code, 16704, "Emergency Alarm ID"},
    {F::ImpoliteTransmissions, Kind::Choice, 16705, "Impolite Retries"},
    {F::PoliteTransmissions, Kind::Choice, 16706, "Polite Retries"},
    {F::AlarmMode, Kind::Choice, 16707, "Alarm Mode"},
    {F::RevertChannel, Kind::Choice, 16708, "Revert Channel"},
    {F::LocalAlarm, Kind::Check, 16709, "Local Alarm"},
    {F::AlarmDuration, Kind::Choice, 16710, "Alarm Duration [s]"},
    {F::AlarmCount, Kind::Choice, 16711, "Alarm Count"},
    {F::AutoEmergencyCall, Kind::Check, 16712, "Automatic Emergency Call"},
    {F::AlarmSquelchMode, Kind::Choice, 16713, "Alarm Squelch Mode"},
    {F::EmergencyCallCount, Kind::Choice, 16714, "Emergency Call Count"},
    {F::HotMicDuration, Kind::Choice, 16715, "Hot Mic Duration [s]"},
    {F::ReceiveDuration, Kind::Choice, 16716, "Receive Duration [s]"},
    {F::BackgroundTone, Kind::Check, 16717, "Background Tone"},
};

}  // namespace

CEmergencyView::CEmergencyView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CEmergencyView"));

    RecordGrid::Source source;
    source.columns = 2;
    // The grid reads form_, so form_ must be reloaded before the grid is reset.
    source.rows = [this] { return static_cast<int>(form_.names.size()); };
    source.text = [this](int row, int column) {
        if (row < 0 || static_cast<std::size_t>(row) >= form_.names.size()) {
            return std::string();
        }
        // Column 0 shows the 1-based number, and column 1 shows the name.
        return column == 0 ? std::to_string(row + 1) : form_.names[static_cast<std::size_t>(row)];
    };
    source.editable = [](int, int column) { return column == 1; };
    source.set = [this](int row, int, const QVariant& value) {
        const ChangeResult result = model_.rename(row, value.toString().toStdString());
        // Reloads at once, so the grid shows the stored name, which may differ from what was
        // typed.
        form_ = model_.load();
        return result;
    };
    grid_ = new RecordGrid(
        std::move(source), [this](const ChangeResult& r) { apply(r); }, this);
    table_ = new QTableView(this);
    table_->setModel(grid_);
    table_->setItemDelegate(new RecordGridDelegate(
        [](QWidget* parent, const QModelIndex&) -> QWidget* {
            auto* edit = new QLineEdit(parent);
            // Name edits are limited to the model's input length.
            edit->setMaxLength(AnalogEmergencyModel::kNameInput);
            return edit;
        },
        table_));
    // Four fixed systems: nothing to add or delete.
    setUpRecordTable(table_, {}, {});
    table_->setColumnWidth(0, 44);

    group_ = new QGroupBox(this);
    auto* form = new QFormLayout(group_);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The tab order runs from the table through the controls in kControls order.
    QWidget* previous = table_;
    for (const Control& c : kControls) {
        const F field = c.field;
        const auto at = static_cast<std::size_t>(field);
        QWidget* control = nullptr;
        if (c.kind == Kind::Check) {
            // A check box carries its own caption and needs no label.
            auto* check = new QCheckBox(QString::fromLatin1(c.fallback), group_);
            setResourceId(check, c.id);
            checks_[at] = check;
            connect(check, &QCheckBox::clicked, this,
                    [this, field](bool on) { apply(model_.check(field, on)); });
            form->addRow(check);
            control = check;
        } else {
            auto* label = new QLabel(QString::fromLatin1(c.fallback), group_);
            setResourceId(label, c.id);
            if (c.kind == Kind::Code) {
                // The alarm ID edit takes hexadecimal digits, at most four of them.
                alarmId_ = new CRadioEdit(kHexMode, group_);
                alarmId_->setMaxLength(AnalogEmergencyModel::kAlarmIdInput);
                connect(alarmId_, &QLineEdit::editingFinished, this,
                        &CEmergencyView::onAlarmIdEdited);
                control = alarmId_;
            } else {
                auto* box = new QComboBox(group_);
                box->setMaxVisibleItems(16);
                choices_[at] = box;
                // activated fires only on a user choice, so programmatic updates in showForm do
                // not write back.
                connect(box, &QComboBox::activated, this,
                        [this, field](int entry) { apply(model_.choose(field, entry)); });
                control = box;
            }
            label->setBuddy(control);
            form->addRow(label, control);
        }
        setTabOrder(previous, control);
        previous = control;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(group_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 2);
    layout->addWidget(scroll, 3);
    setMinimumSize(640, 420);

    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // reload() reselects the model's row, which emits this signal with the row already
                // selected. The comparison keeps that from reloading the form a second time.
                if (current.isValid() && current.row() != model_.selected() &&
                    model_.selectRow(current.row())) {
                    showForm();
                }
            });
    connect(&hub_, &CDocHub::imageReplaced, this, &CEmergencyView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // Reloads only for broadcasts to all views or to this view's kind.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Emergency)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CEmergencyView::retext);
    // The first call also fills the list and the form.
    retext();
}

void CEmergencyView::retext() {
    applyLanguage(this, hub_.lang());
    grid_->setTitles({hub_.resource(kNumberTitleId), hub_.resource(kNameTitleId)});
    reload();
}

QSize CEmergencyView::sizeHint() const {
    return {700, 600};
}

// The grid is reset after form_ is reloaded, so its rows match the current names.
void CEmergencyView::reload() {
    form_ = model_.load();
    grid_->reset();
    table_->selectRow(model_.selected());
    showForm();
}

void CEmergencyView::showForm() {
    // Loading again here means the form always shows the image's current values, including
    // anything load() corrected.
    form_ = model_.load();
    group_->setTitle(QString::fromStdString(form_.caption));
    for (const Control& c : kControls) {
        const FieldState& state = form_[c.field];
        const auto at = static_cast<std::size_t>(c.field);
        switch (c.kind) {
            case Kind::Check:
                showCheck(checks_[at], state);
                break;
            case Kind::Choice:
                showChoice(choices_[at], state);
                break;
            case Kind::Code: {
                // Keeps the programmatic setText from emitting the edit's signals.
                const QSignalBlocker blocker(alarmId_);
                alarmId_->setText(QString::fromStdString(state.text));
                alarmId_->setEnabled(state.enabled);
                break;
            }
        }
    }
}

void CEmergencyView::onAlarmIdEdited() {
    const QString text = alarmId_->text();
    // When focus leaves without a change, nothing is written and no prompt is shown.
    if (text == QString::fromStdString(form_[F::EmergencyAlarmId].text)) {
        return;
    }
    apply(model_.enterText(F::EmergencyAlarmId, text.toStdString()));
}

// The form is refreshed before any message. While the box is up it shows the stored value, or the
// old value after a refusal. A refusal with an empty key just restores the control without a
// prompt.
void CEmergencyView::apply(const ChangeResult& result) {
    showForm();
    if (!result.messageKey.empty()) {
        // A refusal, or a value stored other than typed: either way the
        // user is told.
        hub_.prompt(this, result.refused ? QMessageBox::Warning : QMessageBox::Information,
                    result.messageKey);
    }
    // Other windows are told only about stored changes.
    if (!result.refused) {
        hub_.edited(result.refresh);
    }
}

}  // namespace dmrcps

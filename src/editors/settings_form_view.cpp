/*
 * Builds a settings window from a SettingsFormModel's group table and keeps it in step with the
 * model. The constructor creates one control per field, indexed by field number in controls_ and
 * captions_, and lays the groups out in columns. It also connects the hub so image, table and
 * language changes reload the form. Every user action goes to the model's choose, check,
 * enterNumber or enterText, and apply() then reloads the whole form before it reports a refusal or
 * the edit. showForm() writes the states back with signals blocked and keeps them in shown_ for
 * commitText's unchanged-text check.
 */
#include "editors/settings_form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/span_edit.h"

namespace dmrcps {
namespace {

// Caps used by sizeHint(); a larger form scrolls inside the QScrollArea.
constexpr int kMaxHintWidth = 980;
constexpr int kMaxHintHeight = 600;

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The items are rebuilt only when their texts differ, so a refill with the same list leaves them
// alone. A selected value of -1 leaves nothing chosen. The box's signals are already blocked by
// showForm(), this helper's caller.
void setOptions(QComboBox* box, const std::vector<std::string>& options, int selected) {
    bool same = box->count() == static_cast<int>(options.size());
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == fromUtf8(options[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        box->clear();
        QStringList items;
        items.reserve(static_cast<qsizetype>(options.size()));
        for (const std::string& option : options) {
            items.append(fromUtf8(option));
        }
        box->addItems(items);
    }
    box->setCurrentIndex(selected);
}

// Tenths is switched only when it changes. The special value is set or turned off on every call. A
// maxLength of 0 keeps the edit's current limit. The value is set last, once the new range and
// step are in place.
void setSpin(CSpanEdit* edit, const SettingState& state) {
    const SpinSettings& spin = state.spin;
    edit->setRange(spin.minimum, spin.maximum);
    edit->setStepSize(spin.step);
    if (edit->tenths() != spin.tenths) {
        edit->setTenths(spin.tenths);
    }
    if (spin.specialEnabled) {
        edit->setSpecial(spin.specialValue, fromUtf8(spin.specialText));
    } else {
        edit->setSpecialEnabled(false);
    }
    edit->setWrapping(spin.wrap);
    if (state.maxLength > 0) {
        edit->setMaxLength(state.maxLength);
    }
    edit->setValue(state.value);
}

}  // namespace

// content_ holds row_, and row_ holds body_ followed by a stretch. Derived views use body() and
// row() to add widgets around the groups.
CSettingsFormView::CSettingsFormView(CDocHub& hub, std::unique_ptr<SettingsFormModel> model,
                                     ViewKind own, int groupColumns, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(std::move(model)), own_(own) {
    content_ = new QWidget;
    auto* outer = new QVBoxLayout(content_);
    row_ = new QHBoxLayout;
    outer->addLayout(row_);
    body_ = new QVBoxLayout;
    row_->addLayout(body_);
    row_->addStretch();
    outer->addStretch();

    // The vectors are sized to the largest field number plus one, so a field number indexes them
    // directly. Numbers that no group lists stay nullptr.
    std::size_t count = 0;
    for (const SettingGroup& group : model_->groups()) {
        for (const SettingField& f : group.fields) {
            count = std::max(count, static_cast<std::size_t>(f.field) + 1);
        }
    }
    controls_.assign(count, nullptr);
    captions_.assign(count, nullptr);

    // Groups go to the column that is shortest so far, measured in rows.
    auto* columnsRow = new QHBoxLayout;
    body_->addLayout(columnsRow);
    std::vector<QVBoxLayout*> stacks;
    // There is always at least one column, even when groupColumns is 0 or negative.
    std::vector<std::size_t> heights(static_cast<std::size_t>(std::max(groupColumns, 1)), 0);
    for (std::size_t c = 0; c < heights.size(); ++c) {
        stacks.push_back(new QVBoxLayout);
        columnsRow->addLayout(stacks.back());
    }
    for (const SettingGroup& group : model_->groups()) {
        auto* box = new QGroupBox(QString::fromLatin1(group.fallback), content_);
        // A group with captionId 0 gets no resource id and keeps its fallback caption.
        if (group.captionId != 0) {
            setResourceId(box, group.captionId);
        }
        groups_.push_back(box);
        auto* columns = new QHBoxLayout(box);
        // Ceiling division: 7 fields in 2 columns give 4 per column, so the first form takes 4
        // rows and the second takes 3.
        const int perColumn =
            static_cast<int>((group.fields.size() + static_cast<std::size_t>(group.columns) - 1) /
                             static_cast<std::size_t>(group.columns));
        QFormLayout* form = nullptr;
        int inColumn = 0;
        for (const SettingField& f : group.fields) {
            // A new form layout starts at the first field and each time the current layout already
            // holds perColumn rows.
            if (form == nullptr || inColumn == perColumn) {
                form = new QFormLayout;
                form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
                columns->addLayout(form);
                inColumn = 0;
            }
            ++inColumn;
            QWidget* control = makeControl(f, box);
            control->setObjectName(QStringLiteral("field%1").arg(f.field));
            controls_[static_cast<std::size_t>(f.field)] = control;
            // A check box carries its caption as its own text and gets no label, so its captions_
            // entry stays nullptr.
            if (f.kind == SettingKind::Check) {
                setResourceId(control, f.captionId);
                qobject_cast<QCheckBox*>(control)->setText(QString::fromLatin1(f.fallback));
                form->addRow(control);
                continue;
            }
            auto* label = new QLabel(QString::fromLatin1(f.fallback), box);
            setResourceId(label, f.captionId);
            // The buddy lets the label's mnemonic move the focus to the control.
            label->setBuddy(control);
            captions_[static_cast<std::size_t>(f.field)] = label;
            form->addRow(label, control);
        }
        // min_element picks the first of the shortest columns, and each group adds its rows plus
        // 2. With 3 columns and groups of 5, 3 and 4 rows per column, the heights become 7, 5 and
        // 6, so a fourth group goes to the second column.
        const auto shortest = static_cast<std::size_t>(
            std::min_element(heights.begin(), heights.end()) - heights.begin());
        stacks[shortest]->addWidget(box);
        heights[shortest] += static_cast<std::size_t>(perColumn) + 2;
    }
    for (QVBoxLayout* stack : stacks) {
        stack->addStretch();
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setMinimumSize(480, 320);

    // The constructor fills in no values; they first appear at a reload, for example through
    // retext().
    connect(&hub_, &CDocHub::imageReplaced, this, &CSettingsFormView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        // A reload runs only for kAllViews or this window's own kind; every other kind is ignored.
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(own_)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CSettingsFormView::retext);
}

CSettingsFormView::~CSettingsFormView() {
    // Disconnecting keeps editingFinished, which a line edit emits when it loses the focus during
    // teardown, from reaching commitText on a view being destroyed.
    for (QWidget* widget : controls_) {
        if (widget != nullptr) {
            widget->disconnect(this);
        }
    }
}

QWidget* CSettingsFormView::control(int field) const {
    return field >= 0 && static_cast<std::size_t>(field) < controls_.size()
               ? controls_[static_cast<std::size_t>(field)]
               : nullptr;
}

QLabel* CSettingsFormView::caption(int field) const {
    return field >= 0 && static_cast<std::size_t>(field) < captions_.size()
               ? captions_[static_cast<std::size_t>(field)]
               : nullptr;
}

// The scroll-bar extent is added on both axes before the caps apply. For example, content of
// 700x900 gives a hint of 700 plus the bar wide and 600 high.
QSize CSettingsFormView::sizeHint() const {
    // The whole form where it fits a 1280x800 screen beside the tree; taller
    // forms scroll.
    const QSize form = content_->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {std::min(form.width() + bar, kMaxHintWidth),
            std::min(form.height() + bar, kMaxHintHeight)};
}

QWidget* CSettingsFormView::makeControl(const SettingField& f, QWidget* parent) {
    const int field = f.field;
    switch (f.kind) {
        case SettingKind::Check: {
            auto* box = new QCheckBox(parent);
            // clicked fires only on user action, never on the setChecked in showForm().
            connect(box, &QCheckBox::clicked, this,
                    [this, field](bool on) { apply(model_->check(field, on)); });
            return box;
        }
        case SettingKind::Number: {
            auto* edit = new CSpanEdit(parent);
            // Each lambda captures its field by value, so every control reports its own field
            // number.
            connect(edit, &CSpanEdit::valueEdited, this,
                    [this, field](int value) { apply(model_->enterNumber(field, value)); });
            return edit;
        }
        case SettingKind::Display: {
            auto* label = new QLabel(parent);
            // A Display field can be selected and copied but never typed into, and it sends
            // nothing to the model.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
            return label;
        }
        case SettingKind::Text:
        case SettingKind::Digits:
        case SettingKind::Password:
        case SettingKind::Address: {
            auto* edit = new QLineEdit(parent);
            // Digits and Password accept digit characters only; showForm() applies the length
            // limit later from maxLength.
            if (f.kind == SettingKind::Digits || f.kind == SettingKind::Password) {
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            if (f.kind == SettingKind::Password) {
                edit->setEchoMode(QLineEdit::Password);
            }
            if (f.kind == SettingKind::Address) {
                // The pattern accepts partial input: up to four dot-separated groups of at most
                // three digits, so typing can pass through "192." on the way. Values above 255 are
                // not rejected here.
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("([0-9]{1,3}\\.){0,3}[0-9]{0,3}")), edit));
            }
            // editingFinished fires on Return or on focus loss; commitText drops text that has not
            // changed.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, field, edit] { commitText(field, edit->text()); });
            return edit;
        }
        // A Choice field breaks out of the switch and gets the combo box below.
        case SettingKind::Choice:
            break;
    }
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than its longest entry.
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // activated is emitted only for a user's choice, never for the setCurrentIndex in setOptions.
    connect(box, &QComboBox::activated, this,
            [this, field](int entry) { apply(model_->choose(field, entry)); });
    return box;
}

void CSettingsFormView::retext() {
    // What a derived view added to the form after it was built counts in
    // the form's size from now on.
    for (QLayout* layout :
         {static_cast<QLayout*>(body_), static_cast<QLayout*>(row_), content_->layout()}) {
        // Invalidating makes the layouts recompute their sizes, including widgets added after
        // construction.
        layout->invalidate();
    }
    applyLanguage(this, hub_.lang());
    reload();
}

void CSettingsFormView::reload() {
    showForm(model_->load());
}

// shown_ is copied first because commitText compares typed text against it.
void CSettingsFormView::showForm(const SettingsForm& form) {
    shown_ = form;
    // Checking both sizes guards against a form shorter than the control table.
    for (std::size_t i = 0; i < controls_.size() && i < form.size(); ++i) {
        QWidget* widget = controls_[i];
        if (widget == nullptr) {
            continue;
        }
        const SettingState& state = form[i];
        // The control's signals are blocked while it is refilled, so the values set here never go
        // back to the model.
        const QSignalBlocker blocker(widget);
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            setOptions(box, state.options, state.value);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(state.value == 1);
        } else if (auto* spin = qobject_cast<CSpanEdit*>(widget)) {
            setSpin(spin, state);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (state.maxLength > 0) {
                edit->setMaxLength(state.maxLength);
            }
            edit->setText(fromUtf8(state.text));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(fromUtf8(state.text));
        }
        widget->setEnabled(state.enabled);
        // A caption follows its control's enabled and visible state.
        if (QLabel* label = captions_[i]) {
            label->setEnabled(state.enabled);
        }
        widget->setVisible(state.visible);
        if (QLabel* label = captions_[i]) {
            label->setVisible(state.visible);
        }
    }
}

bool CSettingsFormView::confirmText(int, const QString&) {
    return true;
}

void CSettingsFormView::commitText(int field, const QString& text) {
    // A negative field turns into a huge size_t, which this size check rejects.
    if (committing_ || static_cast<std::size_t>(field) >= shown_.size()) {
        return;
    }
    const std::string typed = text.toStdString();
    // The typed text is compared as UTF-8 bytes against the text the form last showed.
    if (typed == shown_[static_cast<std::size_t>(field)].text) {
        return;  // focus left an unchanged field
    }
    // committing_ makes commitText ignore a second editingFinished raised while confirmText or the
    // model runs, for example when a dialog takes the focus.
    committing_ = true;
    if (!confirmText(field, text)) {
        committing_ = false;
        // A refused confirmation puts the stored text back into the control.
        reload();
        return;
    }
    const ChangeResult result = model_->enterText(field, typed);
    // The flag is cleared before apply(), so the reload and any warning run with commits allowed
    // again.
    committing_ = false;
    apply(result);
}

void CSettingsFormView::apply(const ChangeResult& result) {
    // The reload comes first. It returns a refused control to its stored value and shows whatever
    // an accepted change altered elsewhere in the form.
    reload();
    if (result.refused) {
        // A silent refusal carries an empty key; only a named message becomes a warning.
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    // Only an accepted change reaches the hub, together with the model's refresh request.
    hub_.edited(result.refresh);
}

}  // namespace dmrcps

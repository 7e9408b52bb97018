/*
 * Edits one channel in a scrolling form of three groups (common, analog and digital). Each group
 * has one control per field in the kCommon, kAnalog and kDigital tables, and makeControl creates
 * each control by the field's kind. User actions go to model_ through choose, check or enterText.
 * apply() then reloads the form, reports the change to the hub, and announces the channel index.
 * shown_ holds the form last shown; commitText compares against it to skip unchanged text and
 * reads the stored value from it. Hub signals for a replaced image, a changed channel table,
 * another window's channel selection or a new language each reload the form.
 */
#include "editors/channel_edit_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/code_box.h"
#include "widgets/freq_edit.h"
#include "widgets/view_support.h"

namespace dmrcps {
namespace {

using F = ChannelField;

// Each shown field with its caption identifier and the text a control keeps
// when the language file has none.
struct FieldCaption {
    F field;
    int id;
    const char* fallback;
};

// Each table's order is the row order within its group. showForm reaches every ChannelField
// through controls_, so every field must appear in one of the three tables.
constexpr FieldCaption kCommon[] = {
    {F::Selector, 21200, "Channel"},
    {F::Name, 21201, "Channel Alias"},
    {F::RxFrequency, 21202, "Receive Frequency [MHz]"},
    {F::TxFrequency, 21203, "Transmit Frequency [MHz]"},
    {F::ChannelType, 21204, "Channel Type"},
    {F::PowerLevel, 21206, "Power Level"},
    {F::Bandwidth, 21207, "Bandwidth"},
    {F::SquelchLevel, 21208, "Squelch Level"},
    {F::ScanList, 21213, "Scan List"},
    {F::AutoStartScan, 21214, "Auto Start Scan"},
    {F::RxOnly, 21205, "RX Only"},
    {F::LoneWorker, 21209, "Lone Worker"},
    {F::TalkAroundStatus, 21210, "Talk-around Status"},
    {F::TalkAround, 21211, "Talk Around"},
    {F::FrequencyStep, 21212, "Frequency Step [kHz]"},
};

constexpr FieldCaption kDigital[] = {
    {F::ColourCode, 21215, "Colour Code"},
    {F::TimeSlot, 21216, "Time Slot"},
    {F::Contact, 21217, "Transmit Contact"},
    {F::RxGroupList, 21218, "RX Group List"},
    {F::DigitalTxAdmit, 21219, "TX Admit"},
    {F::PrivateCallConfirmed, 21220, "Private Call Confirmed"},
    {F::ShortDataSignificanceBit, 21221, "Short Data Significance Bit"},
    {F::EncryptionOn, 21223, "Encryption"},
    {F::EncryptionKey, 21224, "Encryption Key"},
    {F::EmergencySystem, 21225, "Emergency System"},
    {F::EmergencyAlarmIndication, 21226, "Emergency Alarm Indication"},
    {F::EmergencyAlarmAck, 21227, "Emergency Alarm Acknowledge"},
    {F::EmergencyCallIndication, 21228, "Emergency Call Indication"},
    {F::TalkAroundDualCapacity, 21222, "Talk-around Dual Capacity"},
    {F::GpsSystem, 21229, "GPS System"},
};

constexpr FieldCaption kAnalog[] = {
    {F::DecodeTone, 21230, "CTCSS/CDCSS Decode"},
    {F::EncodeTone, 21231, "CTCSS/CDCSS Encode"},
    {F::AnalogTxAdmit, 21232, "TX Admit"},
    {F::DtmfSystem, 21234, "DTMF System"},
    {F::Vox, 21233, "VOX"},
    {F::PttIdDisplay, 21235, "PTT ID Display"},
};

// The codeplug model's texts are UTF-8.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A list is as wide as its longest entry, up to a limit: long lists (800
// contacts) scroll, they do not widen the form past the screen.
constexpr int kListWidthLimit = 300;

// For example, if the longest entry sums to 200 px and the style's scroll bar extent is 16 px, the
// minimum width is 240 px. Anything above 300 px is capped at 300.
void fitToLongestEntry(QComboBox* box) {
    // Each entry's width is the sum of its characters' advances, which come
    // from the font's cache; laying out the text of every entry (800
    // contacts) would take most of the window's opening. The sum is not
    // below the laid-out width for the texts a radio holds: kerning only
    // narrows them.
    int longest = 0;
    const QFontMetrics metrics = box->fontMetrics();
    for (int i = 0; i < box->count(); ++i) {
        int width = 0;
        for (const QChar c : box->itemText(i)) {
            width += metrics.horizontalAdvance(c);
        }
        longest = std::max(longest, width);
    }
    // Room for the arrow and the frame.
    const int arrow = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The extra 24 px leaves room for the frame around the text.
    box->setMinimumWidth(std::min(kListWidthLimit, longest + arrow + 24));
}

// The list is rebuilt and refitted only when its texts differ from the options. Most reloads then
// only move the selection, which matters for lists of hundreds of contacts.
void setOptions(QComboBox* box, const std::vector<std::string>& options, int selected) {
    const QSignalBlocker blocker(box);
    bool same = box->count() == static_cast<int>(options.size());
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == fromUtf8(options[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(options.size()));
        for (const std::string& option : options) {
            entries.append(fromUtf8(option));
        }
        box->clear();
        box->addItems(entries);
        fitToLongestEntry(box);
    }
    // An entry of -1 leaves the box with no current item.
    box->setCurrentIndex(selected);
}

}  // namespace

// Searches the tables in order, common, digital, then analog, and returns the first match. It
// returns 0 for a field that has no caption.
int CDchEditView::captionId(ChannelField field) {
    for (const auto& group :
         {std::span<const FieldCaption>(kCommon), std::span<const FieldCaption>(kDigital),
          std::span<const FieldCaption>(kAnalog)}) {
        for (const FieldCaption& c : group) {
            if (c.field == field) {
                return c.id;
            }
        }
    }
    return 0;
}

CDchEditView::CDchEditView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CDchEditView"));

    // The content widget has no parent until setWidget below hands it to the scroll area.
    auto* content = new QWidget;
    content_ = content;
    // Two columns fit a 1280x800 screen beside the tree: the common fields
    // with the analog ones below them, and the digital fields.
    auto* columns = new QHBoxLayout(content);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // Check rows put the caption on the box and store no label in captions_. Other rows get a
    // label that also becomes the caption stored for enabling.
    auto addGroup = [&](QVBoxLayout* column, int id, const char* title, const auto& fields) {
        auto* group = new QGroupBox(QString::fromLatin1(title), content);
        setResourceId(group, id);
        auto* form = new QFormLayout(group);
        for (const FieldCaption& c : fields) {
            QWidget* control = makeControl(c.field, group);
            controls_[slot(c.field)] = control;
            if (channelFieldKind(c.field) == FieldKind::Check) {
                // A check box carries its own caption.
                qobject_cast<QCheckBox*>(control)->setText(QString::fromLatin1(c.fallback));
                setResourceId(control, c.id);
                form->addRow(control);
                continue;
            }
            auto* label = new QLabel(QString::fromLatin1(c.fallback), group);
            setResourceId(label, c.id);
            label->setBuddy(control);
            captions_[slot(c.field)] = label;
            form->addRow(label, control);
        }
        column->addWidget(group);
    };
    addGroup(left, kCommonGroupId, "Common", kCommon);
    addGroup(left, kAnalogGroupId, "Analog", kAnalog);
    addGroup(right, kDigitalGroupId, "Digital", kDigital);
    left->addStretch();
    right->addStretch();
    // The trailing stretch keeps the two columns at their natural width on the left.
    columns->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Small enough for Window > Tile to share the area; the form scrolls.
    setMinimumSize(kMinimumViewSize);

    // Each of these signals ends in reload(), which reads the channel again through the model.
    connect(&hub_, &CDocHub::imageReplaced, this, &CDchEditView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::ChannelEdit)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::channelSelected, this, [this](int index, QObject* sender) {
        // Skips this view's own announcement from apply(). It also skips any index that setIndex
        // does not accept.
        if (sender != this && index >= 0 && model_.setIndex(static_cast<std::size_t>(index))) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CDchEditView::retext);
    retext();
}

QSize CDchEditView::sizeHint() const {
    // Adds the scroll bar extent on both sides, so the whole form fits without scrolling.
    const QSize form = content_->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {form.width() + bar, form.height() + bar};
}

PrintTable CDchEditView::printTable() const {
    PrintTable table;
    const auto* name = qobject_cast<const QLineEdit*>(control(F::Name));
    // The title is the channel caption without its '&' mnemonic, then the 1-based number and the
    // name as shown, for example "Channel 3: Home".
    table.title = caption(F::Selector)->text().remove(QLatin1Char('&')) + QStringLiteral(" ") +
                  QString::number(model_.index() + 1) + QStringLiteral(": ") + name->text();
    table.headers = {hub_.text("IDS_PRINT_FIELD"), hub_.text("IDS_PRINT_VALUE")};
    addFormRows(content_, table, hub_.text("IDS_PRINT_ON"), hub_.text("IDS_PRINT_OFF"));
    return table;
}

QWidget* CDchEditView::makeControl(ChannelField field, QWidget* parent) {
    switch (channelFieldKind(field)) {
        case FieldKind::Check: {
            auto* box = new QCheckBox(parent);
            connect(box, &QCheckBox::clicked, this,
                    [this, field](bool on) { apply(model_.check(field, on)); });
            return box;
        }
        case FieldKind::Text: {
            auto* edit = new QLineEdit(parent);
            edit->setMaxLength(kChannelNameInput);
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, field, edit] { commitText(field, edit->text()); });
            return edit;
        }
        case FieldKind::Frequency: {
            auto* edit = new CFreqEdit(parent);
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, field, edit] { commitText(field, edit->text()); });
            // A cancelled frequency entry restores the shown text from shown_ without reading the
            // model. A finished one commits like editingFinished. A second commit of the same text
            // does nothing, because reload has already updated shown_.
            connect(edit, &CFreqEdit::finished, this, [this, field, edit](bool cancelled) {
                if (cancelled) {
                    showForm(shown_);
                } else {
                    commitText(field, edit->text());
                }
            });
            return edit;
        }
        case FieldKind::Tone: {
            auto* box = new CCodeBox(hub_.text("IDS_NONE"), parent);
            // Tone boxes commit their code text, not the index of the chosen entry.
            connect(box, &QComboBox::activated, this,
                    [this, field, box](int) { commitText(field, box->codeText()); });
            connect(box, &CCodeBox::finished, this, [this, field, box](bool cancelled) {
                if (!cancelled) {
                    commitText(field, box->codeText());
                }
            });
            return box;
        }
        case FieldKind::Choice:
            // List fields fall through to the plain combo box below.
            break;
    }
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(20);
    // The width comes from fitToLongestEntry; the box's usual size hint
    // would lay out the text of every entry (800 contacts) once more.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(box, &QComboBox::activated, this,
            [this, field](int entry) { apply(model_.choose(field, entry)); });
    return box;
}

void CDchEditView::retext() {
    applyLanguage(this, hub_.lang());
    const QString none = hub_.text("IDS_NONE");
    for (F f : {F::DecodeTone, F::EncodeTone}) {
        // Only the two tone boxes show a none text, and it must follow the language.
        qobject_cast<CCodeBox*>(control(f))->setNoneText(none);
    }
    // The reload also fills the rebuilt option texts for the new language.
    reload();
}

void CDchEditView::reload() {
    showForm(model_.load());
}

void CDchEditView::showForm(const ChannelForm& form) {
    // Kept for commitText's comparison and for restoring a cancelled frequency entry.
    shown_ = form;
    for (std::size_t i = 0; i < kChannelFieldCount; ++i) {
        const auto field = static_cast<ChannelField>(i);
        const FieldState& state = form[field];
        QWidget* widget = controls_[i];
        // Keeps programmatic updates from emitting the control's signals.
        const QSignalBlocker blocker(widget);
        switch (channelFieldKind(field)) {
            case FieldKind::Choice:
                setOptions(qobject_cast<QComboBox*>(widget), state.options, state.selected);
                break;
            case FieldKind::Check:
                // A check field's value is its selected entry, 1 for on.
                qobject_cast<QCheckBox*>(widget)->setChecked(state.selected == 1);
                break;
            case FieldKind::Text:
            case FieldKind::Frequency:
                qobject_cast<QLineEdit*>(widget)->setText(fromUtf8(state.text));
                break;
            case FieldKind::Tone:
                qobject_cast<CCodeBox*>(widget)->setCodeText(fromUtf8(state.text));
                break;
        }
        widget->setEnabled(state.enabled);
        if (QLabel* label = captions_[i]) {
            label->setEnabled(state.enabled);
        }
        // Fields the radio lacks (by its feature flags) are not shown at all.
        if (auto* form = qobject_cast<QFormLayout*>(widget->parentWidget()->layout())) {
            // The row is looked up in the group's form layout, the layout of the control's parent.
            form->setRowVisible(widget, state.visible);
        }
    }
}

namespace {

// Why a typed value can come back otherwise, by the kind of field.
const char* replacedReason(FieldKind kind) {
    switch (kind) {
        case FieldKind::Frequency:
            return "IDS_REPLACED_FREQ";
        case FieldKind::Tone:
            return "IDS_REPLACED_TONE";
        default:
            return "IDS_REPLACED_TEXT";
    }
}

}  // namespace

void CDchEditView::commitText(ChannelField field, const QString& text) {
    const std::string typed = text.toStdString();
    // A text equal to the one shown means focus left an unchanged field. Nothing is written.
    if (typed == shown_[field].text) {
        return;  // focus left an unchanged field
    }
    const ChangeResult result = model_.enterText(field, typed);
    apply(result);
    if (!result.refused) {
        // By now apply() has reloaded shown_. The hub gets the typed text, the stored text and the
        // reason key for this kind of field.
        hub_.noticeReplaced(text, QString::fromStdString(shown_[field].text),
                            replacedReason(channelFieldKind(field)));
    }
}

void CDchEditView::apply(const ChangeResult& result) {
    // A refusal reloads the form to undo the control's change, and warns only when a message key
    // is given.
    if (result.refused) {
        reload();
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    reload();
    hub_.edited(result.refresh);
    // Passing this view as sender makes its own channelSelected handler ignore the announcement.
    hub_.selectChannel(static_cast<int>(model_.index()), this);
}

}  // namespace dmrcps

/*
 * Builds the two 5-tone signalling editors: one for personalities, with a list, five choice boxes
 * and sixteen decoder check boxes, and one with five choice boxes for the global timing. Each user
 * action goes to the view's model, PersonalityModel or SignallingConfigurationModel, and the
 * ChangeResult it returns goes to apply(). reload() reads a whole form back from the model and
 * pushes every entry list, chosen entry, check state and enabled flag into the widgets. Box f
 * always belongs to field f, so the caption arrays, choices_ and the field enums must keep one
 * order.
 */
#include "editors/personality_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// A label's resource id, handed to setResourceId, and the Latin-1 text the label starts with.
struct Caption {
    int id;
    const char* fallback;
};

// One caption per PersonalityField, in the enum's order, since the constructor indexes this array
// with the field number.
constexpr Caption kPersonalityCaptions[kPersonalityFieldCount] = {
    {6006, "PTT Key-up Mode"},
    {6008, "PTT Key-up Encode Type"},
    {6010, "PTT Key-up Encode Telegram"},
    {6012, "PTT De-key Encode Telegram"},
    {6051, "5-Tone Code System"},
};

// One caption per SignallingField, in the enum's order.
constexpr Caption kSignallingCaptions[kSignallingFieldCount] = {
    {6101, "Sequence Time-out Time [ms]"}, {6103, "Acknowledge Expected Duration [s]"},
    {6105, "Telegram Repeat Times"},       {6107, "Carrier Detect Wait Time [ms]"},
    {6109, "Keyboard Input Data Type"},
};

// Makes a caption label owned by parent and buddied to its combo box, so the label's mnemonic
// moves the focus to that box.
QLabel* label(const Caption& c, QWidget* parent, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(c.fallback), parent);
    setResourceId(l, c.id);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// CPersonalityView

CPersonalityView::CPersonalityView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::Personality, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CPersonalityView"));
    list_ = new EntryList(0, this);  // personalities are named by number
    list_->setMinimumWidth(220);
    list_->setMaximumWidth(300);

    group_ = new QGroupBox(this);
    auto* form = new QFormLayout;
    for (int f = 0; f < kPersonalityFieldCount; ++f) {
        auto* box = new QComboBox(group_);
        box->setMaxVisibleItems(16);
        choices_[static_cast<std::size_t>(f)] = box;
        form->addRow(label(kPersonalityCaptions[f], group_, box), box);
        // activated fires only on a user choice, not when reload() sets the entry, so filling the
        // boxes writes nothing back; the captured f turns back into the field.
        connect(box, &QComboBox::activated, this, [this, f](int entry) {
            apply(model_.choose(static_cast<PersonalityField>(f), entry));
        });
    }
    auto* decoders = new QGroupBox(group_);
    decoders->setTitle(QStringLiteral("Decoder Definitions"));
    setResourceId(decoders, 6026);
    auto* grid = new QGridLayout(decoders);
    for (int i = 0; i < kPersonalityDecoders; ++i) {
        auto* check = new QCheckBox(QString::number(i + 1), decoders);
        decoders_[static_cast<std::size_t>(i)] = check;
        // Eight boxes per grid row: decoder i sits at row i / 8, column i % 8, so i = 10 is
        // labelled 11 and lands in row 1, column 2.
        grid->addWidget(check, i / 8, i % 8);
        // clicked comes only from the user, so setChecked in reload() never triggers a
        // checkDecoder call.
        connect(check, &QCheckBox::clicked, this,
                [this, i](bool on) { apply(model_.checkDecoder(i, on)); });
    }
    auto* inner = new QVBoxLayout(group_);
    inner->addLayout(form);
    inner->addWidget(decoders);

    auto* right = new QVBoxLayout;
    right->addWidget(group_);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(right, 1);
    setMinimumSize(720, 380);

    // Choosing a row only moves the model's selection and changes no data, so the form is reloaded
    // directly instead of going through apply().
    connect(list_, &EntryList::rowChosen, this, [this](int row) {
        model_.select(static_cast<std::size_t>(row));
        reload();
    });
    connect(list_, &EntryList::addRequested, this, [this] { apply(model_.add()); });
    connect(list_, &EntryList::deleteRequested, this, [this] { apply(model_.removeSelected()); });
    start();
}

void CPersonalityView::retext() {
    // The list's column titles are the first two entries of the hub's Personality_List item.
    list_->setTitles({hub_.item("Personality_List", 0), hub_.item("Personality_List", 1)});
    SignallingView::retext();
}

void CPersonalityView::reload() {
    const PersonalityForm form = model_.load();
    list_->show(form.names, form.selected, form.canAdd, form.canDelete);
    group_->setTitle(QString::fromStdString(form.caption));
    for (std::size_t f = 0; f < choices_.size(); ++f) {
        // Entry lists and chosen entries come from the freshly loaded form, box f taking field f.
        setOptions(choices_[f], form.choices[f].entries, form.choices[f].entry);
    }
    for (std::size_t i = 0; i < decoders_.size(); ++i) {
        // The blocker keeps the box silent while its check state and enabled flag follow the
        // model.
        const QSignalBlocker blocker(decoders_[i]);
        decoders_[i]->setChecked(form.decoders[i]);
        decoders_[i]->setEnabled(form.decoderEnabled[i]);
    }
}

// ---------------------------------------------------------------------------
// CSignalingConfigurationView

CSignalingConfigurationView::CSignalingConfigurationView(CDocHub& hub, QWidget* parent)
    : SignallingView(hub, ViewKind::SignalingConfiguration, parent), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CSignalingConfigurationView"));
    auto* form = new QFormLayout;
    for (int f = 0; f < kSignallingFieldCount; ++f) {
        auto* box = new QComboBox(this);
        box->setMaxVisibleItems(16);
        box->setMinimumWidth(140);
        choices_[static_cast<std::size_t>(f)] = box;
        form->addRow(label(kSignallingCaptions[f], this, box), box);
        connect(box, &QComboBox::activated, this, [this, f](int entry) {
            apply(model_.choose(static_cast<SignallingField>(f), entry));
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    setMinimumSize(420, 220);
    start();
}

void CSignalingConfigurationView::reload() {
    const SignallingForm form = model_.load();
    for (std::size_t f = 0; f < choices_.size(); ++f) {
        setOptions(choices_[f], form.choices[f].entries, form.choices[f].entry);
    }
}

}  // namespace dmrcps

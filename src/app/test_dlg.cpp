/*
 * Builds and runs the alignment editor: a scrolling grid of group boxes whose fields are line
 * edits, combo boxes, a spin box or a gain combo. The kind of each field depends on whether its
 * control has an alignment text, an alignment list, or is one of the two microphone gains. Each
 * change writes straight into the document image through a short-lived AlignmentModel and marks
 * the hub edited. reload copies the image back into every field with loading_ set, so field
 * signals ignore the refresh. Read and Write start a job on the ServiceRunner with shared result
 * holders, and ended applies or reports the outcome once the runner finishes.
 */
#include "app/test_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <span>
#include <utility>

#include "app/rw_dlg.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "link/transfer.h"

namespace dmrcps {

using namespace service;

namespace {

// Control identifiers of the two microphone gain fields. build checks findAlignmentText and
// findAlignmentList first, then compares with kInternalGain; any other remaining control gets the
// external gain combo.
constexpr int kInternalGain = 1616;
constexpr int kExternalGain = 1619;

// The groups of the form and the fields in each, in order.
struct Group {
    // Resource identifier of the group box; its text comes from applyDialogLanguage.
    int id;
    // Field identifiers, one grid row each, top to bottom in this order.
    std::vector<int> controls;
};

// Inclusive on both ends: range(3522, 3530) gives nine identifiers, and first greater than last
// gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int c = first; c <= last; ++c) {
        out.push_back(c);
    }
    return out;
}

// join concatenates its parts in the order given, so a group's row order is the order of the
// literal lists and ranges inside it.
std::vector<Group> groups() {
    auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> out;
        for (const auto& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    return {
        {3700, {3500, 3502, 3592, 3594}},
        {3701, {3504, 3508, 3514, 3512, 3513, 3539}},
        {3702, join({{3548, 3552, 3556}, range(3522, 3530), range(3664, 3673)})},
        {3703, join({{3580, 3584, 3588}, range(3566, 3573), range(3576, 3578), range(3680, 3689)})},
        {3704,
         join(
             {{3536, 3537}, range(3542, 3545), range(3610, 3615), {kInternalGain, kExternalGain}})},
        {3705,
         join({range(3600, 3605), range(3620, 3622), {3625, 3626}, range(3630, 3632), {3608}})},
    };
}

// Groups fill the page row by row: index 4 lands at row 4 / 3 = 1, column 4 % 3 = 1.
constexpr int kGroupColumns = 3;

}  // namespace

// Order matters: build creates widgets tagged with resource ids, applyDialogLanguage then gives
// them their texts, and reload needs the field widgets to exist.
CTestDlg::CTestDlg(CDocHub& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("CTestDlg"));
    build();
    applyDialogLanguage(this, kDialogId, hub_.lang());
    if (windowTitle().isEmpty()) {
        // Falls back to the menu entry's text with its '&' mnemonic markers removed when the
        // language has no title for this dialog.
        setWindowTitle(hub_.text("MENU_PROGRAM_Test").remove(QLatin1Char('&')));
    }
    reload();
}

CTestDlg::~CTestDlg() = default;

void CTestDlg::build() {
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* pageGrid = new QGridLayout(page);
    int index = 0;
    for (const Group& g : groups()) {
        auto* box = new QGroupBox(page);
        setResourceId(box, g.id);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (int control : g.controls) {
            auto* label = new QLabel(box);
            // A label's resource id is its field's id plus kLabelOffset, for example 3500 becomes
            // 13500.
            setResourceId(label, control + kLabelOffset);
            QWidget* field = nullptr;
            if (const AlignmentText* text = findAlignmentText(control)) {
                auto* edit = new QLineEdit(box);
                // Band-edge texts accept at most 5 characters, every other alignment text 10.
                edit->setMaxLength(text->kind == TextKind::BandEdge ? 5 : 10);
                texts_[control] = edit;
                // editingFinished fires on Enter or when the field loses focus; storeText is
                // called not quiet, so a replaced or refused value is reported to the user.
                connect(edit, &QLineEdit::editingFinished, this,
                        [this, text, edit] { storeText(*text, edit, false); });
                field = edit;
            } else if (const AlignmentList* list = findAlignmentList(control)) {
                auto* combo = new QComboBox(box);
                for (const std::string& entry : listEntries(list->kind)) {
                    combo->addItem(QString::fromStdString(entry));
                }
                combo->setMaxVisibleItems(16);
                lists_[control] = combo;
                // activated fires only on a user choice, never on setCurrentIndex in reload, so no
                // loading_ check is needed; reload afterwards shows the image as it now stands.
                connect(combo, &QComboBox::activated, this, [this, list](int position) {
                    AlignmentModel(hub_.doc().image()).setListPosition(*list, position);
                    hub_.edited();
                    reload();
                });
                field = combo;
            } else if (control == kInternalGain) {
                internalGain_ = new QSpinBox(box);
                internalGain_->setRange(0, kInternalMicGainMax);
                // valueChanged also fires when reload calls setValue, which is why the change is
                // written only while loading_ is false.
                connect(internalGain_, &QSpinBox::valueChanged, this, [this](int value) {
                    if (!loading_) {
                        AlignmentModel(hub_.doc().image()).setInternalMicGain(value);
                        hub_.edited();
                    }
                });
                field = internalGain_;
            } else {
                externalGain_ = new QComboBox(box);
                for (int i = 0; i < kExternalMicGainPositions; ++i) {
                    // Entry text comes from the language item ExternalMicGain at that position, or
                    // the bare position number when the language has none.
                    const QString entry = hub_.item("ExternalMicGain", i);
                    externalGain_->addItem(entry.isEmpty() ? QString::number(i) : entry);
                }
                connect(externalGain_, &QComboBox::activated, this, [this](int position) {
                    AlignmentModel(hub_.doc().image()).setExternalMicGain(position);
                    hub_.edited();
                    reload();
                });
                field = externalGain_;
            }
            // Each field is named field plus its identifier, for example field3500; labels use it
            // as buddy for their mnemonic.
            field->setObjectName(QStringLiteral("field%1").arg(control));
            label->setBuddy(field);
            grid->addWidget(label, row, 0);
            grid->addWidget(field, row, 1);
            ++row;
        }
        // A stretching empty row below the last field keeps the fields packed at the top of a
        // taller box.
        grid->setRowStretch(row, 1);
        pageGrid->addWidget(box, index / kGroupColumns, index % kGroupColumns);
        ++index;
    }
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    auto* versionLabel = new QLabel(this);
    setResourceId(versionLabel, 3549 + kLabelOffset);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("version"));
    include_ = new QCheckBox(this);
    include_->setObjectName(QStringLiteral("check3113"));
    setResourceId(include_, 3113);
    // The check box mirrors a setting held by CRWDlg and writes it on every toggle, independent of
    // Save or Cancel.
    include_->setChecked(CRWDlg::includeAlignment());
    connect(include_, &QCheckBox::toggled, this, [](bool on) { CRWDlg::setIncludeAlignment(on); });
    bottom->addWidget(versionLabel);
    bottom->addWidget(version_, 1);
    bottom->addWidget(include_);
    layout->addLayout(bottom);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, link::kProgressRange);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    read_ = buttons->addButton(hub_.text("IDS_READ"), QDialogButtonBox::ActionRole);
    setResourceId(read_, 3111);
    write_ = buttons->addButton(hub_.text("IDS_WRITE"), QDialogButtonBox::ActionRole);
    setResourceId(write_, 3112);
    save_ = buttons->addButton(hub_.text("IDS_SAVE"), QDialogButtonBox::AcceptRole);
    setResourceId(save_, 3110);
    cancel_ = buttons->addButton(hub_.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    connect(read_, &QPushButton::clicked, this, &CTestDlg::readFromRadio);
    connect(write_, &QPushButton::clicked, this, &CTestDlg::writeToRadio);
    connect(save_, &QPushButton::clicked, this, &CTestDlg::save);
    connect(cancel_, &QPushButton::clicked, this, &CTestDlg::reject);
    layout->addWidget(buttons);

    // Enter in a field only finishes the field: no button acts on it.
    read_->setAutoDefault(false);
    write_->setAutoDefault(false);
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    // Created after status_ and progress_ because the runner is handed both to show its progress
    // and messages.
    runner_ = new ServiceRunner(hub_, status_, progress_, this);
    connect(runner_, &ServiceRunner::finished, this, &CTestDlg::ended);
    resize(1180, 700);
}

QString CTestDlg::statusText() const {
    return status_->text();
}

QString CTestDlg::versionText() const {
    return version_->text();
}

// Every key in texts_ and lists_ was inserted only when the matching find call returned non-null,
// so dereferencing the lookups here holds.
void CTestDlg::reload() {
    loading_ = true;
    const AlignmentModel model(hub_.doc().image());
    for (const auto& [control, edit] : texts_) {
        edit->setText(QString::fromStdString(model.text(*findAlignmentText(control))));
    }
    for (const auto& [control, combo] : lists_) {
        combo->setCurrentIndex(model.listPosition(*findAlignmentList(control)));
    }
    internalGain_->setValue(model.internalMicGain());
    externalGain_->setCurrentIndex(model.externalMicGain());
    // Cleared only after every field is set, so the spin box and text handlers skip all values
    // written during the refresh.
    loading_ = false;
}

void CTestDlg::storeText(const AlignmentText& field, QLineEdit* edit, bool quiet) {
    AlignmentModel model(hub_.doc().image());
    // Returning when nothing changed keeps a mere focus loss from marking the document edited.
    if (loading_ || model.text(field) == edit->text().toStdString()) {
        return;
    }
    // Kept before reload overwrites the edit with the stored value, so the message can show both
    // what was typed and what was kept.
    const QString typed = edit->text();
    const TextStore result = model.setText(field, typed.toStdString());
    // Stored and Replaced both change the image; only Refused leaves it as it was.
    if (result != TextStore::Refused) {
        hub_.edited();
    }
    reload();
    if (quiet || result == TextStore::Stored) {
        return;
    }
    // What was typed did not go in as it stood: say so.
    const QString message = result == TextStore::Replaced
                                ? hub_.text("IDS_VALUE_REPLACED").arg(typed, edit->text())
                                : hub_.text("IDS_VALUE_REFUSED").arg(typed);
    hub_.ask(this, QMessageBox::Information, hub_.title(), message, QMessageBox::Ok);
}

void CTestDlg::takeTexts() {
    // Commits every text quietly, so a value still in its field reaches the image before a write
    // or a save.
    for (const auto& [control, edit] : texts_) {
        storeText(*findAlignmentText(control), edit, true);
    }
}

// Cancel stays enabled, so reject can still cancel a running job.
void CTestDlg::setBusy(bool busy) {
    read_->setEnabled(!busy);
    write_->setEnabled(!busy);
    save_->setEnabled(!busy);
}

void CTestDlg::readFromRadio() {
    if (running()) {
        return;
    }
    // A fresh result holder for each read; the worker's lambda holds its own copy of the pointer,
    // keeping it alive whatever the dialog does.
    readResult_ = std::make_shared<AlignmentRead>();
    job_ = Job::Read;
    setBusy(true);
    status_->setText(hub_.text("IDS_PROMPT_READ"));
    if (!runner_->start(this, [out = readResult_](link::Transport& t, ServiceBlock& b) {
            runAlignmentRead(t, *out, b);
        })) {
        setBusy(false);
        status_->clear();
        job_ = Job::None;
    }
}

void CTestDlg::writeToRadio() {
    if (running()) {
        return;
    }
    takeTexts();
    // The page is copied at start, so edits made while the write runs do not reach the worker.
    auto page = std::make_shared<AlignmentPage>(AlignmentModel(hub_.doc().image()).page());
    versionResult_ = std::make_shared<std::string>();
    job_ = Job::Write;
    setBusy(true);
    status_->setText(hub_.text("IDS_PROMPT_WRITE"));
    if (!runner_->start(this,
                        [page, version = versionResult_](link::Transport& t, ServiceBlock& b) {
                            runAlignmentWrite(t, *page, *version, b);
                        })) {
        setBusy(false);
        status_->clear();
        job_ = Job::None;
    }
}

void CTestDlg::save() {
    if (running()) {
        return;
    }
    takeTexts();
    accept();
}

void CTestDlg::ended() {
    setBusy(false);
    // job_ is reset before any branch, so every path leaves the dialog ready for a new job.
    const Job job = std::exchange(job_, Job::None);
    // A close was requested while running: the result is dropped and the dialog closes now.
    if (closing_) {
        QDialog::reject();
        return;
    }
    const ServiceBlock& block = *runner_->block();
    // Success needs both the matching job and the matching done status; any other outcome, a
    // cancellation included, falls through to the failure message.
    if (job == Job::Read && block.status() == link::status::kReadDone) {
        // The read page replaces the image's page and marks the document edited before reload
        // shows it.
        AlignmentModel(hub_.doc().image()).setPage(readResult_->page);
        hub_.edited();
        version_->setText(QString::fromStdString(readResult_->version));
        reload();
        progress_->setValue(link::kProgressRange);
        status_->setText(hub_.text("IDS_PROMPT_READSUCC"));
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_READ"),
                 hub_.text("IDS_PROMPT_READSUCC"), QMessageBox::Ok);
        return;
    }
    if (job == Job::Write && block.status() == link::status::kWriteDone) {
        version_->setText(QString::fromStdString(*versionResult_));
        progress_->setValue(link::kProgressRange);
        status_->setText(hub_.text("IDS_PROMPT_WRITESUCC"));
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_WRITE"),
                 hub_.text("IDS_PROMPT_WRITESUCC"), QMessageBox::Ok);
        return;
    }
    const QString message = runner_->failureText();
    status_->setText(message);
    hub_.error(this, message);
}

// A second close while one is pending is ignored. While a job runs, this only cancels it and
// disables all four buttons; ended performs the actual close.
void CTestDlg::reject() {
    if (closing_) {
        return;
    }
    if (running()) {
        closing_ = true;
        runner_->cancel();
        setBusy(false);
        read_->setEnabled(false);
        write_->setEnabled(false);
        save_->setEnabled(false);
        cancel_->setEnabled(false);
        return;
    }
    QDialog::reject();
}

}  // namespace dmrcps

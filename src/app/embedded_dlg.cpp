/*
 * Edits the information block of the open image and exchanges it with the radio. Each control
 * change writes straight into the hub's image through InfoBlockModel, marks Information as edited
 * and reloads every control. loading_ keeps a reload from counting as an edit. Read fetches the
 * block into readBlock_. Write sends the block together with the chosen parts and embedded files.
 * Both run on ServiceRunner, with job_ telling ended() which one finished. Closing during a
 * transfer cancels it, and the dialog closes only once ended() runs.
 */
#include "app/embedded_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>
#include <utility>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "image/view_kind.h"
#include "link/transfer.h"

namespace dmrcps {

using namespace service;

namespace {

// A text field with the ids of its control and its label.
struct TextRow {
    InfoText field;
    int control;
    int label;
};
constexpr TextRow kTextRows[] = {
    {InfoText::ModelCode, 3002, 3001},  {InfoText::SerialNumber, 3004, 3003},
    {InfoText::Version, 3006, 3005},    {InfoText::DealerCode, 3008, 3007},
    {InfoText::HardwareId, 3012, 3011},
};

struct ChoiceRow {
    InfoChoice choice;
    int control;
    int label;
    const char* section;
};
// section names the language list that gives the entries of the choice.
constexpr ChoiceRow kChoiceRows[] = {
    {InfoChoice::Language, 3031, 3030, "Language"},
    {InfoChoice::VolumeKnob, 3034, 3033, "VolumeKnob"},
    {InfoChoice::Oled, 3036, 3035, "OLED"},
};

// Ids of the five write choices: 4052 and 4053 are the first and last parts, 4054 to 4056 the
// voice, font and picture files.
constexpr int kSelections[] = {4052, 4053, 4054, 4055, 4056};

// Position 0 means no file and carries no path. The first listed file is preselected when there is
// one.
QComboBox* fileList(CDocHub& hub, const std::vector<EmbeddedFile>& files, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItem(hub.text("IDS_NONE"));
    for (const EmbeddedFile& f : files) {
        list->addItem(QString::fromStdString(f.title), QString::fromStdString(f.path.string()));
    }
    list->setCurrentIndex(files.empty() ? 0 : 1);
    return list;
}

// Empty path for "none", which pick() also returns for an unchecked box.
std::filesystem::path chosenPath(const QComboBox* list) {
    return list->currentIndex() > 0
               ? std::filesystem::path(list->currentData().toString().toStdString())
               : std::filesystem::path();
}

}  // namespace

CEmbeddedDlg::CEmbeddedDlg(CDocHub& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("CEmbeddedDlg"));
    build();
    applyDialogLanguage(this, kDialogId, hub_.lang());
    if (windowTitle().isEmpty()) {
        setWindowTitle(hub_.text("MENU_PROGRAM_Embedded").remove(QLatin1Char('&')));
    }
    reload();
}

CEmbeddedDlg::~CEmbeddedDlg() = default;

void CEmbeddedDlg::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* info = new QGroupBox(this);
    setResourceId(info, 3000);
    auto* form = new QFormLayout(info);
    for (const TextRow& row : kTextRows) {
        auto* edit = new QLineEdit(info);
        edit->setObjectName(QStringLiteral("text%1").arg(row.control));
        // The field's width in the block caps what can be typed.
        edit->setMaxLength(static_cast<int>(infoTextWidth(row.field)));
        auto* label = new QLabel(info);
        setResourceId(label, row.label);
        form->addRow(label, edit);
        texts_[row.field] = edit;
        // editingFinished fires on Enter or loss of focus. Unchanged text is ignored, so focus
        // moving away does not mark the image edited.
        connect(edit, &QLineEdit::editingFinished, this, [this, row, edit] {
            InfoBlockModel model(hub_.doc().image());
            if (loading_ || model.text(row.field) == edit->text().toStdString()) {
                return;
            }
            model.setText(row.field, edit->text().toStdString());
            stored();
        });
    }
    for (const ChoiceRow& row : kChoiceRows) {
        auto* list = new QComboBox(info);
        list->setObjectName(QStringLiteral("list%1").arg(row.control));
        for (int i = 0; i < infoChoicePositions(row.choice); ++i) {
            QString entry = hub_.item(row.section, i);
            // A blank language entry shows its position number instead.
            list->addItem(entry.isEmpty() ? QString::number(i) : entry);
        }
        auto* label = new QLabel(info);
        setResourceId(label, row.label);
        form->addRow(label, list);
        choices_[row.choice] = list;
        // activated fires only on user choice, not on setCurrentIndex in reload(), so no loading_
        // check is needed here.
        connect(list, &QComboBox::activated, this, [this, row](int position) {
            InfoBlockModel(hub_.doc().image()).setChoice(row.choice, position);
            stored();
        });
    }
    dedicated_ = new QCheckBox(info);
    dedicated_->setObjectName(QStringLiteral("check3032"));
    setResourceId(dedicated_, 3032);
    form->addRow(dedicated_);
    // clicked, unlike toggled, does not fire on setChecked from reload().
    connect(dedicated_, &QCheckBox::clicked, this, [this](bool on) {
        InfoBlockModel(hub_.doc().image()).setDedicatedSoftware(on);
        stored();
    });
    top->addWidget(info, 1);

    // Builds one column of feature boxes. Both columns file their boxes in features_ by control
    // id, which reload() reads back.
    auto featureGroup = [this](int groupId, std::span<const FeatureBit> bits) {
        auto* group = new QGroupBox(this);
        setResourceId(group, groupId);
        auto* grid = new QVBoxLayout(group);
        for (const FeatureBit& bit : bits) {
            auto* box = new QCheckBox(group);
            box->setObjectName(QStringLiteral("check%1").arg(bit.control));
            setResourceId(box, bit.control);
            grid->addWidget(box);
            features_[bit.control] = box;
            connect(box, &QCheckBox::clicked, this, [this, bit](bool on) {
                InfoBlockModel(hub_.doc().image()).setFeature(bit, on);
                stored();
            });
        }
        grid->addStretch();
        return group;
    };
    top->addWidget(featureGroup(4010, enabledFeatureBits()));
    top->addWidget(featureGroup(4011, presentFeatureBits()));

    auto* files = new QGroupBox(this);
    setResourceId(files, 3039);
    auto* fileGrid = new QGridLayout(files);
    const EmbeddedLists& lists = hub_.settings().embedded();
    voice_ = fileList(hub_, lists.voice, files);
    font_ = fileList(hub_, lists.fonts, files);
    picture_ = fileList(hub_, lists.pictures, files);
    voice_->setObjectName(QStringLiteral("list3040"));
    font_->setObjectName(QStringLiteral("list3042"));
    picture_->setObjectName(QStringLiteral("list3044"));
    for (int control : kSelections) {
        auto* box = new QCheckBox(files);
        box->setObjectName(QStringLiteral("check%1").arg(control));
        setResourceId(box, control);
        selections_[control] = box;
    }
    // The first part is chosen by default.
    selections_.at(4052)->setChecked(true);
    fileGrid->addWidget(selections_.at(4052), 0, 0);
    fileGrid->addWidget(selections_.at(4053), 0, 1);
    fileGrid->addWidget(selections_.at(4054), 1, 0);
    fileGrid->addWidget(voice_, 1, 1);
    fileGrid->addWidget(selections_.at(4055), 2, 0);
    fileGrid->addWidget(font_, 2, 1);
    fileGrid->addWidget(selections_.at(4056), 3, 0);
    fileGrid->addWidget(picture_, 3, 1);
    fileGrid->setColumnStretch(1, 1);
    layout->addWidget(files);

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
    setResourceId(read_, 3037);
    write_ = buttons->addButton(hub_.text("IDS_WRITE"), QDialogButtonBox::ActionRole);
    setResourceId(write_, 3038);
    cancel_ = buttons->addButton(hub_.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    connect(read_, &QPushButton::clicked, this, &CEmbeddedDlg::readFromRadio);
    connect(write_, &QPushButton::clicked, this, &CEmbeddedDlg::writeToRadio);
    connect(cancel_, &QPushButton::clicked, this, &CEmbeddedDlg::reject);
    layout->addWidget(buttons);

    // Enter in a field only finishes the field: no button acts on it.
    read_->setAutoDefault(false);
    write_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    // The runner reports into the status label and progress bar; its finished signal drives
    // ended().
    runner_ = new ServiceRunner(hub_, status_, progress_, this);
    connect(runner_, &ServiceRunner::finished, this, &CEmbeddedDlg::ended);
}

QString CEmbeddedDlg::statusText() const {
    return status_->text();
}

// loading_ is set across the whole reload, so the text handlers skip the changes it makes.
void CEmbeddedDlg::reload() {
    loading_ = true;
    const InfoBlockModel model(hub_.doc().image());
    for (const auto& [field, edit] : texts_) {
        edit->setText(QString::fromStdString(model.text(field)));
    }
    for (const FeatureBit& bit : enabledFeatureBits()) {
        features_.at(bit.control)->setChecked(model.feature(bit));
    }
    for (const FeatureBit& bit : presentFeatureBits()) {
        features_.at(bit.control)->setChecked(model.feature(bit));
    }
    for (const auto& [choice, list] : choices_) {
        list->setCurrentIndex(model.choice(choice));
    }
    dedicated_->setChecked(model.dedicatedSoftware());
    loading_ = false;
}

void CEmbeddedDlg::stored() {
    // Reloading shows what the model kept, not just what was typed.
    hub_.edited({ViewKind::Information});
    reload();
}

void CEmbeddedDlg::setBusy(bool busy) {
    // Cancel stays enabled so a running transfer can be stopped.
    read_->setEnabled(!busy);
    write_->setEnabled(!busy);
}

void CEmbeddedDlg::readFromRadio() {
    if (running()) {
        return;
    }
    // A fresh block is shared with the worker; ended() applies it to the image only after a
    // finished read.
    readBlock_ = std::make_shared<InfoBlock>();
    job_ = Job::Read;
    setBusy(true);
    status_->setText(hub_.text("IDS_PROMPT_READ"));
    if (!runner_->start(this, [out = readBlock_](link::Transport& t, ServiceBlock& b) {
            runInfoBlockRead(t, *out, b);
        })) {
        // When the runner refuses to start, the dialog returns to idle.
        setBusy(false);
        status_->clear();
        job_ = Job::None;
    }
}

void CEmbeddedDlg::writeToRadio() {
    if (running()) {
        return;
    }
    // Texts being typed count, as when their field loses the focus.
    for (const auto& [field, edit] : texts_) {
        // The model is rebuilt each pass over the same hub image, and each changed field marks
        // Information edited.
        InfoBlockModel model(hub_.doc().image());
        if (model.text(field) != edit->text().toStdString()) {
            model.setText(field, edit->text().toStdString());
            hub_.edited({ViewKind::Information});
        }
    }
    EmbeddedWrite chosen;
    chosen.firstPart = selections_.at(4052)->isChecked();
    chosen.lastPart = selections_.at(4053)->isChecked();
    auto pick = [](QCheckBox* box, QComboBox* list) {
        return box->isChecked() ? chosenPath(list) : std::filesystem::path();
    };
    EmbeddedFiles files =
        readEmbeddedFiles(chosen, pick(selections_.at(4054), voice_),
                          pick(selections_.at(4055), font_), pick(selections_.at(4056), picture_));
    if (files.error != EmbeddedFileError::None) {
        // A picture too large gets its own message; every other failure reads as a file read
        // error. Either one names the failing file.
        const QString key = files.error == EmbeddedFileError::PictureTooLarge
                                ? QStringLiteral("IDS_ERR_PICTURE_LARGE")
                                : QStringLiteral("IDS_ERR_FILE_READ");
        hub_.error(this, hub_.text(key.toUtf8().constData()) + QLatin1Char('\n') +
                             QString::fromStdString(files.failedFile.string()));
        return;
    }
    // Nothing chosen to write is refused before any transfer.
    if (files.write.empty()) {
        hub_.error(this, hub_.text("IDS_NoSelected"));
        return;
    }
    // The worker gets its own copies of the write and the info block, so edits made while it runs
    // do not reach it.
    auto write = std::make_shared<EmbeddedWrite>(std::move(files.write));
    auto info = std::make_shared<InfoBlock>(InfoBlockModel(hub_.doc().image()).block());
    job_ = Job::Write;
    setBusy(true);
    status_->setText(hub_.text("IDS_PROMPT_WRITE"));
    if (!runner_->start(this, [info, write](link::Transport& t, ServiceBlock& b) {
            runEmbeddedWrite(t, *info, *write, b);
        })) {
        setBusy(false);
        status_->clear();
        job_ = Job::None;
    }
}

void CEmbeddedDlg::ended() {
    setBusy(false);
    // job_ is cleared whatever the outcome.
    const Job job = std::exchange(job_, Job::None);
    // A close requested during the transfer ends the dialog without reporting the result.
    if (closing_) {
        QDialog::reject();
        return;
    }
    const ServiceBlock& block = *runner_->block();
    if (job == Job::Read && block.status() == link::status::kReadDone) {
        // The read block goes into a copy of the image, which replaceImage installs as untitled
        // and normalised before reload() shows it.
        CodeplugImage image = hub_.doc().image();
        InfoBlockModel(image).setBlock(*readBlock_);
        hub_.replaceImage(image);
        reload();
        progress_->setValue(link::kProgressRange);
        status_->setText(hub_.text("IDS_PROMPT_READSUCC"));
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_READ"),
                 hub_.text("IDS_PROMPT_READSUCC"), QMessageBox::Ok);
        return;
    }
    if (job == Job::Write && block.status() == link::status::kWriteDone) {
        progress_->setValue(link::kProgressRange);
        status_->setText(hub_.text("IDS_PROMPT_WRITESUCC"));
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_WRITE"),
                 hub_.text("IDS_PROMPT_WRITESUCC"), QMessageBox::Ok);
        return;
    }
    // Any other end, including a read or write that did not reach its done status, is reported as
    // the runner's failure text.
    const QString message = runner_->failureText();
    status_->setText(message);
    hub_.error(this, message);
}

// A first reject during a transfer only cancels it and disables the buttons. Further rejects are
// ignored until ended() closes the dialog.
void CEmbeddedDlg::reject() {
    if (closing_) {
        return;
    }
    if (running()) {
        closing_ = true;
        runner_->cancel();
        read_->setEnabled(false);
        write_->setEnabled(false);
        cancel_->setEnabled(false);
        return;
    }
    QDialog::reject();
}

}  // namespace dmrcps

/*
 * Shows and edits the codeplug's identity texts and its two frequency-band model choices through
 * an InformationModel over the hub's document and settings. reload() fills every control from the
 * model, converting radio-charset text to UTF-8. The serial number and the band lists write back
 * through onSerialEdited and onModelChosen, which report the edit to the hub. A new image, changed
 * factory permissions, an Information or all-views table change, and a language change all lead to
 * reload().
 */
#include "editors/information_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "image/text_encoding.h"
#include "widgets/view_support.h"

namespace dmrcps {
namespace {

QLabel* label(QWidget* parent, int id, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    setResourceId(l, id);
    return l;
}

QLineEdit* readOnlyField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    setReadOnlyLook(edit, true);
    return edit;
}

QString fromRadio(const std::string& text) {
    return QString::fromStdString(radioToUtf8(text));
}

// Rebuilds the list with its signals blocked; an entry index past the end selects nothing, so the
// box shows empty.
void fillModels(QComboBox* box, const std::vector<std::string>& names, int selected) {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& name : names) {
        box->addItem(QString::fromStdString(name));
    }
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

}  // namespace

CInformationView::CInformationView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.settings().settings()) {
    setObjectName(QStringLiteral("CInformationView"));
    auto* layout = new QVBoxLayout(this);

    auto* identity = new QGroupBox(QStringLiteral("Radio"), this);
    setResourceId(identity, kIdentityGroupId);
    auto* identityForm = new QFormLayout(identity);
    modelCode_ = readOnlyField(identity);
    serial_ = new QLineEdit(identity);
    serial_->setMaxLength(16);
    version_ = readOnlyField(identity);
    date_ = readOnlyField(identity);
    identityForm->addRow(label(identity, kModelCodeId, "Model code"), modelCode_);
    identityForm->addRow(label(identity, kSerialNumberId, "Serial number"), serial_);
    identityForm->addRow(label(identity, kVersionId, "Host version"), version_);
    identityForm->addRow(label(identity, kDateId, "Last programmed date"), date_);

    auto* bands = new QGroupBox(QStringLiteral("Frequency"), this);
    setResourceId(bands, kBandGroupId);
    auto* bandForm = new QFormLayout(bands);
    rangeA_ = new QComboBox(bands);
    rangeB_ = new QComboBox(bands);
    bandForm->addRow(label(bands, kRangeAId, "Frequency range A"), rangeA_);
    bandForm->addRow(label(bands, kRangeBId, "Frequency range B"), rangeB_);

    layout->addWidget(identity);
    layout->addWidget(bands);
    layout->addStretch();
    setMinimumWidth(460);

    connect(rangeA_, &QComboBox::activated, this, &CInformationView::onModelChosen);
    connect(rangeB_, &QComboBox::activated, this, &CInformationView::onModelChosen);
    connect(serial_, &QLineEdit::editingFinished, this, &CInformationView::onSerialEdited);
    connect(&hub_, &CDocHub::imageReplaced, this, &CInformationView::reload);
    connect(&hub_, &CDocHub::factoryPermissionsChanged, this, &CInformationView::reload);
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Information)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CInformationView::retext);
    // retext reloads, which fills the controls the first time.
    retext();
}

// The printout's rows are built by addFormRows from this view's form, given the hub's on and off
// texts.
PrintTable CInformationView::printTable() const {
    PrintTable table;
    table.title = hub_.resource(kFormId);
    table.headers = {hub_.text("IDS_PRINT_FIELD"), hub_.text("IDS_PRINT_VALUE")};
    addFormRows(this, table, hub_.text("IDS_PRINT_ON"), hub_.text("IDS_PRINT_OFF"));
    return table;
}

void CInformationView::retext() {
    applyLanguage(this, hub_.lang());
    reload();
}

void CInformationView::reload() {
    const InformationForm form = model_.load(hub_.serialPermission());
    modelCode_->setText(fromRadio(form.modelCode));
    {
        // Blocking keeps the stored number from emitting serial_'s signals as it is set.
        const QSignalBlocker blocker(serial_);
        serial_->setText(fromRadio(form.serialNumber));
    }
    // Editability follows the form's serialEditable on every reload, which
    // factoryPermissionsChanged also triggers.
    setReadOnlyLook(serial_, !form.serialEditable);
    version_->setText(fromRadio(form.firmwareVersion));
    date_->setText(fromRadio(form.lastProgrammed));
    fillModels(rangeA_, form.modelsU, form.modelU);
    fillModels(rangeB_, form.modelsV, form.modelV);
}

// Both ranges are read whichever box was activated, since the model takes the pair. Choosing the
// entries already shown does nothing; any other choice needs the user's Ok.
void CInformationView::onModelChosen() {
    const int u = rangeA_->currentIndex();
    const int v = rangeB_->currentIndex();
    if (!model_.isModelChange(u, v)) {
        return;
    }
    const auto answer =
        hub_.ask(this, QMessageBox::Warning, hub_.text("IDS_CONFIRM"),
                 hub_.text("IDS_CONFIRM_FREQ"), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) {
        reload();  // both lists back to the stored models
        return;
    }
    // After the change the document is marked edited and every view is told to reload, this one
    // included.
    model_.changeModel(u, v);
    hub_.edited();
    hub_.notifyTableChanged(CDocHub::kAllViews);
}

// Nothing is written while the field is read-only, or when its text in the radio's character set
// equals the stored serial number, so leaving an untouched field does not mark the document
// edited.
void CInformationView::onSerialEdited() {
    if (serial_->isReadOnly()) {
        return;
    }
    const std::string radio = utf8ToRadio(serial_->text().toStdString());
    // load(true) is used only to read the stored number, which the permission flag does not
    // affect.
    if (radio == model_.load(true).serialNumber) {
        return;
    }
    model_.setSerialNumber(radio);
    hub_.edited({ViewKind::Information});
}

}  // namespace dmrcps

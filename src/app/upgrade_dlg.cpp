/*
 * Drives the firmware upgrade dialog. load() reads a chosen .bin through loadFirmware and keeps
 * the result in firmware_. startUpgrade() copies it for the upgrade worker, and setClock() starts
 * a second runner that sets the radio's clock. Both ServiceRunners write to the same status label,
 * but only the upgrade runner moves the progress bar. Their finished signals reach upgradeEnded()
 * and clockEnded(), which restore the buttons and then report success or the runner's failure
 * text. They may instead finish a close that reject() put off by setting closing_ while a runner
 * was busy.
 */
#include "app/upgrade_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "link/transfer.h"
#include "service/clock.h"

namespace dmrcps {

using namespace service;

// Builds the widgets top to bottom: path row, progress bar, status label, button box.
// applyDialogLanguage runs only after every widget and its resource id exist. When that still
// leaves the window title empty, the update menu text stands in, with its '&' mnemonic marker
// removed.
CUpgradeDlg::CUpgradeDlg(CDocHub& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("CUpgradeDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("path"));
    path_->setReadOnly(true);
    path_->setMinimumWidth(420);
    setResourceId(path_, 7201);
    load_ = new QPushButton(hub_.text("IDS_LOAD"), this);
    load_->setObjectName(QStringLiteral("load"));
    setResourceId(load_, 7202);
    fileRow->addWidget(path_, 1);
    fileRow->addWidget(load_);
    layout->addLayout(fileRow);

    progress_ = new QProgressBar(this);
    // The range is link::kProgressRange, the same value upgradeEnded() sets on success to show a
    // full bar.
    progress_->setRange(0, link::kProgressRange);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    upgrade_ = buttons->addButton(hub_.text("IDS_UPGRADE"), QDialogButtonBox::ActionRole);
    upgrade_->setObjectName(QStringLiteral("upgrade"));
    setResourceId(upgrade_, 7205);
    clock_ = buttons->addButton(hub_.text("IDS_SET_CLOCK"), QDialogButtonBox::ActionRole);
    clock_->setObjectName(QStringLiteral("clock"));
    setResourceId(clock_, 1890);
    close_ = buttons->addButton(hub_.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The clock runner gets no progress bar (nullptr), so only an upgrade moves it; both runners
    // share the status label.
    upgradeRunner_ = new ServiceRunner(hub_, status_, progress_, this);
    clockRunner_ = new ServiceRunner(hub_, status_, nullptr, this);
    connect(upgradeRunner_, &ServiceRunner::finished, this, &CUpgradeDlg::upgradeEnded);
    connect(clockRunner_, &ServiceRunner::finished, this, &CUpgradeDlg::clockEnded);
    connect(load_, &QPushButton::clicked, this, &CUpgradeDlg::load);
    connect(upgrade_, &QPushButton::clicked, this, &CUpgradeDlg::startUpgrade);
    connect(clock_, &QPushButton::clicked, this, &CUpgradeDlg::setClock);
    connect(close_, &QPushButton::clicked, this, &CUpgradeDlg::reject);
    // Upgrade stays disabled until load() has read a firmware file.
    upgrade_->setEnabled(false);

    // The default chooser is an open dialog filtered to .bin files; setFileChooser replaces it,
    // and an empty string means nothing was chosen.
    chooser_ = [this] {
        return QFileDialog::getOpenFileName(this, hub_.text("IDS_UPGRADE"), QString(),
                                            QStringLiteral("BIN File(*.bin)"));
    };
    applyDialogLanguage(this, kDialogId, hub_.lang());
    if (windowTitle().isEmpty()) {
        setWindowTitle(hub_.text("MENU_PROGRAM_Update").remove(QLatin1Char('&')));
    }
}

CUpgradeDlg::~CUpgradeDlg() = default;

void CUpgradeDlg::setTransportFactory(ServiceTransportFactory factory) {
    // Both runners take the same factory: the first gets a copy, so moving it into the second is
    // still valid.
    upgradeRunner_->setTransportFactory(factory);
    clockRunner_->setTransportFactory(std::move(factory));
}

bool CUpgradeDlg::running() const {
    // startUpgrade() and reject() test this, so an upgrade cannot start while a clock set is
    // running, and a close waits for either one.
    return upgradeRunner_->running() || clockRunner_->running();
}

QString CUpgradeDlg::statusText() const {
    return status_->text();
}

int CUpgradeDlg::progressValue() const {
    return progress_->value();
}

void CUpgradeDlg::load() {
    // The firmware cannot change while an upgrade is sending, but loading is allowed during a
    // clock set.
    if (upgradeRunner_->running()) {
        return;
    }
    // A cancelled or refused choice leaves no firmware selected.
    firmware_.reset();
    path_->clear();
    upgrade_->setEnabled(false);
    const QString chosen = chooser_();
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path path = chosen.toStdString();
    // On failure, loaded.firmware is empty and loaded.error tells which key and description to
    // show.
    FirmwareLoad loaded = loadFirmware(path, &hub_.settings().settings());
    if (!loaded.firmware) {
        // Errors about the companion settings file (missing, no key, bad key) concern the file
        // beside the firmware, so the message gives the path from companionPath instead of the
        // chosen file's path.
        const bool aboutCompanion = loaded.error == FirmwareError::NoCompanion ||
                                    loaded.error == FirmwareError::NoKey ||
                                    loaded.error == FirmwareError::BadKey;
        const std::string_view key = firmwareErrorKey(loaded.error);
        QString message = hub_.text(std::string(key).c_str());
        // When the language file has no text for the error's key, the built-in description is
        // shown instead.
        if (message.isEmpty()) {
            message = QString::fromUtf8(firmwareErrorDescription(loaded.error).data());
        }
        const QString where =
            QString::fromStdString((aboutCompanion ? companionPath(path) : path).string());
        hub_.ask(this, QMessageBox::Information, hub_.title(), message + QLatin1Char('\n') + where,
                 QMessageBox::Ok);
        return;
    }
    firmware_ = std::move(loaded.firmware);
    path_->setText(chosen);
    status_->clear();
    progress_->setValue(0);
    upgrade_->setEnabled(true);
}

void CUpgradeDlg::startUpgrade() {
    // Does nothing without a loaded firmware, or while either runner is busy.
    if (!firmware_ || running()) {
        return;
    }
    // The worker captures a shared pointer to a copy, so it never reads firmware_ itself; the
    // capture keeps the copy alive for as long as the worker's function exists.
    sending_ = std::make_shared<const Firmware>(*firmware_);
    upgrade_->setEnabled(false);
    load_->setEnabled(false);
    status_->setText(hub_.text("IDS_PROMPT_WRITE"));
    if (!upgradeRunner_->start(this, [fw = sending_](link::Transport& t, ServiceBlock& b) {
            runUpgrade(t, *fw, b);
        })) {
        // When start() refuses, the buttons and status go back to their state before the click.
        upgrade_->setEnabled(true);
        load_->setEnabled(true);
        status_->clear();
    }
}

void CUpgradeDlg::upgradeEnded() {
    load_->setEnabled(true);
    // Upgrade is re-enabled only if a firmware is still loaded.
    upgrade_->setEnabled(firmware_.has_value());
    // When reject() put off a close, the dialog now closes without showing any result.
    if (closing_) {
        QDialog::reject();
        return;
    }
    const ServiceBlock& block = *upgradeRunner_->block();
    // Only kWriteDone counts as success. Any other status shows the runner's failure text both in
    // the label and in an error box.
    if (block.status() == link::status::kWriteDone) {
        status_->setText(hub_.text("IDS_PROMPT_WRITESUCC"));
        progress_->setValue(link::kProgressRange);
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_WRITE"),
                 hub_.text("IDS_PROMPT_WRITESUCC"), QMessageBox::Ok);
        return;
    }
    const QString message = upgradeRunner_->failureText();
    status_->setText(message);
    hub_.error(this, message);
}

void CUpgradeDlg::setClock() {
    // Only a running clock set is checked here; a running upgrade is left for start() to refuse.
    if (clockRunner_->running()) {
        return;
    }
    // While an upgrade runs the link is taken: the runner says so.
    clock_->setEnabled(false);
    status_->setText(hub_.text("IDS_SETTING_CLOCK"));
    // Each busy cursor set here is restored exactly once: below when start() refuses, otherwise in
    // clockEnded().
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (!clockRunner_->start(
            this, [](link::Transport& t, ServiceBlock& b) { runSetClock(t, std::nullopt, b); })) {
        QApplication::restoreOverrideCursor();
        clock_->setEnabled(true);
        // Clearing the status is skipped during an upgrade, so the upgrade's own status text is
        // not wiped.
        if (!upgradeRunner_->running()) {
            status_->clear();
        }
    }
}

void CUpgradeDlg::clockEnded() {
    // The cursor is restored before the closing_ check, so setClock()'s override is balanced even
    // when the dialog is closing.
    QApplication::restoreOverrideCursor();
    clock_->setEnabled(true);
    if (closing_) {
        QDialog::reject();
        return;
    }
    if (clockRunner_->block()->status() == link::status::kWriteDone) {
        status_->setText(hub_.text("IDS_PROMPT_WRITESUCC"));
        hub_.ask(this, QMessageBox::Information, hub_.text("IDS_PROMPT_WRITE"),
                 hub_.text("IDS_PROMPT_WRITESUCC"), QMessageBox::Ok);
        return;
    }
    const QString message = clockRunner_->failureText();
    status_->setText(message);
    hub_.error(this, message);
}

void CUpgradeDlg::reject() {
    // Handles both Cancel and the window's close request. A repeat request while a delayed close
    // is pending is ignored.
    if (closing_) {
        return;
    }
    if (running()) {
        // Each worker stops after its current packet; the window closes once
        // they have ended and stays responsive meanwhile.
        closing_ = true;
        upgradeRunner_->cancel();
        clockRunner_->cancel();
        // Every button is disabled, so nothing new can start while the close waits for the ended
        // handlers to call QDialog::reject().
        load_->setEnabled(false);
        upgrade_->setEnabled(false);
        clock_->setEnabled(false);
        close_->setEnabled(false);
        return;
    }
    QDialog::reject();
}

}  // namespace dmrcps

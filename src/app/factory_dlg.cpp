/*
 * Asks for the factory access code and lets the user choose whether the serial number and the MAC
 * address may be written. The form starts from the hub's current permissions and receives every
 * edit. Each change to the code field updates the form and calls refresh, which copies the form's
 * permissions into the two boxes and enables the boxes and OK only while the form is unlocked.
 * accept checks the form again before handing the two flags to the hub.
 */
#include "app/factory_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/password_dlg.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {

CFactoryDlg::CFactoryDlg(CDocHub& hub, QWidget* parent)
    : QDialog(parent),
      hub_(hub),
      form_(service::FactoryPermissions{hub.serialPermission(), hub.macPermission()}) {
    setObjectName(QStringLiteral("CFactoryDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(hub_.text("IDS_ACCESS_CODE"), this);
    setResourceId(label, 1590);
    layout->addWidget(label);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setEchoMode(QLineEdit::Password);
    // The field takes at most 8 characters, and only those the validator lets through, before
    // anything reaches the form.
    code_->setMaxLength(8);
    code_->setValidator(new PasswordValidator(code_));
    label->setBuddy(code_);
    layout->addWidget(code_);
    serial_ = new QCheckBox(QStringLiteral("Write Serial Number"), this);
    serial_->setObjectName(QStringLiteral("serial"));
    setResourceId(serial_, 1592);
    mac_ = new QCheckBox(QStringLiteral("Write MAC Address"), this);
    mac_->setObjectName(QStringLiteral("mac"));
    setResourceId(mac_, 1593);
    layout->addWidget(serial_);
    layout->addWidget(mac_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(hub_.text("IDS_CANCEL"));
    setResourceId(ok_, 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFactoryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFactoryDlg::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every keystroke re-evaluates the code, so the boxes unlock as soon as the typed code is
    // accepted and lock again when it stops matching.
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_.setCode(text.toStdString());
        refresh();
    });
    // The box handlers skip refresh because a click has already set the box to the value the form
    // now holds.
    connect(serial_, &QCheckBox::clicked, this, [this](bool on) { form_.setSerialNumber(on); });
    connect(mac_, &QCheckBox::clicked, this, [this](bool on) { form_.setMacAddress(on); });
    // This runs after every control has its resource id so the language tables can find them. The
    // fixed title is used only when the tables supply none.
    applyDialogLanguage(this, kDialogId, hub_.lang());
    if (windowTitle().isEmpty()) {
        setWindowTitle(hub_.text("MENU_FACTORY"));
    }
    refresh();
}

// setChecked does not emit clicked, so copying the form's state back into the boxes cannot loop
// through the handlers above.
void CFactoryDlg::refresh() {
    const service::FactoryPermissions p = form_.permissions();
    serial_->setChecked(p.serialNumber);
    mac_->setChecked(p.macAddress);
    serial_->setEnabled(form_.unlocked());
    mac_->setEnabled(form_.unlocked());
    ok_->setEnabled(form_.unlocked());
}

// The unlock check is repeated here so that accept cannot grant permissions while the code is
// wrong, even though OK is disabled then.
void CFactoryDlg::accept() {
    if (!form_.unlocked()) {
        return;
    }
    const service::FactoryPermissions p = form_.permissions();
    hub_.setFactoryPermissions(p.serialNumber, p.macAddress);
    QDialog::accept();
}

}  // namespace dmrcps

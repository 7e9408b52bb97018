/*
 * Password prompts that share one layout: a label, a masked line edit whose validator filters what
 * is typed, and OK/Cancel buttons. The base class's accept() closes the dialog only when the
 * virtual accepted() approves the typed text. The confirm prompt and the access-code prompt check
 * the text with the link rules. On a refusal they warn through the hub and reselect the text so it
 * can be typed again. Captions and labels come from the hub's texts, and a non-empty resource
 * caption for the dialog id is preferred.
 */
#include "app/password_dlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {

// Never returns Invalid: text the link rules accept passes unchanged, and any other text is
// replaced by its filtered form, so the edit cannot keep rejected characters.
QValidator::State PasswordValidator::validate(QString& input, int& pos) const {
    const std::string typed = input.toStdString();
    if (link::isPasswordInput(typed)) {
        return Acceptable;
    }
    // Keep the cursor behind the same kept digit it was behind.
    const QString before = input.left(pos);
    const std::string keptBefore = link::filterPasswordInput(before.toStdString());
    const std::string kept = link::filterPasswordInput(typed);
    input = QString::fromStdString(kept);
    // The cursor moves to the count of kept characters that stood before it. For example, if the
    // filter drops one of the three characters left of position 3, pos becomes 2. The min keeps it
    // within the filtered text.
    pos = static_cast<int>(std::min(keptBefore.size(), kept.size()));
    return Acceptable;
}

CPasswordPromptBase::CPasswordPromptBase(CDocHub& hub, int dialogId, int editId,
                                         const char* captionKey, const char* labelKey,
                                         QWidget* parent)
    : QDialog(parent), hub_(hub) {
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(hub_.text(labelKey), this);
    label_->setWordWrap(true);
    layout->addWidget(label_);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit%1").arg(editId));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setValidator(new PasswordValidator(edit_));
    edit_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    edit_->setMinimumWidth(260);
    layout->addWidget(edit_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons_->button(QDialogButtonBox::Cancel);
    cancel->setText(hub_.text("IDS_CANCEL"));
    setResourceId(ok, 1);
    setResourceId(cancel, 2);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QString caption = hub_.resource(dialogId);
    // An empty resource caption falls back to the text of the caption key.
    setWindowTitle(caption.isEmpty() ? hub_.text(captionKey) : caption);
    // Runs after every child widget above exists, so the language is applied to all of them.
    applyLanguage(this, hub_.lang());
    edit_->setFocus();
}

QString CPasswordPromptBase::password() const {
    return edit_->text();
}

// Both the OK button and Enter reach this override through the accepted signal, and the dialog
// stays open unless accepted() approves the text.
void CPasswordPromptBase::accept() {
    if (accepted(edit_->text())) {
        QDialog::accept();
    }
}

// The dialog stays open. Selecting all the text lets the next keystroke replace the refused entry.
void CPasswordPromptBase::refuse() {
    hub_.ask(this, QMessageBox::Warning, hub_.title(), hub_.text("IDS_ConfirmPasswordErr"),
             QMessageBox::Ok);
    edit_->selectAll();
    edit_->setFocus();
}

CInputPasswordDlg::CInputPasswordDlg(CDocHub& hub, QWidget* parent)
    : CPasswordPromptBase(hub, kDialogId, kEditId, "IDS_INPUT_PASSWORD_TITLE", "IDS_INPUT_PASSWORD",
                          parent) {
    setObjectName(QStringLiteral("CInputPasswordDlg"));
}

CPasswordAffirmDlg::CPasswordAffirmDlg(CDocHub& hub, QString expected, QWidget* parent)
    : CPasswordPromptBase(hub, kDialogId, kEditId, "IDS_AFFIRM_PASSWORD_TITLE",
                          "IDS_AFFIRM_PASSWORD", parent),
      expected_(std::move(expected)) {
    setObjectName(QStringLiteral("CPasswordAffirmDlg"));
}

bool CPasswordAffirmDlg::accepted(const QString& typed) {
    // Compares the expected password given at construction with the typed one.
    if (link::passwordConfirmed(expected_.toStdString(), typed.toStdString())) {
        return true;
    }
    refuse();
    return false;
}

CPasswordDlg::CPasswordDlg(CDocHub& hub, link::AccessCode mode, QWidget* parent)
    : CPasswordPromptBase(hub, kDialogId, kEditId, "IDS_ACCESS_CODE_TITLE", "IDS_ACCESS_CODE",
                          parent),
      mode_(mode) {
    setObjectName(QStringLiteral("CPasswordDlg"));
}

bool CPasswordDlg::accepted(const QString& typed) {
    // The access-code mode chosen at construction decides which codes pass.
    if (link::accessCodeAccepted(mode_, typed.toStdString())) {
        return true;
    }
    refuse();
    return false;
}

}  // namespace dmrcps

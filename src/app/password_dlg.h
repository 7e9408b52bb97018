#pragma once

#include <QDialog>
#include <QValidator>

#include "link/passwords.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace dmrcps {

class CDocHub;

// What a password field keeps of typed or pasted text: its digits, the first
// 8 of them. Other keys are swallowed instead of refused, so a paste of
// "1234-5678" becomes "12345678".
class PasswordValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The common shape of the three password dialogs: a line of text, one masked
// field of at most 8 digits, OK and Cancel. OK closes only when accepted()
// agrees with what was typed.
class CPasswordPromptBase : public QDialog {
    Q_OBJECT
public:
    QString password() const;
    QLineEdit* edit() const { return edit_; }
    QLabel* label() const { return label_; }
    QDialogButtonBox* buttons() const { return buttons_; }

public slots:
    void accept() override;

protected:
    // dialogId and editId are the dialog's and the field's identifiers; the
    // caption is the "Resource" text of dialogId, or the text of
    // captionKey when the language file has none.
    CPasswordPromptBase(CDocHub& hub, int dialogId, int editId, const char* captionKey,
                        const char* labelKey, QWidget* parent);
    // Whether OK may close the dialog; shows its own message when not.
    virtual bool accepted(const QString& typed) = 0;
    // The message for a wrong password; the dialog stays open.
    void refuse();

    CDocHub& hub_;

private:
    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Asked while a transfer waits: the radio's read or write password. A
// refused password brings a fresh, empty prompt.
class CInputPasswordDlg : public CPasswordPromptBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 234;
    static constexpr int kEditId = 1541;
    explicit CInputPasswordDlg(CDocHub& hub, QWidget* parent = nullptr);

protected:
    bool accepted(const QString&) override { return true; }
};

// A new password is taken only when typed a second time exactly.
class CPasswordAffirmDlg : public CPasswordPromptBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 235;
    static constexpr int kEditId = 1551;
    CPasswordAffirmDlg(CDocHub& hub, QString expected, QWidget* parent = nullptr);
    const QString& expected() const { return expected_; }

protected:
    bool accepted(const QString& typed) override;

private:
    QString expected_;
};

// The gate of a service tool: its fixed access code.
class CPasswordDlg : public CPasswordPromptBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 274;
    static constexpr int kEditId = 1891;
    CPasswordDlg(CDocHub& hub, link::AccessCode mode, QWidget* parent = nullptr);
    link::AccessCode mode() const { return mode_; }

protected:
    bool accepted(const QString& typed) override;

private:
    link::AccessCode mode_;
};

}  // namespace dmrcps

#pragma once

#include <QDialog>

#include "service/factory.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace dmrcps {

class CDocHub;

// Grants the factory permissions (writing the serial number and the MAC
// address) for the rest of the run, once the factory access code has been
// typed. OK hands the boxes' states to the hub; Cancel changes nothing.
class CFactoryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 251;

    explicit CFactoryDlg(CDocHub& hub, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return code_; }
    QCheckBox* serialBox() const { return serial_; }
    QCheckBox* macBox() const { return mac_; }
    QPushButton* okButton() const { return ok_; }

public slots:
    void accept() override;

private:
    void refresh();

    CDocHub& hub_;
    service::FactoryForm form_;
    QLineEdit* code_ = nullptr;
    QCheckBox* serial_ = nullptr;
    QCheckBox* mac_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace dmrcps

#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "app/service_runner.h"
#include "service/embedded.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dmrcps {

class CDocHub;

// The radio information block and the embedded data files. Every field
// stores into the document at once (texts when they lose the focus); Read
// brings the block from the radio into the document, Write sends the chosen
// parts and files. Both run on a worker while the window shows progress.
class CEmbeddedDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 252;

    explicit CEmbeddedDlg(CDocHub& hub, QWidget* parent = nullptr);
    ~CEmbeddedDlg() override;

    void setTransportFactory(ServiceTransportFactory factory) {
        runner_->setTransportFactory(std::move(factory));
    }

    void readFromRadio();
    void writeToRadio();
    // Reloads every control from the document.
    void reload();

    bool running() const { return runner_->running(); }
    QString statusText() const;
    QLineEdit* textField(service::InfoText field) const { return texts_.at(field); }
    QCheckBox* featureBox(int control) const { return features_.at(control); }
    QComboBox* choiceList(service::InfoChoice choice) const { return choices_.at(choice); }
    QCheckBox* dedicatedBox() const { return dedicated_; }
    QCheckBox* selectionBox(int control) const { return selections_.at(control); }
    QComboBox* voiceList() const { return voice_; }
    QComboBox* fontList() const { return font_; }
    QComboBox* pictureList() const { return picture_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* writeButton() const { return write_; }

public slots:
    void reject() override;

private:
    enum class Job { None, Read, Write };
    void build();
    void stored();
    void ended();
    void setBusy(bool busy);

    CDocHub& hub_;
    std::map<service::InfoText, QLineEdit*> texts_;
    std::map<int, QCheckBox*> features_;
    std::map<service::InfoChoice, QComboBox*> choices_;
    std::map<int, QCheckBox*> selections_;
    QCheckBox* dedicated_ = nullptr;
    QComboBox* voice_ = nullptr;
    QComboBox* font_ = nullptr;
    QComboBox* picture_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ServiceRunner* runner_ = nullptr;
    Job job_ = Job::None;
    bool closing_ = false;
    bool loading_ = false;
    std::shared_ptr<service::InfoBlock> readBlock_;
};

}  // namespace dmrcps

#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "app/service_runner.h"
#include "service/alignment.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace dmrcps {

class CDocHub;

// The alignment page of the document: every field stores into the document
// when it changes (texts when they lose the focus), and Read or Write moves
// the page alone from or to the radio on a worker. The include-alignment box
// decides whether an ordinary write sends the page too.
class CTestDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 253;
    // Labels carry the identifier of their field plus this.
    static constexpr int kLabelOffset = 10000;

    explicit CTestDlg(CDocHub& hub, QWidget* parent = nullptr);
    ~CTestDlg() override;

    void setTransportFactory(ServiceTransportFactory factory) {
        runner_->setTransportFactory(std::move(factory));
    }

    void readFromRadio();
    void writeToRadio();
    // Save: takes every field into the document and closes.
    void save();
    void reload();

    bool running() const { return runner_->running(); }
    QString statusText() const;
    QString versionText() const;
    QLineEdit* textField(int control) const { return texts_.at(control); }
    QComboBox* listField(int control) const { return lists_.at(control); }
    QCheckBox* includeAlignmentBox() const { return include_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* writeButton() const { return write_; }

public slots:
    void reject() override;

private:
    enum class Job { None, Read, Write };
    void build();
    void storeText(const service::AlignmentText& field, QLineEdit* edit, bool quiet);
    void takeTexts();
    void ended();
    void setBusy(bool busy);

    CDocHub& hub_;
    std::map<int, QLineEdit*> texts_;
    std::map<int, QComboBox*> lists_;
    QSpinBox* internalGain_ = nullptr;
    QComboBox* externalGain_ = nullptr;
    QLabel* version_ = nullptr;
    QCheckBox* include_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ServiceRunner* runner_ = nullptr;
    Job job_ = Job::None;
    bool closing_ = false;
    bool loading_ = false;
    std::shared_ptr<service::AlignmentRead> readResult_;
    std::shared_ptr<std::string> versionResult_;
};

}  // namespace dmrcps

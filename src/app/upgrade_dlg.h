#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "app/service_runner.h"
#include "service/upgrade.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dmrcps {

class CDocHub;

// Firmware upgrade and the radio's clock. Load picks a firmware file (its
// settings file beside it names the model); Upgrade sends it on a worker
// while the window shows progress; Clock sets the radio's clock from the
// computer's local time, also on a worker. Only one of them uses the link at
// a time. Closing while the worker runs cancels it after its current packet;
// the window closes once the worker has ended.
class CUpgradeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 272;

    explicit CUpgradeDlg(CDocHub& hub, QWidget* parent = nullptr);
    ~CUpgradeDlg() override;

    void setTransportFactory(ServiceTransportFactory factory);
    // Asks for the firmware file; tests answer it. Empty when cancelled.
    void setFileChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }

    void load();
    void startUpgrade();
    void setClock();

    const service::Firmware* firmware() const { return firmware_ ? &*firmware_ : nullptr; }
    bool running() const;
    QString statusText() const;
    int progressValue() const;
    QLineEdit* pathField() const { return path_; }
    QPushButton* upgradeButton() const { return upgrade_; }
    QPushButton* clockButton() const { return clock_; }
    QPushButton* closeButton() const { return close_; }
    QProgressBar* progressBar() const { return progress_; }

public slots:
    void reject() override;

private:
    void upgradeEnded();
    void clockEnded();

    CDocHub& hub_;
    QLineEdit* path_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* upgrade_ = nullptr;
    QPushButton* clock_ = nullptr;
    QPushButton* close_ = nullptr;
    std::function<QString()> chooser_;
    std::optional<service::Firmware> firmware_;
    std::shared_ptr<const service::Firmware> sending_;
    bool closing_ = false;
    ServiceRunner* upgradeRunner_ = nullptr;
    ServiceRunner* clockRunner_ = nullptr;
};

}  // namespace dmrcps

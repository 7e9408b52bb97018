#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "app/service_runner.h"
#include "service/alignment.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dmrcps {

class CDocHub;

// Adjusts one test item of a radio in test mode at a time, live. Every action
// (read on connect or a change of item, one step up or down, store) runs on a
// worker: the window shows a busy state and stays responsive. Item 42 can only
// be read.
class CTest2Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 273;

    explicit CTest2Dlg(CDocHub& hub, QWidget* parent = nullptr);
    ~CTest2Dlg() override;

    void setTransportFactory(ServiceTransportFactory factory) {
        runner_->setTransportFactory(std::move(factory));
    }
    // The radio settles after each action; tests shorten it.
    void setSettle(std::optional<link::Millis> settle) { settle_ = settle; }

    void connectRadio();
    void increase();
    void decrease();
    void store();

    bool running() const { return runner_->running(); }
    // The selected radio item (list position + 1).
    std::uint8_t item() const;
    std::optional<unsigned> value() const { return value_; }
    QString valueText() const;
    QString statusText() const;
    QComboBox* itemList() const { return items_; }
    QPushButton* increaseButton() const { return increase_; }
    QPushButton* decreaseButton() const { return decrease_; }
    QPushButton* storeButton() const { return store_; }

public slots:
    void reject() override;

private:
    void run(service::TestItemRequest request);
    void ended();
    void refreshButtons();

    CDocHub& hub_;
    QComboBox* items_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* increase_ = nullptr;
    QPushButton* decrease_ = nullptr;
    QPushButton* store_ = nullptr;
    QPushButton* close_ = nullptr;
    ServiceRunner* runner_ = nullptr;
    std::optional<link::Millis> settle_;
    std::optional<unsigned> value_;
    std::shared_ptr<unsigned> result_;
    service::TestItemRequest pending_;
    bool closing_ = false;
};

}  // namespace dmrcps

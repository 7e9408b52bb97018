#pragma once

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "link/fleet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;

// Program > Write to several radios: the open codeplug to every radio of the
// table at once, each radio with the radio ID (and the IP address rebuilt
// from it) and the alias of its row. The table lists the connected radios
// (Detect), links typed by hand (Insert) or rows loaded from a list (CSV:
// radio, ID, alias; the radio a serial number, a link or a row number of the
// table). Each radio has a progress bar; the log (time, radio, serial, ID,
// result, reason) is shown when every radio has ended and can be saved as
// CSV. Cancel stops every radio; closing the dialog while radios run
// cancels them and closes once they have ended.
class CFleetDlg : public QDialog {
    Q_OBJECT
public:
    enum Column { kColRadio, kColSerial, kColId, kColAlias, kColProgress, kColResult, kColumns };
    static constexpr int kPollMs = 50;

    // Finds the radios to list; `stop` asks it to end early.
    using RadioSource =
        std::function<std::vector<link::ProbedRadio>(const std::function<bool()>& stop)>;

    explicit CFleetDlg(CDocHub& hub, QWidget* parent = nullptr);
    ~CFleetDlg() override;

    // Where Detect looks; by default every radio on USB and the radio of the
    // connection setting when that is a TCP link.
    void setRadioSource(RadioSource source) { source_ = std::move(source); }
    // The date the radios' copies are stamped with; tests fix it.
    void setToday(std::function<std::chrono::year_month_day()> today) { today_ = std::move(today); }

    // Lists the radios the source finds (on a worker; the table fills when it
    // ends). Rows already typed for a radio keep their ID and alias.
    void detect();
    bool detecting() const { return detection_.valid(); }
    // A row for a radio reached over `link` (checked; false with a message
    // when it is not a link).
    bool addRadio(const QString& link, const QString& serial = {});
    // Fills the ID and alias cells from a list file; false with a message
    // when the file cannot be used (the table then stays as it was).
    bool loadList(const QString& path);
    // Checks the table and starts every radio; false with a message when a
    // row cannot be used (nothing is started).
    bool start();
    bool running() const { return fleet_ != nullptr && timer_.isActive(); }
    // Saves the log of the last run as CSV; false with a message.
    bool saveLog(const QString& path);

    QTableWidget* table() const { return table_; }
    QProgressBar* progressBar(int row) const;
    QCheckBox* verifyBox() const { return verify_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveLogButton() const { return saveLog_; }
    QPlainTextEdit* logView() const { return logView_; }
    QLabel* summary() const { return summary_; }
    // The log of the last run, as the view shows it.
    const std::vector<link::FleetLogRow>& log() const { return log_; }

public slots:
    void reject() override;

protected:
    // Insert adds a link, Delete removes the selected rows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void poll();
    void finishRun();
    void finishDetection();
    void askLink();
    void removeSelected();
    void chooseList();
    void chooseLogFile();
    void setEditing(bool on);
    int appendRow(const QString& link, const QString& serial);
    QString cellText(int row, int column) const;
    QString phaseText(link::FleetPhase phase) const;
    QString reasonText(const link::FleetOutcome& outcome) const;
    QString failureText(const link::FleetOutcome& outcome) const;
    QString faultText(const link::FleetListFault& fault) const;
    QString statusText(int code) const;

    CDocHub& hub_;
    QTableWidget* table_ = nullptr;
    QPushButton* detect_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* load_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* saveLog_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer timer_;
    RadioSource source_;
    std::function<std::chrono::year_month_day()> today_;
    std::vector<link::FleetLogRow> log_;
    std::vector<int> runRows_;  // the table row of each radio of the run
    bool closeWhenDone_ = false;
    std::shared_ptr<std::atomic<bool>> stopDetection_;
    std::future<std::vector<link::ProbedRadio>> detection_;
    // Last: destroyed first, so every worker has ended before the rest goes.
    std::unique_ptr<link::FleetRun> fleet_;
};

}  // namespace dmrcps

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "service/service_job.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace dmrcps {

class CDocHub;

// Makes the link of a service procedure; nothing, with the reason, when it
// cannot.
using ServiceTransportFactory = std::function<std::unique_ptr<link::Transport>(QString* error)>;

// Runs one service procedure at a time on its worker and watches it every
// 20 ms for a dialog: progress into the bar and the status text while it
// runs, then `finished` once the worker has ended. The dialog stays
// responsive throughout; a cancel takes effect after the current packet.
class ServiceRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 20;

    ServiceRunner(CDocHub& hub, QLabel* status, QProgressBar* progress, QObject* parent);
    ~ServiceRunner() override;

    void setTransportFactory(ServiceTransportFactory factory) { factory_ = std::move(factory); }

    // Starts `procedure`; false (with a message shown over `window`) when the
    // link setting is unusable or another procedure holds the link.
    bool start(QWidget* window, service::ServiceJob::Procedure procedure);
    bool running() const { return job_ && !reported_; }
    void cancel();
    // The block of the running or last job; null before the first.
    const service::ServiceBlock* block() const { return job_ ? &job_->block() : nullptr; }

    // The message of a failed or cancelled job: the outcome, the step that
    // failed and what the link said.
    QString failureText() const;

signals:
    // The worker has ended (done, failed or cancelled).
    void finished();

private:
    void poll();

    CDocHub& hub_;
    QLabel* status_;
    QProgressBar* progress_;
    QTimer timer_;
    ServiceTransportFactory factory_;
    bool reported_ = false;
    std::unique_ptr<service::ServiceJob> job_;
};

}  // namespace dmrcps

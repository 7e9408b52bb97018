/*
 * Runs one service procedure at a time on a worker and watches it from the GUI thread. start makes
 * the link, either through the injected factory or from the hub's connection setting, then builds
 * and starts the job. A 20 ms timer drives poll, which copies progress into the optional label and
 * bar and, once the worker has finished, joins it and emits finished. reported_ is shared by start
 * and poll: while it is false the job counts as running, and a new start is refused.
 */
#include "app/service_runner.h"

#include <QLabel>
#include <QProgressBar>

#include "app/connection_dlg.h"
#include "hub/doc_hub.h"
#include "link/transfer.h"

namespace dmrcps {

using namespace service;

ServiceRunner::ServiceRunner(CDocHub& hub, QLabel* status, QProgressBar* progress, QObject* parent)
    : QObject(parent), hub_(hub), status_(status), progress_(progress) {
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ServiceRunner::poll);
}

ServiceRunner::~ServiceRunner() {
    timer_.stop();
}

bool ServiceRunner::start(QWidget* window, ServiceJob::Procedure procedure) {
    if (running()) {
        return false;
    }
    QString reason;
    std::unique_ptr<link::Transport> transport =
        factory_ ? factory_(&reason) : transportForLink(hub_.link(), &reason);
    if (!transport) {
        hub_.error(window, hub_.text("IDS_ERR_CONN_SETTING") + QLatin1Char('\n') + reason);
        return false;
    }
    // Replacing job_ drops the previous job, which running() has already shown to be reported:
    // either joined in poll or never started.
    job_ = std::make_unique<ServiceJob>(std::move(transport), std::move(procedure));
    reported_ = false;
    if (!job_->start()) {
        // Marked as reported so that running() is false at once and a later start is allowed.
        reported_ = true;
        hub_.error(window, failureText());
        return false;
    }
    if (progress_ != nullptr) {
        progress_->setValue(0);
    }
    timer_.start();
    return true;
}

void ServiceRunner::cancel() {
    if (running()) {
        // Only a request: the timer keeps polling, and finished is still emitted once the worker
        // has ended.
        job_->block().requestCancel();
        if (status_ != nullptr) {
            status_->setText(hub_.text("IDS_CANCELLING"));
        }
    }
}

QString ServiceRunner::failureText() const {
    if (!job_) {
        return {};
    }
    const ServiceBlock& block = job_->block();
    auto text = [this](std::string_view key, std::string_view fallback) {
        const QString t = key.empty() ? QString() : hub_.text(std::string(key).c_str());
        return t.isEmpty() ? QString::fromUtf8(fallback.data(), static_cast<int>(fallback.size()))
                           : t;
    };
    // A cancel takes precedence over whatever status the block was left with.
    if (block.cancelled()) {
        return text("IDS_SERVICE_CANCELLED",
                    "Cancelled after the current packet; what was sent stays in the radio.");
    }
    QString message =
        text(link::statusKey(block.status()), link::statusDescription(block.status()));
    if (const auto step = block.failedStep()) {
        const QString stepText = text(stepKey(*step), stepDescription(*step));
        // When the status has no text, the failed step stands alone instead of following an empty
        // line.
        message = message.isEmpty() ? stepText : message + QLatin1Char('\n') + stepText;
        if (const std::string detail = block.failureDetail(); !detail.empty()) {
            message += QStringLiteral(" (") + QString::fromStdString(detail) + QLatin1Char(')');
        }
    }
    // The link's last error is read only after the worker has ended, when the worker no longer
    // uses the link.
    if (job_->finished()) {
        if (const std::string detail = job_->transport().lastError(); !detail.empty()) {
            message += QStringLiteral("\n(") + QString::fromStdString(detail) + QLatin1Char(')');
        }
    }
    return message;
}

void ServiceRunner::poll() {
    if (!job_) {
        timer_.stop();
        return;
    }
    const ServiceBlock& block = job_->block();
    const int code = block.status();
    // Once cancel is asked, progress stops updating, so the "cancelling" text set by cancel stays
    // visible.
    if ((code == link::status::kReading || code == link::status::kWriting) &&
        !block.cancelRequested()) {
        if (status_ != nullptr) {
            const std::string_view key = link::statusKey(code);
            status_->setText(hub_.text(std::string(key).c_str()) +
                             QString::asprintf(" %d%%", block.progressPercent()));
        }
        if (progress_ != nullptr) {
            progress_->setValue(block.progressBar());
        }
    }
    if (block.finished()) {
        // Joined before emitting, so that receivers can read the block, the result and the link
        // after the worker is gone.
        timer_.stop();
        job_->join();
        reported_ = true;
        emit finished();
    }
}

}  // namespace dmrcps

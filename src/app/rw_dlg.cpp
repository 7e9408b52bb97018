#include "app/rw_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <atomic>

#include "app/compare_dlg.h"
#include "app/connection_dlg.h"
#include "app/password_dlg.h"
#include "exchange/text_document.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

std::atomic<bool> gIncludeAlignment{false};
// The differences a failed verification lists; the rest are counted.
constexpr std::size_t kListedDifferences = 20;

}  // namespace

using namespace link;

void CRWDlg::setIncludeAlignment(bool on) {
    gIncludeAlignment.store(on);
}

bool CRWDlg::includeAlignment() {
    return gIncludeAlignment.load();
}

CRWDlg::CRWDlg(CDocHub& hub, Direction direction, QWidget* parent)
    : QDialog(parent), hub_(hub), direction_(direction), today_(localToday) {
    setObjectName(QStringLiteral("CRWDlg"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(hub_.text(reading() ? "IDS_RW_READ_HINT" : "IDS_RW_WRITE_HINT"), this);
    prompt_->setObjectName(QStringLiteral("prompt"));
    prompt_->setWordWrap(true);
    prompt_->setMinimumWidth(360);
    layout->addWidget(prompt_);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressRange);
    progress_->setValue(0);
    // The percentage is shown in the prompt.
    progress_->setTextVisible(false);
    layout->addWidget(progress_);

    if (!reading()) {
        verify_ = new QCheckBox(hub_.text("IDS_VERIFY_AFTER_WRITE"), this);
        verify_->setObjectName(QStringLiteral("verify"));
        verify_->setChecked(hub_.settings().verifyAfterWrite());
        connect(verify_, &QCheckBox::toggled, this,
                [this](bool on) { hub_.settings().setVerifyAfterWrite(on); });
        layout->addWidget(verify_);
    }

    auto* buttons = new QDialogButtonBox(this);
    start_ = buttons->addButton(hub_.text("IDS_START"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(hub_.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    start_->setDefault(true);
    connect(start_, &QPushButton::clicked, this, &CRWDlg::start);
    connect(cancel_, &QPushButton::clicked, this, &CRWDlg::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    applyLanguage(this, hub_.lang());
    setWindowTitle(hub_.text(reading() ? "IDS_READDATA" : "IDS_WRITEDATA"));

    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &CRWDlg::poll);
}

CRWDlg::~CRWDlg() {
    timer_.stop();
}

const TransferBlock* CRWDlg::transferBlock() const {
    return job_ ? &job_->block() : nullptr;
}

QString CRWDlg::promptText() const {
    return prompt_->text();
}

int CRWDlg::progressValue() const {
    return progress_->value();
}

void CRWDlg::start() {
    if (running()) {
        return;
    }
    // The last worker has ended (its final status was seen); let it go.
    job_.reset();
    imageRead_ = false;
    dataSent_ = false;
    verifying_ = false;
    verified_.reset();
    verifyDifferences_.clear();
    outcome_ = status::kIdle;

    QString reason;
    std::unique_ptr<Transport> transport =
        factory_ ? factory_(&reason) : transportForLink(hub_.link(), &reason);
    if (!transport) {
        // The setting names no usable link: nothing was started.
        hub_.error(this, hub_.text("IDS_ERR_CONN_SETTING") + QLatin1Char('\n') + reason);
        return;
    }
    CodeplugImage copy = hub_.doc().image();
    if (!reading()) {
        // The radio gets the date of this write; the document keeps its own.
        stampSaveDate(copy, today_());
    }
    TransferOptions options;
    options.direction = direction_;
    options.includeAlignment = includeAlignment();
    if (!reading()) {
        sent_ = copy;
    }
    job_ = std::make_unique<TransferJob>(std::move(transport), std::move(copy), options);

    if (verify_ != nullptr) {
        verify_->setEnabled(false);
    }
    prompt_->setText(statusText(reading() ? status::kReading : status::kWriting));
    progress_->setValue(0);
    start_->setEnabled(false);
    job_->start();
    timer_.start();
}

void CRWDlg::poll() {
    if (!job_) {
        timer_.stop();
        return;
    }
    const TransferBlock& block = job_->block();
    if (cancelling_) {
        // Whatever the worker reports on its way out is no news to the user.
        if (block.finished()) {
            timer_.stop();
            job_->join();
            cancelling_ = false;
            if (dataSent_) {
                hub_.ask(this, QMessageBox::Warning, hub_.text("IDS_PROMPT"),
                         hub_.text("IDS_WRITE_CANCELLED_PARTIAL"), QMessageBox::Ok);
            }
            QDialog::reject();
        }
        return;
    }
    const int code = block.status();
    switch (code) {
        case status::kPortConn:
        case status::kConnect:
        case status::kEnterMode:
            endTransfer(code);
            hub_.error(this, (verifying_ ? hub_.text("IDS_VERIFY_READ_FAILED") + QLatin1Char('\n')
                                         : QString()) +
                                 statusText(code) + linkDetail());
            done(kClosedResult);
            return;
        case status::kPassword:
            if (!block.finished()) {
                askPassword();
                return;
            }
            break;
        case status::kReadError:
        case status::kWriteError:
            failed(code);
            return;
        case status::kReading:
        case status::kWriting:
            dataSent_ = dataSent_ || (code == status::kWriting && block.progressPercent() > 0);
            showProgress(code);
            break;
        case status::kReadDone: {
            if (verifying_) {
                readBackDone();
                return;
            }
            endTransfer(code);
            // Blocks the radio lacks keep what the document held: the user
            // decides whether such a read replaces the document.
            const QString skipped = skippedBlocks();
            if (reading() && (skipped.isEmpty() ||
                              hub_.ask(this, QMessageBox::Warning, hub_.title(),
                                       hub_.text("IDS_READ_PARTIAL").arg(skipped),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)) {
                hub_.replaceImage(job_->image());
                imageRead_ = true;
            }
            done(kClosedResult);
            return;
        }
        case status::kWriteDone: {
            endTransfer(code);
            const QString skipped = skippedBlocks();
            if (!skipped.isEmpty()) {
                hub_.ask(this, QMessageBox::Warning, hub_.title(),
                         hub_.text("IDS_WRITE_SKIPPED").arg(skipped) + QLatin1Char('\n') +
                             hub_.text("IDS_WRITE_PARTIAL"),
                         QMessageBox::Ok);
            } else if (verify_->isChecked()) {
                startReadBack();
                return;
            } else {
                hub_.ask(this, QMessageBox::Information, hub_.title(), hub_.text("IDS_WRITE_DONE"),
                         QMessageBox::Ok);
            }
            done(kClosedResult);
            return;
        }
        default:
            break;
    }
    // A worker that ended without a final status has nothing more to say:
    // count it as failed rather than watch it for ever.
    if (block.finished() && block.status() == code) {
        failed(reading() ? status::kReadError : status::kWriteError);
    }
}

void CRWDlg::startReadBack() {
    QString reason;
    std::unique_ptr<Transport> transport =
        factory_ ? factory_(&reason) : transportForLink(hub_.link(), &reason);
    if (!transport) {
        hub_.error(this, hub_.text("IDS_VERIFY_READ_FAILED") + QLatin1Char('\n') + reason);
        done(kClosedResult);
        return;
    }
    job_.reset();
    TransferOptions options;
    options.direction = Direction::Read;
    // The read starts from what was sent: blocks the radio lacks read as sent
    // and are reported apart.
    job_ = std::make_unique<TransferJob>(std::move(transport), sent_, options);
    verifying_ = true;
    dataSent_ = false;
    verify_->setEnabled(false);
    prompt_->setText(hub_.text("IDS_VERIFYING"));
    progress_->setValue(0);
    job_->start();
    timer_.start();
}

void CRWDlg::readBackDone() {
    finishJob();
    verifying_ = false;
    const std::vector<int> missing = job_->block().skippedBlockList();
    const CodeplugImage& readBack = job_->image();
    verifyDifferences_ =
        compareImages(expectedReadBack(sent_, readBack, includeAlignment()), readBack);
    verified_ = verifyDifferences_.empty() && missing.empty();
    if (*verified_) {
        hub_.ask(this, QMessageBox::Information, hub_.title(), hub_.text("IDS_VERIFY_OK"),
                 QMessageBox::Ok);
        done(kClosedResult);
        return;
    }
    QString text;
    if (!missing.empty()) {
        QStringList blocks;
        for (const int b : missing) {
            blocks << QString::number(b);
        }
        text = hub_.text("IDS_VERIFY_MISSING").arg(blocks.join(QStringLiteral(", ")));
    }
    if (!verifyDifferences_.empty()) {
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += hub_.text("IDS_VERIFY_FAILED").arg(verifyDifferences_.size());
        for (std::size_t i = 0; i < verifyDifferences_.size() && i < kListedDifferences; ++i) {
            text += QLatin1Char('\n') + differenceLine(hub_, verifyDifferences_[i]);
        }
        if (verifyDifferences_.size() > kListedDifferences) {
            text += QLatin1Char('\n') +
                    hub_.text("IDS_CMP_MORE").arg(verifyDifferences_.size() - kListedDifferences);
        }
    }
    hub_.ask(this, QMessageBox::Warning, hub_.title(), text, QMessageBox::Ok);
    done(kClosedResult);
}

void CRWDlg::askPassword() {
    timer_.stop();
    CInputPasswordDlg prompt(hub_, this);
    if (job_->block().passwordAttempts() > 0) {
        // The radio refused the last one: say so rather than ask as if anew.
        prompt.label()->setText(hub_.text("IDS_PASSWORD_REFUSED"));
    }
    if (prompt.exec() == QDialog::Accepted) {
        job_->block().answerPassword(prompt.password().toStdString());
        timer_.start();
        return;
    }
    // Cancel first, then status 0: the waiting worker sees the cancel and
    // ends. The dialog closes without a message.
    job_->block().declinePassword();
    job_->join();
    QDialog::reject();
}

void CRWDlg::showProgress(int code) {
    const TransferBlock& block = job_->block();
    const QString what = verifying_ ? hub_.text("IDS_VERIFYING") : statusText(code);
    prompt_->setText(what + QString::asprintf(" %d%%", block.progressPercent()));
    progress_->setValue(block.progressBar());
}

void CRWDlg::failed(int code) {
    endTransfer(code);
    // A write that fails before its data phase reports the read status;
    // the radio has not been changed then, and the user should know.
    if (verifying_) {
        verifying_ = false;
        prompt_->setText(hub_.text("IDS_VERIFY_READ_FAILED") + QLatin1Char('\n') +
                         statusText(code) + linkDetail());
        start_->setEnabled(true);
        return;
    }
    const QString text = !reading() && code == status::kReadError ? hub_.text("IDS_ERR_WRITE_START")
                         : !reading() && dataSent_ ? hub_.text("IDS_ERR_WRITE") + QLatin1Char(' ') +
                                                         hub_.text("IDS_WRITE_PARTIAL")
                                                   : statusText(code);
    prompt_->setText(text + linkDetail());
    start_->setEnabled(true);
}

void CRWDlg::endTransfer(int code) {
    finishJob();
    outcome_ = code;
}

void CRWDlg::finishJob() {
    timer_.stop();
    // The worker sets its final status on its way out; once it has ended, its
    // image copy and its link are settled and may be looked at.
    job_->join();
    if (verify_ != nullptr) {
        verify_->setEnabled(true);
    }
}

QString CRWDlg::statusText(int code) {
    const std::string_view key = statusKey(code);
    const QString text = key.empty() ? QString() : hub_.text(std::string(key).c_str());
    return text.isEmpty() ? QString::fromUtf8(statusDescription(code)) : text;
}

QString CRWDlg::skippedBlocks() const {
    QStringList blocks;
    for (const int b : job_->block().skippedBlockList()) {
        blocks << QString::number(b);
    }
    return blocks.join(QStringLiteral(", "));
}

QString CRWDlg::linkDetail() const {
    if (!job_ || !job_->finished()) {
        return {};
    }
    const std::string detail = job_->transport().lastError();
    return detail.empty()
               ? QString()
               : QStringLiteral("\n(") + QString::fromStdString(detail) + QLatin1Char(')');
}

void CRWDlg::reject() {
    if (cancelling_) {
        return;
    }
    if (job_ && running() && !job_->finished()) {
        // Cancel is seen between sectors, blocks and 64-byte pieces, or while
        // the worker waits for a password; the link is closed on its way out.
        // Until then the timer goes on and closes the window.
        job_->block().requestCancel();
        cancelling_ = true;
        start_->setEnabled(false);
        cancel_->setEnabled(false);
        prompt_->setText(hub_.text("IDS_CANCELLING"));
        return;
    }
    timer_.stop();
    if (job_) {
        job_->join();
    }
    QDialog::reject();
}

}  // namespace dmrcps

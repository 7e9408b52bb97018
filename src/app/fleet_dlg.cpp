/*
 * Writes the open document's codeplug to many radios at once. Each table row holds a radio's link,
 * serial, ID and alias. detect probes USB and the configured TCP link on a background task;
 * loadList fills IDs and aliases from a CSV by matching rows; start checks the rows, builds one
 * write job per row from a dated copy of the image and launches a FleetRun. One QTimer drives
 * poll, which collects the detection result or copies each job's progress into the table, and
 * finishRun fills in results, the log and the summary. Detection and a run refuse to start while
 * the other is active.
 */
#include "app/fleet_dlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "app/rw_dlg.h"
#include "document/cdmr_doc.h"
#include "hub/doc_hub.h"
#include "link/link_string.h"

namespace dmrcps {

using namespace link;

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Turns the block numbers {3, 7, 12} into "3, 7, 12" for the missing-block and mismatch messages.
QString blockList(const std::vector<int>& blocks) {
    QStringList parts;
    for (int b : blocks) {
        parts << QString::number(b);
    }
    return parts.join(QStringLiteral(", "));
}

// Every radio on USB, and the radio of the connection setting when that is
// a TCP link.
CFleetDlg::RadioSource connectedRadios(const QString& connection) {
    // The link is kept only when it starts with "tcp:"; otherwise the string stays empty and only
    // USB links are probed. The callable captures a copy of that string and none of the dialog, so
    // it can run on the detection thread.
    return [tcp = connection.startsWith(QStringLiteral("tcp:"))
                      ? connection.toStdString()
                      : std::string()](const std::function<bool()>& stop) {
        std::string error;
        std::vector<std::string> links = usbRadioLinks(&error);
        if (!tcp.empty()) {
            links.push_back(tcp);
        }
        return probeLinks(links, stop);
    };
}

}  // namespace

// The radio source is built once from the hub's link at this point. The stop flag is shared, so
// the detection task still holds a valid flag while it finishes.
CFleetDlg::CFleetDlg(CDocHub& hub, QWidget* parent)
    : QDialog(parent),
      hub_(hub),
      source_(connectedRadios(hub.link())),
      today_(localToday),
      stopDetection_(std::make_shared<std::atomic<bool>>(false)) {
    setObjectName(QStringLiteral("CFleetDlg"));
    setWindowTitle(hub_.text("FLEET_TITLE"));
    auto* layout = new QVBoxLayout(this);

    auto* hint = new QLabel(hub_.text("FLEET_HINT"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* tools = new QHBoxLayout;
    detect_ = new QPushButton(hub_.text("FLEET_DETECT"), this);
    add_ = new QPushButton(hub_.text("FLEET_ADD"), this);
    remove_ = new QPushButton(hub_.text("FLEET_REMOVE"), this);
    load_ = new QPushButton(hub_.text("FLEET_LOAD"), this);
    // The tool buttons must not become default, so Enter keeps going to the write button.
    for (QPushButton* b : {detect_, add_, remove_, load_}) {
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    tools->addStretch();
    layout->addLayout(tools);
    connect(detect_, &QPushButton::clicked, this, &CFleetDlg::detect);
    connect(add_, &QPushButton::clicked, this, &CFleetDlg::askLink);
    connect(remove_, &QPushButton::clicked, this, &CFleetDlg::removeSelected);
    connect(load_, &QPushButton::clicked, this, &CFleetDlg::chooseList);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setHorizontalHeaderLabels({hub_.text("FLEET_COL_RADIO"), hub_.text("FLEET_COL_SERIAL"),
                                       hub_.text("FLEET_COL_ID"), hub_.text("FLEET_COL_ALIAS"),
                                       hub_.text("FLEET_COL_PROGRESS"),
                                       hub_.text("FLEET_COL_RESULT")});
    table_->verticalHeader()->setVisible(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setTabKeyNavigation(false);  // Tab leaves the table for the next control
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    table_->setColumnWidth(kColRadio, 200);
    table_->setColumnWidth(kColSerial, 130);
    table_->setColumnWidth(kColId, 100);
    table_->setColumnWidth(kColAlias, 150);
    table_->setColumnWidth(kColProgress, 140);
    layout->addWidget(table_, 3);

    auto* options = new QHBoxLayout;
    verify_ = new QCheckBox(hub_.text("FLEET_VERIFY"), this);
    options->addWidget(verify_);
    options->addSpacing(24);
    auto* passwordLabel = new QLabel(hub_.text("FLEET_PASSWORD"), this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(8);
    password_->setMaximumWidth(140);
    passwordLabel->setBuddy(password_);
    options->addWidget(passwordLabel);
    options->addWidget(password_);
    options->addStretch();
    layout->addLayout(options);

    auto* logLabel = new QLabel(hub_.text("FLEET_LOG"), this);
    logView_ = new QPlainTextEdit(this);
    logView_->setReadOnly(true);
    logView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logLabel->setBuddy(logView_);
    layout->addWidget(logLabel);
    layout->addWidget(logView_, 1);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* buttons = new QHBoxLayout;
    saveLog_ = new QPushButton(hub_.text("FLEET_SAVE_LOG"), this);
    saveLog_->setAutoDefault(false);
    saveLog_->setEnabled(false);
    write_ = new QPushButton(hub_.text("FLEET_WRITE"), this);
    write_->setDefault(true);
    cancel_ = new QPushButton(hub_.text("IDS_CANCEL"), this);
    cancel_->setAutoDefault(false);
    buttons->addWidget(saveLog_);
    buttons->addStretch();
    buttons->addWidget(write_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(saveLog_, &QPushButton::clicked, this, &CFleetDlg::chooseLogFile);
    connect(write_, &QPushButton::clicked, this, [this] { start(); });
    connect(cancel_, &QPushButton::clicked, this, &CFleetDlg::reject);

    resize(1000, 620);
    // The timer starts only in detect and start, and it serves whichever of the two is active.
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &CFleetDlg::poll);
}

// Setting the flag lets a running detection return early. The future from std::async waits for its
// task when the member is destroyed, so without the flag closing the dialog could block until the
// probe ends.
CFleetDlg::~CFleetDlg() {
    timer_.stop();
    stopDetection_->store(true);
}

// Rows made by appendRow always hold a bar in this cell.
QProgressBar* CFleetDlg::progressBar(int row) const {
    return qobject_cast<QProgressBar*>(table_->cellWidget(row, kColProgress));
}

// Text is trimmed, and a missing item gives an empty string, so comparisons and parsing treat
// blank and absent cells the same way.
QString CFleetDlg::cellText(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    return item == nullptr ? QString() : item->text().trimmed();
}

// Radio, serial and result cells are read-only. ID and alias stay editable, because start reads
// them back from the table. Each row gets its own 0–100 bar.
int CFleetDlg::appendRow(const QString& link, const QString& serial) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    table_->setItem(row, kColRadio, fixed(link));
    table_->setItem(row, kColSerial, fixed(serial));
    table_->setItem(row, kColId, new QTableWidgetItem());
    table_->setItem(row, kColAlias, new QTableWidgetItem());
    table_->setItem(row, kColResult, fixed(QString()));
    auto* bar = new QProgressBar(table_);
    bar->setRange(0, 100);
    bar->setValue(0);
    table_->setCellWidget(row, kColProgress, bar);
    return row;
}

// The link is checked for syntax before it is added. A link already in the table, compared after
// trimming, only selects that row, and its serial is left as it was; both cases return true.
bool CFleetDlg::addRadio(const QString& link, const QString& serial) {
    std::string error;
    if (!parseLink(link.trimmed().toStdString(), &error)) {
        hub_.error(this, hub_.text("FLEET_ERR_LINK") + QLatin1Char('\n') + link);
        return false;
    }
    for (int r = 0; r < table_->rowCount(); ++r) {
        if (cellText(r, kColRadio) == link.trimmed()) {
            table_->selectRow(r);
            return true;  // already listed
        }
    }
    table_->selectRow(appendRow(link.trimmed(), serial));
    return true;
}

void CFleetDlg::askLink() {
    bool ok = false;
    const QString link =
        QInputDialog::getText(this, hub_.text("FLEET_ADD_TITLE"), hub_.text("FLEET_ADD_PROMPT"),
                              QLineEdit::Normal, QStringLiteral("tcp:127.0.0.1:"), &ok);
    if (ok && !link.trimmed().isEmpty()) {
        addRadio(link);
    }
}

void CFleetDlg::removeSelected() {
    if (running()) {
        return;
    }
    // selectedIndexes gives one index per selected cell, so the set also removes duplicate rows.
    // Sorting in descending order removes the bottom rows first; for rows 1 and 3, row 3 goes
    // before row 1, so removing row 1 cannot shift row 3 to index 2.
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    for (int row : rows) {
        table_->removeRow(row);
    }
}

// Insert and Delete act only while no run is going; any other key, or these keys during a run,
// gets the normal dialog handling.
void CFleetDlg::keyPressEvent(QKeyEvent* event) {
    if (!running() && event->key() == Qt::Key_Insert) {
        askLink();
        return;
    }
    if (!running() && event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The cancel button is not in this list, so it stays usable during a run. Save-log is enabled only
// once a finished run has left entries in the log.
void CFleetDlg::setEditing(bool on) {
    table_->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{detect_, add_, remove_, load_, verify_,
                                                      password_, write_, saveLog_}) {
        w->setEnabled(on);
    }
    saveLog_->setEnabled(on && !log_.empty());
}

// --- Detecting ---

void CFleetDlg::detect() {
    // The task captures copies of the source and the shared stop flag, never this. poll picks up
    // the result when the future is ready.
    if (detecting() || running()) {
        return;
    }
    summary_->setText(hub_.text("FLEET_DETECTING"));
    detect_->setEnabled(false);
    write_->setEnabled(false);
    detection_ = std::async(std::launch::async, [source = source_, stop = stopDetection_] {
        return source([stop] { return stop->load(); });
    });
    timer_.start();
}

void CFleetDlg::finishDetection() {
    // poll calls this only after wait_for reports ready, so get does not block.
    const std::vector<ProbedRadio> found = detection_.get();
    timer_.stop();
    detect_->setEnabled(true);
    write_->setEnabled(true);
    // A radio already in the table keeps its row; otherwise a new row is added. Its serial is
    // overwritten, and cleared when the probe got no information. A row without information shows
    // the connection-failure status as its result.
    for (const ProbedRadio& radio : found) {
        const QString link = fromStd(radio.link);
        const QString serial = radio.info ? fromStd(radio.info->serial) : QString();
        int row = -1;
        for (int r = 0; r < table_->rowCount(); ++r) {
            if (cellText(r, kColRadio) == link) {
                row = r;
            }
        }
        if (row < 0) {
            row = appendRow(link, serial);
        }
        table_->item(row, kColSerial)->setText(serial);
        table_->item(row, kColResult)
            ->setText(radio.info ? QString() : statusText(status::kConnect));
    }
    summary_->setText(found.empty() ? hub_.text("FLEET_NONE_FOUND")
                                    : hub_.text("FLEET_FOUND").arg(found.size()));
}

// --- The list ---

void CFleetDlg::chooseList() {
    const QString path = QFileDialog::getOpenFileName(this, hub_.text("FLEET_LOAD"), QString(),
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) {
        loadList(path);
    }
}

// Fault rows are the list's own row numbers. For the two duplicate kinds the first argument is the
// earlier row and the second is the row that repeats it.
QString CFleetDlg::faultText(const FleetListFault& fault) const {
    using Kind = FleetListFault::Kind;
    const QString row = QString::number(fault.row);
    const QString earlier = QString::number(fault.earlierRow);
    switch (fault.kind) {
        case Kind::NoRadio:
            return hub_.text("FLEET_ERR_NO_RADIO").arg(row);
        case Kind::BadId:
            return hub_.text("FLEET_ERR_BAD_ID").arg(row) + QLatin1Char(' ') +
                   hub_.text("IDS_ID_OutRange");
        case Kind::RadioTwice:
            return hub_.text("FLEET_ERR_RADIO_TWICE").arg(earlier, row);
        case Kind::IdTwice:
            return hub_.text("FLEET_ERR_ID_TWICE").arg(earlier, row);
        case Kind::AliasTooLong:
            return hub_.text("FLEET_ERR_ALIAS").arg(row);
        case Kind::Empty:
            return hub_.text("FLEET_ERR_EMPTY");
    }
    return {};
}

// A list that fails to read is reported through its faults. A generic file error with the path is
// shown only when no fault was recorded.
bool CFleetDlg::loadList(const QString& path) {
    std::string error;
    std::vector<FleetListFault> faults;
    const auto entries = readFleetList(path.toStdString(), &error, &faults);
    if (!entries) {
        QStringList lines;
        for (const FleetListFault& f : faults) {
            lines << faultText(f);
        }
        if (lines.isEmpty()) {
            lines << hub_.text("FLEET_ERR_FILE") + QLatin1Char('\n') + path;
        }
        hub_.error(this, lines.join(QLatin1Char('\n')));
        return false;
    }
    // Row numbers of the list count the table's rows.
    std::vector<FleetRadio> radios;
    // Radios are passed in table order, so each index assignFleet returns is a table row.
    for (int r = 0; r < table_->rowCount(); ++r) {
        radios.push_back(
            {cellText(r, kColRadio).toStdString(), cellText(r, kColSerial).toStdString()});
    }
    const auto assigned = assignFleet(*entries, radios, true, &error);
    if (!assigned) {
        hub_.error(this, hub_.text("FLEET_ERR_SAME_RADIO"));
        return false;
    }
    // IDs are always overwritten for matched rows; aliases are overwritten only when the list
    // gives one. List rows that match no radio are named in one message, but the matched rows stay
    // filled and the call still returns true.
    QStringList unmatched;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const FleetEntry& entry = (*entries)[i];
        const auto radio = (*assigned)[i].radio;
        if (!radio) {
            unmatched << QString::number(entry.row);
            continue;
        }
        const int row = static_cast<int>(*radio);
        table_->item(row, kColId)->setText(QString::number(entry.radioId));
        if (entry.alias) {
            table_->item(row, kColAlias)->setText(fromStd(*entry.alias));
        }
    }
    if (!unmatched.isEmpty()) {
        hub_.error(this,
                   hub_.text("FLEET_ERR_UNMATCHED").arg(unmatched.join(QStringLiteral(", "))));
    }
    return true;
}

// --- The run ---

bool CFleetDlg::start() {
    // The alias is read without trimming, unlike the radio and ID columns.
    if (running() || detecting()) {
        return false;
    }
    if (table_->rowCount() == 0) {
        hub_.error(this, hub_.text("FLEET_ERR_NO_RADIOS"));
        return false;
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < table_->rowCount(); ++r) {
        rows.push_back({cellText(r, kColRadio).toStdString(), cellText(r, kColId).toStdString(),
                        table_->item(r, kColAlias)->text().toStdString()});
    }
    std::string error;
    std::vector<FleetListFault> faults;
    const auto entries = parseFleetList(rows, &error, &faults, false);
    if (!entries) {
        QStringList lines;
        for (const FleetListFault& f : faults) {
            lines << faultText(f);
        }
        // Fault rows here are 1-based table rows, so row 3 moves the cursor to table row 2. The
        // cursor goes to the alias column for an alias that is too long and to the ID column for
        // every other kind.
        if (!faults.empty() && faults.front().row > 0) {
            const int row = static_cast<int>(faults.front().row) - 1;
            const int column =
                faults.front().kind == FleetListFault::Kind::AliasTooLong ? kColAlias : kColId;
            table_->setCurrentCell(row, column);
        }
        hub_.error(this, lines.join(QLatin1Char('\n')));
        return false;
    }
    // The stamp goes on a copy of the image, so the open document is not changed by the write.
    CodeplugImage base = hub_.doc().image();
    // The radios get the date of this write; the document keeps its own.
    stampSaveDate(base, today_());
    // runRows_ maps each job index to its table row, for poll and finishRun. A row whose job
    // cannot be made stops the whole start before any radio is contacted.
    std::vector<FleetJob> jobs;
    runRows_.clear();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const int row = static_cast<int>((*entries)[i].row) - 1;
        const FleetRadio radio{(*entries)[i].radio, cellText(row, kColSerial).toStdString()};
        auto job = makeFleetWriteJob(radio, (*entries)[i], base, &error);
        if (!job) {
            hub_.error(this, hub_.text("FLEET_ERR_LINK") + QLatin1Char('\n') + fromStd(radio.link));
            return false;
        }
        jobs.push_back(std::move(*job));
        runRows_.push_back(row);
    }
    FleetOptions options;
    options.task = FleetTask::Write;
    options.verify = verify_->isChecked();
    options.includeAlignment = CRWDlg::includeAlignment();
    // An empty field leaves the options' password unset rather than sending an empty one.
    if (!password_->text().isEmpty()) {
        options.password = password_->text().toStdString();
    }
    log_.clear();
    logView_->clear();
    summary_->clear();
    // The previous run's log, summary, progress and results are cleared before the new run begins,
    // so finishRun's log holds only this run.
    for (int r = 0; r < table_->rowCount(); ++r) {
        progressBar(r)->setValue(0);
        table_->item(r, kColResult)->setText(phaseText(FleetPhase::Waiting));
    }
    setEditing(false);
    cancel_->setEnabled(true);
    fleet_ = std::make_unique<FleetRun>(std::move(jobs), options);
    fleet_->start();
    timer_.start();
    return true;
}

QString CFleetDlg::phaseText(FleetPhase phase) const {
    switch (phase) {
        case FleetPhase::Waiting:
            return hub_.text("FLEET_WAITING");
        case FleetPhase::Writing:
            return hub_.text("FLEET_WRITING");
        case FleetPhase::Verifying:
            return hub_.text("FLEET_VERIFYING");
        case FleetPhase::Reading:
            return hub_.text("FLEET_READING");
        case FleetPhase::Succeeded:
            return hub_.text("FLEET_OK");
        case FleetPhase::Failed:
            return hub_.text("FLEET_FAILED");
        case FleetPhase::Cancelled:
            return hub_.text("FLEET_CANCELLED");
    }
    return {};
}

// A translated text is looked up by the code's key. When there is no key or no translation, the
// built-in description of the code is used instead.
QString CFleetDlg::statusText(int code) const {
    const std::string_view key = statusKey(code);
    const QString text = key.empty() ? QString() : hub_.text(std::string(key).c_str());
    return text.isEmpty() ? QString::fromUtf8(statusDescription(code)) : text;
}

// Adds the partial-write note to the reason when the radio was left partly written.
QString CFleetDlg::reasonText(const FleetOutcome& out) const {
    const QString why = failureText(out);
    return out.partialWrite ? why + QLatin1Char(' ') + hub_.text("IDS_WRITE_PARTIAL") : why;
}

// A success reads as verified only when a verify result matched; otherwise it reads as written. A
// transfer failure shows the status text, followed by the link error in parentheses when there is
// one.
QString CFleetDlg::failureText(const FleetOutcome& out) const {
    switch (out.failure) {
        case FleetFailure::None:
            return hub_.text(out.verify.matches() ? "FLEET_VERIFIED" : "FLEET_WRITTEN");
        case FleetFailure::Transfer:
            return out.linkError.empty() ? statusText(out.status)
                                         : statusText(out.status) + QStringLiteral(" (") +
                                               fromStd(out.linkError) + QLatin1Char(')');
        case FleetFailure::PasswordNeeded:
            return hub_.text("FLEET_ERR_PASSWORD_NEEDED");
        case FleetFailure::PasswordRefused:
            return hub_.text("FLEET_ERR_PASSWORD_REFUSED");
        case FleetFailure::MissingBlocks:
            return hub_.text("FLEET_ERR_MISSING").arg(blockList(out.blocks));
        case FleetFailure::Mismatch:
            return hub_.text("FLEET_ERR_MISMATCH").arg(blockList(out.blocks));
        case FleetFailure::Cancelled:
            return hub_.text("FLEET_CANCELLED");
    }
    return {};
}

// Detection is checked first. When neither detection nor a run is active, the timer stops itself.
void CFleetDlg::poll() {
    if (detecting()) {
        if (detection_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            finishDetection();
        }
        return;
    }
    if (!fleet_) {
        timer_.stop();
        return;
    }
    for (std::size_t i = 0; i < fleet_->size(); ++i) {
        const int row = runRows_[i];
        progressBar(row)->setValue(fleet_->percent(i));
        table_->item(row, kColResult)->setText(phaseText(fleet_->phase(i)));
    }
    if (fleet_->finished()) {
        finishRun();
    }
}

// join comes before the outcomes are read, so every job's result is final. The result cell shows
// only the phase for success and cancellation, and the phase with its reason for other failures. A
// serial reported by the radio replaces the one in the table.
void CFleetDlg::finishRun() {
    timer_.stop();
    fleet_->join();
    std::size_t succeeded = 0;
    QStringList lines;
    for (std::size_t i = 0; i < fleet_->size(); ++i) {
        const FleetOutcome& out = fleet_->outcome(i);
        FleetLogRow row = fleetLogRow(*fleet_, i);
        row.result = phaseText(out.phase).toStdString();
        row.reason = reasonText(out).toStdString();
        succeeded += out.ok() ? 1 : 0;
        const int tableRow = runRows_[i];
        table_->item(tableRow, kColResult)
            ->setText(
                out.failure == FleetFailure::None || out.failure == FleetFailure::Cancelled
                    ? phaseText(out.phase)
                    : hub_.text("FLEET_RESULT").arg(phaseText(out.phase), fromStd(row.reason)));
        if (!out.serial.empty()) {
            table_->item(tableRow, kColSerial)->setText(fromStd(out.serial));
        }
        lines << QStringList{fromStd(row.time),    fromStd(row.radio),  fromStd(row.serial),
                             fromStd(row.radioId), fromStd(row.result), fromStd(row.reason)}
                     .join(QStringLiteral("  "));
        log_.push_back(std::move(row));
    }
    // The summary counts only outcomes that report ok, out of all jobs, for example "3 of 5".
    logView_->setPlainText(lines.join(QLatin1Char('\n')));
    summary_->setText(hub_.text("FLEET_SUMMARY").arg(succeeded).arg(fleet_->size()));
    // Releasing the run makes running() false, so Cancel, Escape and window closing go back to
    // closing the dialog, and the button now reads as Close.
    fleet_.reset();
    setEditing(true);
    cancel_->setText(hub_.text("FLEET_CLOSE"));
    // QDialog::reject is called directly, because this class's reject would only repeat the cancel
    // check.
    if (closeWhenDone_) {
        QDialog::reject();
    }
}

// During a run nothing closes at once: every job is asked to stop, and the Cancel button is
// disabled until finishRun. If the request came from anything other than that button, such as
// Escape or closing the window, the dialog closes once the run has ended.
void CFleetDlg::reject() {
    if (fleet_ && running()) {
        // Every radio stops at its next check; the log follows once all
        // have ended.
        fleet_->cancel();
        cancel_->setEnabled(false);
        if (sender() != cancel_) {
            closeWhenDone_ = true;
        }
        return;
    }
    QDialog::reject();
}

// --- The log ---

void CFleetDlg::chooseLogFile() {
    const QString path = QFileDialog::getSaveFileName(this, hub_.text("FLEET_SAVE_LOG"), QString(),
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) {
        saveLog(path);
    }
}

// The log of the last run is written as given. Any failure shows an error with the path and
// returns false.
bool CFleetDlg::saveLog(const QString& path) {
    std::string error;
    if (!writeFleetLog(path.toStdString(), log_, &error)) {
        hub_.error(this, hub_.text("FLEET_ERR_LOG") + QLatin1Char('\n') + path);
        return false;
    }
    return true;
}

}  // namespace dmrcps

/*
 * Reads, steps and stores one test item of the radio, one service job at a time through a
 * ServiceRunner. The combo lists the items, and the item number sent is the combo index plus one.
 * Connect sends Get, the + and - buttons send Set with the next stepped value, and Save sends
 * Store with the shown value. run starts the job and holds the request in pending_; ended reads
 * pending_ and result_ to show the value or the failure. Closing while a job runs cancels it, and
 * the dialog closes once the worker has ended.
 */
#include "app/test2_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "link/transfer.h"

namespace dmrcps {

using namespace service;

CTest2Dlg::CTest2Dlg(CDocHub& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("CTest2Dlg"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("items"));
    // The entries are taken in order up to the first empty one, so at most 255 items.
    for (int i = 0; i < 255; ++i) {
        const QString entry = hub_.item("Test2Item", i);
        if (entry.isEmpty()) {
            break;
        }
        items_->addItem(entry);
    }
    // With no entries the combo still offers a single item, so item() is 1.
    if (items_->count() == 0) {
        items_->addItem(QStringLiteral("1"));
    }
    auto* itemLabel = new QLabel(this);
    setResourceId(itemLabel, 1885);
    itemLabel->setBuddy(items_);
    form->addRow(itemLabel, items_);
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("value"));
    valueLabel_->setMinimumWidth(120);
    valueLabel_->setFrameShape(QFrame::StyledPanel);
    auto* valueCaption = new QLabel(this);
    setResourceId(valueCaption, 1887);
    form->addRow(valueCaption, valueLabel_);
    layout->addLayout(form);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    connect_ = buttons->addButton(hub_.text("IDS_CONNECT"), QDialogButtonBox::ActionRole);
    setResourceId(connect_, 1889);
    increase_ = buttons->addButton(QStringLiteral("+"), QDialogButtonBox::ActionRole);
    setResourceId(increase_, 1881);
    decrease_ = buttons->addButton(QStringLiteral("-"), QDialogButtonBox::ActionRole);
    setResourceId(decrease_, 1882);
    store_ = buttons->addButton(hub_.text("IDS_SAVE"), QDialogButtonBox::ActionRole);
    setResourceId(store_, 1883);
    close_ = buttons->addButton(hub_.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // No progress bar is given: only the status label follows the job.
    runner_ = new ServiceRunner(hub_, status_, nullptr, this);
    connect(runner_, &ServiceRunner::finished, this, &CTest2Dlg::ended);
    connect(connect_, &QPushButton::clicked, this, &CTest2Dlg::connectRadio);
    connect(increase_, &QPushButton::clicked, this, &CTest2Dlg::increase);
    connect(decrease_, &QPushButton::clicked, this, &CTest2Dlg::decrease);
    connect(store_, &QPushButton::clicked, this, &CTest2Dlg::store);
    connect(close_, &QPushButton::clicked, this, &CTest2Dlg::reject);
    // Picking another item drops the old value and reads the new item at once.
    connect(items_, &QComboBox::activated, this, [this] {
        value_.reset();
        valueLabel_->clear();
        connectRadio();
    });
    applyDialogLanguage(this, kDialogId, hub_.lang());
    if (windowTitle().isEmpty()) {
        // The menu text loses its '&' mnemonic marker, so "&Test" becomes "Test".
        setWindowTitle(hub_.text("MENU_PROGRAM_Test2").remove(QLatin1Char('&')));
    }
    refreshButtons();
}

CTest2Dlg::~CTest2Dlg() {
    // The busy cursor is set only while a job runs; ended restores it, and the destructor restores
    // it otherwise.
    if (QApplication::overrideCursor() != nullptr && runner_->running()) {
        QApplication::restoreOverrideCursor();
    }
}

std::uint8_t CTest2Dlg::item() const {
    // Index -1 (nothing selected) is clamped to 0, so the item is 1; index 254 gives 255, which
    // still fits the byte.
    return static_cast<std::uint8_t>(std::max(items_->currentIndex(), 0) + 1);
}

QString CTest2Dlg::valueText() const {
    return valueLabel_->text();
}

QString CTest2Dlg::statusText() const {
    return status_->text();
}

void CTest2Dlg::refreshButtons() {
    // Everything is locked while a job runs or the dialog is closing. A step button is enabled
    // only when stepping returns a value, so the button for a direction with no next value stays
    // disabled.
    const bool idle = !runner_->running() && !closing_;
    const bool known = value_.has_value();
    connect_->setEnabled(idle);
    items_->setEnabled(idle);
    increase_->setEnabled(idle && known && steppedTestItem(item(), *value_, +1).has_value());
    decrease_->setEnabled(idle && known && steppedTestItem(item(), *value_, -1).has_value());
    store_->setEnabled(idle && known && !testItemReadOnly(item()));
}

void CTest2Dlg::run(TestItemRequest request) {
    if (runner_->running()) {
        return;
    }
    // The refusal is checked before any link is made.
    if (const auto refusal = testItemRefusal(request); !refusal.empty()) {
        hub_.error(this, hub_.text("IDS_TEST_ITEM_READONLY"));
        return;
    }
    pending_ = request;
    // Each run gets a fresh result. The worker lambda holds its own copy of the pointer, the
    // request and settle_, so they stay valid for the whole job.
    result_ = std::make_shared<unsigned>(0);
    status_->setText(hub_.text("IDS_BUSY"));
    if (!runner_->start(
            this, [request, out = result_, settle = settle_](link::Transport& t, ServiceBlock& b) {
                runTestItem(t, request, *out, b, settle);
            })) {
        // The runner has already shown why it could not start; the busy text is removed.
        status_->clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    refreshButtons();
}

void CTest2Dlg::connectRadio() {
    run({TestItemAction::Get, item(), 0});
}

void CTest2Dlg::increase() {
    if (value_) {
        if (const auto next = steppedTestItem(item(), *value_, +1)) {
            run({TestItemAction::Set, item(), *next});
        }
    }
}

void CTest2Dlg::decrease() {
    if (value_) {
        if (const auto next = steppedTestItem(item(), *value_, -1)) {
            run({TestItemAction::Set, item(), *next});
        }
    }
}

void CTest2Dlg::store() {
    if (value_) {
        run({TestItemAction::Store, item(), *value_});
    }
}

void CTest2Dlg::ended() {
    QApplication::restoreOverrideCursor();
    // After a close request, the job's outcome is not shown: the dialog simply closes.
    if (closing_) {
        QDialog::reject();
        return;
    }
    const ServiceBlock& block = *runner_->block();
    const int done =
        pending_.action == TestItemAction::Get ? link::status::kReadDone : link::status::kWriteDone;
    if (block.status() == done) {
        value_ = *result_;
        valueLabel_->setText(QString::number(*value_));
        status_->clear();
    } else {
        // The value is no longer known: the display empties.
        value_.reset();
        valueLabel_->clear();
        const QString message = runner_->failureText();
        status_->setText(message);
        hub_.error(this, message);
    }
    refreshButtons();
}

void CTest2Dlg::reject() {
    if (closing_) {
        return;
    }
    // The dialog cannot close under a running worker. closing_ blocks a second close and locks the
    // buttons, and ended finishes the close.
    if (runner_->running()) {
        closing_ = true;
        runner_->cancel();
        refreshButtons();
        close_->setEnabled(false);
        return;
    }
    QDialog::reject();
}

}  // namespace dmrcps

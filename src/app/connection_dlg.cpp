/*
 * Keeps the connection setting between runs in QSettings and turns link text into transports.
 * Virtual radios of "sim" links are kept by link text in one process-wide map. transportForLink
 * reuses a radio from that map, so data written to it can be read back. storeLink drops the radio
 * of the link it stores, so the next transport starts afresh. The dialog edits the link through
 * three exclusive choices and rebuilds the text from them. On OK it checks the text, and for sim
 * links the data file, before storing it.
 */
#include "app/connection_dlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <map>
#include <string>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "link/link_string.h"
#include "link/sim_transport.h"

namespace dmrcps {
namespace {

// The setting lives in the user's configuration beside the recent files.
const QString kSettingsOwner = QStringLiteral("dmrcps");
// Key under the "dmrcps" organisation and application in QSettings.
const QString kLinkKey = QStringLiteral("link");
constexpr int kDefaultPort = 5000;

// The virtual radios of "sim" links, by link text, for the rest of the run.
// Only the user-interface thread looks them up; a radio is driven by one
// worker at a time because the transfer dialogs are modal.
std::map<std::string, std::shared_ptr<link::VirtualRadio>>& simRadios() {
    // Function-local static, created on first use and kept until the program ends.
    static std::map<std::string, std::shared_ptr<link::VirtualRadio>> radios;
    return radios;
}

// Parse check only. For "sim:IMAGE" the file is not read here, which is why accept() builds a
// transport to check it.
bool validLink(const QString& link) {
    return link::parseLink(link.toStdString(), nullptr).has_value();
}

// Converts a path back to a QString with QFile's file-name decoding.
QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace

QString storedLink() {
    const QString link = QSettings(kSettingsOwner, kSettingsOwner).value(kLinkKey).toString();
    // An absent or unparsable setting falls back to kDefaultLink.
    return validLink(link) ? link : QString::fromLatin1(link::kDefaultLink);
}

void storeLink(CDocHub& hub, const QString& link) {
    // Dropping the cached radio after storing means re-choosing a sim link gives a blank, or
    // freshly loaded, radio.
    hub.setLink(link);
    QSettings(kSettingsOwner, kSettingsOwner).setValue(kLinkKey, link);
    simRadios().erase(link.toStdString());
}

// Radios are keyed by the exact text, so two spellings of one file path give two separate radios.
std::unique_ptr<link::Transport> transportForLink(const QString& text, QString* error) {
    const std::string key = text.toStdString();
    std::string reason;
    const auto target = link::parseLink(key, &reason);
    // A cached radio skips makeTransport, so its data file is not read again.
    if (target && target->kind == link::LinkTarget::Kind::Sim) {
        auto& radios = simRadios();
        if (const auto found = radios.find(key); found != radios.end()) {
            return std::make_unique<link::SimTransport>(found->second);
        }
    }
    // An unparsable text leaves target empty, and the reason from parseLink is reported.
    std::unique_ptr<link::Transport> transport =
        target ? link::makeTransport(*target, &reason) : nullptr;
    if (!transport) {
        if (error != nullptr) {
            *error = QString::fromStdString(reason);
        }
        return nullptr;
    }
    // Only a newly made sim transport reaches this point; its radio is cached so later transfers
    // share it.
    if (auto* sim = dynamic_cast<link::SimTransport*>(transport.get())) {
        simRadios()[key] = sim->sharedRadio();
    }
    return transport;
}

// Grid layout: column 0 is a 16-pixel indent, column 1 holds labels and column 2 holds stretching
// controls. The radio buttons span all three columns.
CConnectionDlg::CConnectionDlg(CDocHub& hub, QWidget* parent) : QDialog(parent), hub_(hub) {
    setObjectName(QStringLiteral("CConnectionDlg"));
    setWindowTitle(hub_.text("IDS_CONNECTION"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();

    usb_ = new QRadioButton(hub_.text("IDS_CONN_USB"), this);
    grid->addWidget(usb_, 0, 0, 1, 3);

    tcp_ = new QRadioButton(hub_.text("IDS_CONN_TCP"), this);
    grid->addWidget(tcp_, 1, 0, 1, 3);
    grid->addWidget(new QLabel(hub_.text("IDS_CONN_HOST"), this), 2, 1);
    // Host and port show these defaults until a tcp link sets them.
    host_ = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    grid->addWidget(host_, 2, 2);
    grid->addWidget(new QLabel(hub_.text("IDS_CONN_PORT"), this), 3, 1);
    port_ = new QSpinBox(this);
    port_->setRange(1, 65535);
    port_->setValue(kDefaultPort);
    grid->addWidget(port_, 3, 2);

    sim_ = new QRadioButton(hub_.text("IDS_CONN_SIM"), this);
    grid->addWidget(sim_, 4, 0, 1, 3);
    grid->addWidget(new QLabel(hub_.text("IDS_CONN_IMAGE"), this), 5, 1);
    auto* imageRow = new QHBoxLayout();
    image_ = new QLineEdit(this);
    image_->setPlaceholderText(hub_.text("IDS_CONN_BLANK"));
    imageRow->addWidget(image_);
    auto* browse = new QPushButton(hub_.text("IDS_CONN_BROWSE"), this);
    connect(browse, &QPushButton::clicked, this, &CConnectionDlg::browse);
    browse_ = browse;
    imageRow->addWidget(browse);
    grid->addLayout(imageRow, 5, 2);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Resource id 1 lets applyLanguage give OK its text. Cancel gets its text directly.
    setResourceId(buttons->button(QDialogButtonBox::Ok), 1);
    buttons->button(QDialogButtonBox::Cancel)->setText(hub_.text("IDS_CANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    applyLanguage(this, hub_.lang());

    // The three buttons share a parent and are auto-exclusive. Each toggle re-enables the details
    // of the checked kind.
    for (QRadioButton* choice : {usb_, tcp_, sim_}) {
        connect(choice, &QRadioButton::toggled, this, &CConnectionDlg::updateEnabled);
    }
    setLinkText(hub_.link());
    resize(sizeHint().expandedTo(QSize(420, 0)));
}

// A text that does not parse is shown as usb. Fields of kinds not chosen keep what they held.
void CConnectionDlg::setLinkText(const QString& text) {
    const auto target = link::parseLink(text.toStdString(), nullptr);
    const auto kind = target ? target->kind : link::LinkTarget::Kind::Usb;
    switch (kind) {
        case link::LinkTarget::Kind::Usb:
            usb_->setChecked(true);
            break;
        case link::LinkTarget::Kind::Tcp:
            tcp_->setChecked(true);
            host_->setText(QString::fromStdString(target->host));
            port_->setValue(target->port);
            break;
        case link::LinkTarget::Kind::Sim:
            sim_->setChecked(true);
            image_->setText(fromPath(target->image));
            break;
    }
    // Called even if no toggle fired, because the button may already have been checked.
    updateEnabled();
}

QString CConnectionDlg::linkText() const {
    if (tcp_->isChecked()) {
        QString host = host_->text().trimmed();
        // An IPv6 address keeps its colons apart from the port's.
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) {
            // Host ::1 becomes "[::1]", giving "tcp:[::1]:5000".
            host = QLatin1Char('[') + host + QLatin1Char(']');
        }
        return QStringLiteral("tcp:%1:%2").arg(host).arg(port_->value());
    }
    if (sim_->isChecked()) {
        const QString image = image_->text().trimmed();
        // No data file gives a blank virtual radio.
        return image.isEmpty() ? QStringLiteral("sim") : QStringLiteral("sim:") + image;
    }
    // Anything else, including usb, yields kDefaultLink.
    return QString::fromLatin1(link::kDefaultLink);
}

void CConnectionDlg::updateEnabled() {
    host_->setEnabled(tcp_->isChecked());
    port_->setEnabled(tcp_->isChecked());
    image_->setEnabled(sim_->isChecked());
    browse_->setEnabled(sim_->isChecked());
}

// Starts in the current image text. A cancelled file dialog leaves the field as it was.
void CConnectionDlg::browse() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), image_->text(), QStringLiteral("Radio Program Data Files(*.data)"));
    if (!path.isEmpty()) {
        image_->setText(path);
    }
}

// A refused setting keeps the dialog open, with the parse or file reason under
// IDS_ERR_CONN_SETTING. The transport made only for checking is dropped, and storeLink clears any
// cached radio for this link.
void CConnectionDlg::accept() {
    const QString link = linkText();
    std::string reason;
    auto target = link::parseLink(link.toStdString(), &reason);
    // A virtual radio's data file is read now, so a wrong name is told here
    // and not at the first transfer.
    if (target && target->kind == link::LinkTarget::Kind::Sim &&
        !link::makeTransport(*target, &reason)) {
        target.reset();
    }
    if (!target) {
        hub_.error(this, hub_.text("IDS_ERR_CONN_SETTING") + QLatin1Char('\n') +
                             QString::fromStdString(reason));
        return;
    }
    storeLink(hub_, link);
    QDialog::accept();
}

}  // namespace dmrcps

#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "link/transport.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace dmrcps {

class CDocHub;

// The connection setting: how the radio is reached.
//   usb              the radio on its USB cable (the default)
//   tcp:HOST:PORT    a virtual radio served over TCP
//   sim              a blank virtual radio in this program
//   sim:IMAGE        a virtual radio in this program holding a data file

// The setting kept between runs; "usb" when none is kept or it is not valid.
QString storedLink();
// Makes `link` the hub's setting and keeps it for later runs. Choosing a
// "sim" link again starts its virtual radio afresh.
void storeLink(CDocHub& hub, const QString& link);

// The transport of a link, not yet opened; nothing, with the reason in
// `error`, when the text is not a link or the virtual radio's data file
// cannot be read. The virtual radio of a "sim" link lives for the rest of
// the run, so data written to it can be read back.
std::unique_ptr<link::Transport> transportForLink(const QString& link, QString* error);

// The Connection dialog: one choice of the three kinds with its details. OK
// refuses a setting that is not valid with a message and otherwise stores it.
class CConnectionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConnectionDlg(CDocHub& hub, QWidget* parent = nullptr);

    // The link text the controls describe.
    QString linkText() const;
    // Shows a link text in the controls (an invalid one as "usb").
    void setLinkText(const QString& link);

    QRadioButton* usbButton() const { return usb_; }
    QRadioButton* tcpButton() const { return tcp_; }
    QRadioButton* simButton() const { return sim_; }
    QLineEdit* hostEdit() const { return host_; }
    QSpinBox* portBox() const { return port_; }
    QLineEdit* imageEdit() const { return image_; }

public slots:
    void accept() override;

private:
    void updateEnabled();
    void browse();

    CDocHub& hub_;
    QRadioButton* usb_ = nullptr;
    QRadioButton* tcp_ = nullptr;
    QRadioButton* sim_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* image_ = nullptr;
    QWidget* browse_ = nullptr;
};

}  // namespace dmrcps

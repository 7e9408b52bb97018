// The password prompts and the connection setting.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>
#include <optional>

#include "app/connection_dlg.h"
#include "app/password_dlg.h"
#include "document/data_file.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "link/sim_transport.h"
#include "resources/app_settings.h"

using namespace dmrcps;

// Every test uses the hub in hub_; message boxes it asks for are captured in answers_ rather than
// shown, so tests compare their texts and count.
class LinkDialogsTest : public QObject {
    Q_OBJECT

private:
    // The shipped setting.txt and English texts.
    guitest::DataFolder folder_{{}, guitest::readBytes(guitest::sourceData("setting.txt"))};
    // Kept in an optional so init() can load it again for every test and cleanup() can drop it
    // after the hub that was built from it.
    std::optional<AppSettings> settings_;
    // Destroyed first in cleanup(), before the settings it was constructed from.
    std::unique_ptr<CDocHub> hub_;
    // Holds every message box the hub asked for during the current test.
    guitest::Answers answers_;

    // The texts of the message boxes shown in this test.
    QStringList messages() const {
        // Collects only the text of each recorded box, in the order they were asked, so tests can
        // compare against hub texts or count them.
        QStringList texts;
        for (const auto& box : answers_.asked) {
            texts << box.text;
        }
        return texts;
    }

private slots:
    // Runs once, before init() of the first test.
    void initTestCase() { guitest::isolateUserSettings(); }

    // Each test starts from freshly loaded settings, a new hub built from them, an empty answer
    // log attached to that hub, and no stored "link" key, so storedLink() begins at its default.
    void init() {
        settings_ = folder_.load();
        hub_ = std::make_unique<CDocHub>(*settings_);
        // Cleared before attaching, so messages() never shows prompts left over from an earlier
        // test.
        answers_ = {};
        answers_.attach(*hub_);
        // With the key gone, connectionIsStoredForLaterRuns reads the default "usb".
        QSettings(QStringLiteral("dmrcps"), QStringLiteral("dmrcps"))
            .remove(QStringLiteral("link"));
    }

    void cleanup() {
        hub_.reset();
        settings_.reset();
    }

    // --- Password fields ---

    void passwordFieldKeepsDigitsOnly_data() {
        // Rows pair what is typed key by key with what password() must return afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "0123"
                                << "0123";
        QTest::newRow("letters and signs") << "1a2B-3 "
                                           << "123";
        // Twelve digits typed, only the first eight kept: the field holds at most eight.
        QTest::newRow("stops at eight") << "123456789012"
                                        << "12345678";
        // Text without any digit leaves an empty password.
        QTest::newRow("nothing") << "abc"
                                 << "";
    }
    void passwordFieldKeepsDigitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The input prompt takes no access mode, unlike CPasswordDlg.
        CInputPasswordDlg dialog(*hub_);
        QTest::keyClicks(dialog.edit(), typed);
        QCOMPARE(dialog.password(), kept);
        // Besides filtering, the field hides what is typed.
        QCOMPARE(dialog.edit()->echoMode(), QLineEdit::Password);
    }

    // insert() puts the text in at once, and it is filtered too: "12-34 56.78 90" keeps
    // 1234567890, which is cut to its first eight digits, 12345678.
    void pastedPasswordKeepsItsDigits() {
        CPasswordDlg dialog(*hub_, link::AccessCode::Test);
        dialog.edit()->insert(QStringLiteral("12-34 56.78 90"));
        QCOMPARE(dialog.password(), QStringLiteral("12345678"));
        QCOMPARE(dialog.edit()->objectName(), QStringLiteral("edit1891"));
    }

    void inputPromptReturnsWhatWasTyped() {
        CInputPasswordDlg dialog(*hub_);
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_INPUT_PASSWORD_TITLE"));
        QCOMPARE(dialog.label()->text(), hub_->text("IDS_INPUT_PASSWORD"));
        QVERIFY(!dialog.label()->text().isEmpty());
        QTest::keyClicks(dialog.edit(), QStringLiteral("7788"));
        // accept() without show(): the input prompt takes whatever was typed, with no check and no
        // message box.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.password(), QStringLiteral("7788"));
        QVERIFY(messages().isEmpty());
    }

    // Each row pairs an access mode with typed text and whether accept() closes the dialog.
    void accessCodeOfEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        // Modes go through the data table as int and are cast back to link::AccessCode in the
        // test.
        const int embedded = static_cast<int>(link::AccessCode::Embedded);
        const int test = static_cast<int>(link::AccessCode::Test);
        QTest::newRow("embedded code") << embedded << "907153" << true;
        // Each mode's code is refused under the other mode, so the check depends on the mode given
        // to the constructor.
        QTest::newRow("test code at embedded") << embedded << "28041937" << false;
        // A prefix of the right code is refused, so the whole text has to match.
        QTest::newRow("embedded code cut short") << embedded << "90715" << false;
        QTest::newRow("test code") << test << "28041937" << true;
        QTest::newRow("embedded code at test") << test << "907153" << false;
        QTest::newRow("empty at test") << test << "" << false;
    }
    void accessCodeOfEachMode() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        CPasswordDlg dialog(*hub_, static_cast<link::AccessCode>(mode));
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_ACCESS_CODE_TITLE"));
        // Shown first, so isVisible() after accept() tells whether the dialog closed.
        dialog.show();
        QTest::keyClicks(dialog.edit(), typed);
        dialog.accept();
        QCOMPARE(dialog.isVisible(), !opens);  // a wrong code leaves it open for another try
        // After a refused accept() the dialog stays open and result() still reads Rejected.
        QCOMPARE(dialog.result(), opens ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // A refusal asks exactly one message box, with the IDS_ConfirmPasswordErr text; a right
        // code asks none.
        QCOMPARE(messages(),
                 opens ? QStringList() : QStringList{hub_->text("IDS_ConfirmPasswordErr")});
    }

    // A refused try does not end the dialog: after clearing the field the right code is accepted,
    // and only the first try produced a message.
    void wrongCodeThenRightCode() {
        CPasswordDlg dialog(*hub_, link::AccessCode::Embedded);
        dialog.show();
        QTest::keyClicks(dialog.edit(), QStringLiteral("111"));
        dialog.accept();
        QVERIFY(dialog.isVisible());
        // Without clearing, the new digits would be appended to "111".
        dialog.edit()->clear();
        QTest::keyClicks(dialog.edit(), QStringLiteral("907153"));
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(messages().size(), 1);
    }

    // Rows give the password to confirm, the text typed, and whether accept() takes it.
    void confirmationMustMatchExactly_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("same") << "1234"
                              << "1234" << true;
        QTest::newRow("different") << "1234"
                                   << "1243" << false;
        QTest::newRow("empty against a password") << "1234"
                                                  << "" << false;
        QTest::newRow("longer") << "1234"
                                << "12345" << false;
        // An empty expected password is confirmed by an empty entry.
        QTest::newRow("both empty") << ""
                                    << "" << true;
    }
    void confirmationMustMatchExactly() {
        QFETCH(QString, expected);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        CPasswordAffirmDlg dialog(*hub_, expected);
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_AFFIRM_PASSWORD_TITLE"));
        dialog.show();
        QTest::keyClicks(dialog.edit(), typed);
        dialog.accept();
        QCOMPARE(dialog.isVisible(), !confirmed);
        // Each failed confirmation asks exactly one message box.
        QCOMPARE(messages().size(), confirmed ? 0 : 1);
    }

    // Rejecting while a partial code is typed ends as Rejected without the wrong-code message.
    void cancelIsNoError() {
        CPasswordDlg dialog(*hub_, link::AccessCode::Test);
        dialog.show();
        QTest::keyClicks(dialog.edit(), QStringLiteral("1"));
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(messages().isEmpty());
    }

    // --- Connection setting ---

    void connectionControlsRoundTrip_data() {
        // Rows give the link set on the hub and the link text the dialog shows when it opens.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::newRow("usb") << "usb"
                             << "usb";
        QTest::newRow("tcp") << "tcp:localhost:5000"
                             << "tcp:localhost:5000";
        QTest::newRow("tcp ipv6") << "tcp:[::1]:6001"
                                  << "tcp:[::1]:6001";
        QTest::newRow("sim") << "sim"
                             << "sim";
        QTest::newRow("sim with a file") << "sim:/tmp/x.data"
                                         << "sim:/tmp/x.data";
        // An unknown scheme and a tcp link without its port are both shown as "usb".
        QTest::newRow("not a link") << "serial:COM1"
                                    << "usb";
        QTest::newRow("tcp without port") << "tcp:host"
                                          << "usb";
    }
    void connectionControlsRoundTrip() {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        hub_->setLink(link);
        CConnectionDlg dialog(*hub_);
        QCOMPARE(dialog.linkText(), shown);
        // Only the tcp choice enables the host field, and only the sim choice enables the image
        // field.
        QCOMPARE(dialog.hostEdit()->isEnabled(), shown.startsWith(QStringLiteral("tcp")));
        QCOMPARE(dialog.imageEdit()->isEnabled(), shown.startsWith(QStringLiteral("sim")));
    }

    // Accepting a valid tcp choice builds "tcp:host:port" from the host text and the port box,
    // sets it on the hub and stores it.
    void connectionIsStoredForLaterRuns() {
        // init() removed the stored key, so the default is read.
        QCOMPARE(storedLink(), QStringLiteral("usb"));  // the default
        CConnectionDlg dialog(*hub_);
        QCOMPARE(dialog.windowTitle(), hub_->text("IDS_CONNECTION"));
        dialog.show();
        dialog.tcpButton()->setChecked(true);
        dialog.hostEdit()->setText(QStringLiteral("radio.lan"));
        dialog.portBox()->setValue(7001);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(hub_->link(), QStringLiteral("tcp:radio.lan:7001"));
        QCOMPARE(storedLink(), QStringLiteral("tcp:radio.lan:7001"));
        QVERIFY(messages().isEmpty());
    }

    // A stored "tcp:" with neither host nor port reads back as "usb".
    void storedSettingThatIsNotALinkReadsAsUsb() {
        QSettings(QStringLiteral("dmrcps"), QStringLiteral("dmrcps"))
            .setValue(QStringLiteral("link"), QStringLiteral("tcp:"));
        QCOMPARE(storedLink(), QStringLiteral("usb"));
    }

    // Rows give the choice made (tcp when true, sim otherwise) and the text put in that choice's
    // field.
    void invalidConnectionIsRefused_data() {
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QString>("detail");
        QTest::newRow("tcp without host") << true << "";
        // folder_.file() gives a path in the test folder where nothing is written.
        QTest::newRow("sim with a missing file") << false << "missing.data";
    }
    void invalidConnectionIsRefused() {
        QFETCH(bool, tcp);
        QFETCH(QString, detail);
        hub_->setLink(QStringLiteral("usb"));
        CConnectionDlg dialog(*hub_);
        dialog.show();
        if (tcp) {
            dialog.tcpButton()->setChecked(true);
            dialog.hostEdit()->setText(detail);
        } else {
            dialog.simButton()->setChecked(true);
            dialog.imageEdit()->setText(folder_.file(detail));
        }
        // A refused setting keeps the dialog open, leaves both the hub's and the stored link at
        // "usb", and explains itself in one box whose text begins with IDS_ERR_CONN_SETTING.
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(hub_->link(), QStringLiteral("usb"));
        QCOMPARE(storedLink(), QStringLiteral("usb"));
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith(hub_->text("IDS_ERR_CONN_SETTING")));
    }

    // sim transports made from one link share a radio loaded from the data file; storing the link
    // again gives later transports a new radio; bad links yield no transport and an error text.
    void simLinkKeepsItsRadioForTheRun() {
        const QString file = folder_.file(QStringLiteral("held.data"));
        CodeplugImage image;
        // One byte written at an offset, later read back through the radio to show the radio was
        // loaded from this file.
        image.setU8(0x3000, 0x42);
        QVERIFY(writeDataFile(file.toStdString(), image));
        const QString link = QStringLiteral("sim:") + file;
        QString error;
        auto first = transportForLink(link, &error);
        auto second = transportForLink(link, &error);
        QVERIFY(first && second);
        auto* a = dynamic_cast<link::SimTransport*>(first.get());
        auto* b = dynamic_cast<link::SimTransport*>(second.get());
        QVERIFY(a && b);
        // Two transports for the same link hold the same radio object.
        QCOMPARE(a->sharedRadio(), b->sharedRadio());
        QCOMPARE(a->radio().toImage().u8(0x3000), std::uint8_t{0x42});

        // Choosing the setting again starts its radio afresh from the file.
        storeLink(*hub_, link);
        // After storeLink() the next transport gets a different radio than the earlier two.
        auto third = transportForLink(link, &error);
        QVERIFY(dynamic_cast<link::SimTransport*>(third.get())->sharedRadio() != a->sharedRadio());

        // A sim link to a file that does not exist yields no transport and fills error.
        QVERIFY(!transportForLink(QStringLiteral("sim:") + folder_.file("none.data"), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        // An unknown link text fails with an error that names the text.
        QVERIFY(!transportForLink(QStringLiteral("bogus"), &error));
        QVERIFY(error.contains(QStringLiteral("bogus")));
    }
};

QTEST_MAIN(LinkDialogsTest)
#include "link_dialogs_test.moc"

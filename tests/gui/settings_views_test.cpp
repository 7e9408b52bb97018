/*
 * Qt Test cases that open the settings forms on a CDocHub built from a temporary data folder and
 * check that each edit lands as bytes in the hub's codeplug image. The forms covered are
 * parameter, key, menu, alert, accessories, network, lone worker and man down. Each test builds
 * its own folder, settings and hub, so no test sees another's edits. Where a form raises a
 * message, an Answers object attached to the hub records it so its text can be compared. The
 * helpers read image bytes, look up a form's control by field id, and build every form at once.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "codeplug/accessories.h"
#include "codeplug/general_settings.h"
#include "editors/accessories_view.h"
#include "editors/key_view.h"
#include "editors/menu_alert_model.h"
#include "editors/network_model.h"
#include "editors/parameter_model.h"
#include "editors/parameter_view.h"
#include "editors/safety_model.h"
#include "editors/settings_views.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"
#include "widgets/field_line_edit.h"
#include "widgets/span_edit.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

using P = ParameterField;

// Reads the live image rather than a saved file, so a test sees what a control wrote the moment it
// wrote it.
std::uint8_t byteAt(CDocHub& hub, std::size_t offset) {
    return hub.doc().image().u8(offset);
}

// Looks up a form's control by its field enum or plain id. The qobject_cast yields null when the
// form has no such control or it is of another widget type.
template <typename T, typename E>
T* field(CSettingsFormView& view, E f) {
    return qobject_cast<T*>(view.control(f));
}

// Every settings window over one hub.
std::vector<std::unique_ptr<CSettingsFormView>> allViews(CDocHub& hub,
                                                         CParameterView::PasswordConfirm confirm) {
    // The range-for at the call site keeps this temporary vector alive for the whole loop. Each
    // view is therefore destroyed before the hub it was built on.
    std::vector<std::unique_ptr<CSettingsFormView>> views;
    // Only the parameter form takes the password confirmation, so the callback is moved into it
    // alone.
    views.emplace_back(new CParameterView(hub, std::move(confirm)));
    views.emplace_back(new CKeyView(hub));
    views.emplace_back(new CMenuView(hub));
    views.emplace_back(new CAlertView(hub));
    views.emplace_back(new CAccessoriesView(hub));
    views.emplace_back(new CNetworkView(hub));
    views.emplace_back(new CLoneWorkerView(hub));
    views.emplace_back(new CManDownView(hub));
    return views;
}

// Each language's run loads a settings text naming that language, so the hub picks up the matching
// .lng file from the folder.
QByteArray settingsFor(const char* language) {
    QByteArray settings(kSettings);
    settings.replace("language=lang_en", QByteArray("language=") + language);
    return settings;
}

}  // namespace

class SettingsViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { guitest::isolateUserSettings(); }

    // Every caption, group title and check box has its text in both
    // language files, and the window fits 1280x800 without scrolling
    // sideways.
    void everyControlHasItsTextInBothLanguages() {
        // Every check below runs once per language, each time with a fresh folder and hub.
        for (const char* language : {"lang_en", "lang_cn"}) {
            // The language file is stored under its own name so that the settings line chosen by
            // settingsFor finds it.
            DataFolder folder(
                {{QString::fromLatin1(language), readBytes(sourceData(language).append(".lng"))}},
                settingsFor(language));
            AppSettings settings = folder.load();
            CDocHub hub(settings);
            for (const auto& view : allViews(hub, {})) {
                const auto widgets = view->findChildren<QWidget*>();
                for (QWidget* w : widgets) {
                    bool ok = false;
                    // Only widgets that carry a resource id property are checked here. For any
                    // other widget, toInt leaves ok false and the widget is skipped.
                    const int id = w->property(kResourceIdProperty).toInt(&ok);
                    if (!ok) {
                        continue;
                    }
                    QVERIFY2(!hub.resource(id).isEmpty(),
                             qPrintable(QStringLiteral("%1: %2 has no text for %3")
                                            .arg(QLatin1String(language), view->objectName())
                                            .arg(id)));
                }
                // No caption, heading or button without its text.
                for (auto* label : view->findChildren<QLabel*>()) {
                    QVERIFY2(!label->text().isEmpty(), qPrintable(view->objectName()));
                }
                for (auto* group : view->findChildren<QGroupBox*>()) {
                    QVERIFY2(!group->title().isEmpty(), qPrintable(view->objectName()));
                }
                for (auto* button : view->findChildren<QPushButton*>()) {
                    QVERIFY2(!button->text().isEmpty(), qPrintable(view->objectName()));
                }
                for (auto* box : view->findChildren<QCheckBox*>()) {
                    QVERIFY(!box->text().isEmpty());
                    // In the Chinese run a check box must either read exactly "GPS" or contain at
                    // least one CJK unified ideograph (U+4E00 to U+9FFF).
                    if (QLatin1String(language) == QLatin1String("lang_cn")) {
                        // No English left behind in the Chinese form.
                        QVERIFY2(box->text() == QStringLiteral("GPS") ||
                                     box->text().contains(QRegularExpression(
                                         QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                                 qPrintable(box->text()));
                    }
                }
                view->resize(1280, 760);
                view->show();
                // The window must be exposed before scroll bar visibility reflects the real
                // layout.
                QVERIFY(QTest::qWaitForWindowExposed(view.get()));
                // The test takes the first scroll area it finds and expects every form to have
                // one.
                auto* scroll = view->findChild<QScrollArea*>();
                QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
                         qPrintable(view->objectName()));
                // Each form is hidden before the next is shown, so each one's layout is judged on
                // its own.
                view->hide();
            }
        }
    }

    void aRadioIdOutOfRangeIsRefusedAndTheNetworkFollowsAnAcceptedOne() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // Attached before the view is made, so the out-of-range message is captured rather than
        // shown.
        Answers answers;
        answers.attach(hub);
        CParameterView view(hub, {});
        CNetworkView network(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* id = field<QLineEdit>(view, P::RadioId);
        id->setFocus();
        id->selectAll();
        // Select-all first, so the typed digits replace the current ID instead of adding to it.
        QTest::keyClicks(id, "16776416");
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), hub.text("IDS_ID_OutRange"));
        // The refused entry is dropped and the field shows the stored ID, 1, again.
        QCOMPARE(id->text(), QStringLiteral("1"));

        id->selectAll();
        QTest::keyClicks(id, "1234567");
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(GeneralSettings(hub.doc().image()).radioId(), 1234567u);
        // The network form, though never shown, follows the accepted ID. 1234567 is 0x12D687,
        // whose three bytes 18, 214 and 135 follow the leading 10 of the expected address.
        QCOMPARE(field<QLineEdit>(network, NetworkField::RadioIp)->text(),
                 QStringLiteral("10.18.214.135"));
    }

    void aPasswordIsStoredOnlyWhenConfirmed() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        bool confirmAnswer = false;
        QString asked;
        // The lambda captures confirmAnswer by reference, so the test can flip the answer between
        // the two attempts. It records the password it was asked to confirm.
        CParameterView view(hub, [&](QWidget*, const QString& password) {
            asked = password;
            return confirmAnswer;
        });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* password = field<QLineEdit>(view, P::ProgrammingWritePassword);
        // The password field stays disabled until the write lock box is ticked.
        QVERIFY(!password->isEnabled());
        field<QCheckBox>(view, P::ProgrammingWriteLock)->click();
        QCOMPARE(byteAt(hub, 0x5199), 0xa5);
        QVERIFY(password->isEnabled());
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        password->setFocus();
        // The field rejects the letter, so the confirmation is asked about "1234".
        QTest::keyClicks(password, "12x34");  // the letter is not taken
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(asked, QStringLiteral("1234"));
        QCOMPARE(password->text(), QString());  // cancelled: the stored one returns
        QCOMPARE(byteAt(hub, 0x519b), 0);

        // From here the confirmation answers yes. The field is empty again after the cancel, so
        // typing enters the full password.
        confirmAnswer = true;
        QTest::keyClicks(password, "1234");
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(GeneralSettings(hub.doc().image()).programmingWritePassword(),
                 std::string("1234"));
    }

    void batterySaveRaisesThePreambleOnScreen() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CParameterView view(hub, {});
        auto* preamble = field<CSpanEdit>(view, P::TransmitPreamble);
        // The preamble byte is set low straight in the image before the mode change. This makes
        // the raise to 420 observable.
        hub.doc().image().bytes(0x5043, 1)[0] = 1;
        auto* mode = field<QComboBox>(view, P::BatterySaveMode);
        mode->setCurrentIndex(3);
        // Qt emits activated only on a user choice, not on setCurrentIndex, so the test emits it
        // by hand to run the form's handler.
        emit mode->activated(3);
        QCOMPARE(preamble->value(), 420);
        QCOMPARE(preamble->minimum(), 420);
        // Both the shown value with its new minimum and the stored byte change with the mode.
        QCOMPARE(byteAt(hub, 0x5043), 5);
        // Undo takes the change back as one step.
        QVERIFY(hub.undo());
        // A single undo restores the mode, showing that the mode and preamble changes were
        // recorded together.
        QCOMPARE(mode->currentIndex(), 0);
    }

    void menuAndAlertBoxesStoreTheirBits() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CMenuView menu(hub);
        CAlertView alert(hub);
        // Control 0 is either absent from the menu form or not visible in it.
        QVERIFY(menu.control(0) == nullptr || !menu.control(0)->isVisibleTo(&menu));
        // Check box 58 is clicked, and the byte it shares with other menu bits takes the value
        // 0x3f.
        field<QCheckBox>(menu, 58)->click();
        QCOMPARE(byteAt(hub, 0x5107), 0x3f);
        auto* volume = field<QComboBox>(alert, AlertField::MaximumVolume);
        volume->setCurrentIndex(9);
        emit volume->activated(9);
        // Only the low four bits hold the volume. List position 9 is stored as 10, one more than
        // its index.
        QCOMPARE(byteAt(hub, 0x5021) & 0x0f, 10);
        QCOMPARE(field<QCheckBox>(alert, AlertField::ChannelTone)->text(),
                 hub.text("IDC_S_ChannelTone_0"));
    }

    void networkAddressAndFactoryReload() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CNetworkView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* ip = field<QLineEdit>(view, NetworkField::RadioIp);
        ip->setFocus();
        ip->selectAll();
        QTest::keyClicks(ip, "10.0.0.5");
        QTest::keyClick(ip, Qt::Key_Return);
        // The typed first octet 10 is replaced by 192. The server address below follows as the
        // radio address with its last octet one higher, 5 to 6.
        QCOMPARE(ip->text(), QStringLiteral("192.0.0.5"));
        QCOMPARE(field<QLabel>(view, NetworkField::ServerIp)->text(), QStringLiteral("192.0.0.6"));
        ip->selectAll();
        QTest::keyClicks(ip, "1.2.3");
        // An address with only three parts is refused, and the field keeps its last accepted
        // value.
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(answers.lastText(), hub.text("IDS_IP_Invalid"));
        QCOMPARE(ip->text(), QStringLiteral("192.0.0.5"));

        auto* forward = field<QCheckBox>(view, NetworkField::ForwardToPc);
        forward->click();
        QVERIFY(!view.control(NetworkField::RrsRegistrationCount)->isEnabled());
        // Changed behind the window's back: the factory dialog's OK reloads it.
        hub.doc().image().bytes(0x543c, 1)[0] = 0;
        hub.setFactoryPermissions(true, false);
        QVERIFY(!forward->isChecked());
    }

    void safetyTimingsFollowTheirSwitch() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CLoneWorkerView lone(hub);
        CManDownView man(hub);
        auto* response = field<CSpanEdit>(lone, LoneWorkerField::ResponseTime);
        // The response time stays disabled until the lone worker switch is on.
        QVERIFY(!response->isEnabled());
        field<QCheckBox>(lone, LoneWorkerField::On)->click();
        QVERIFY(response->isEnabled());
        // One step down from the default writes 9 to the lone worker timing byte.
        response->step(kSpinDown);
        QCOMPARE(byteAt(hub, 0x8b01), 9);

        field<QCheckBox>(man, ManDownField::On)->click();
        auto* exit = field<QComboBox>(man, ManDownField::ExitDelay);
        // The exit delay list holds one entry per byte value. The last, 255, is shown with the
        // infinite text.
        QCOMPARE(exit->count(), 256);
        exit->setCurrentIndex(255);
        emit exit->activated(255);
        QCOMPARE(byteAt(hub, 0x8b08), 255);
        QCOMPARE(exit->currentText(), hub.text("IDS_Infinite2"));
        auto* entry = field<CSpanEdit>(man, ManDownField::EntryDelay);
        auto* preAlert = field<CSpanEdit>(man, ManDownField::PreAlert);
        entry->setFocus();
        entry->field()->selectAll();
        QTest::keyClicks(entry->field(), "3");
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(byteAt(hub, 0x8b07), 3);
        // Lowering the entry delay to 3 caps the pre-alert at 3 and pulls its value down to that
        // cap.
        QCOMPARE(preAlert->maximum(), 3);
        QCOMPARE(preAlert->value(), 3);
    }

    void keysAndOneTouchCalls() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CKeyView view(hub);
        // Control 6 is a side key combo. The test expects it to start on KEYFUNC item 12.
        auto* sk3 = field<QComboBox>(view, 6);
        QCOMPARE(sk3->currentText(), hub.item("KEYFUNC", 12));
        // The combo's order differs from the KEYFUNC numbering, so the position of item 5 is
        // looked up by its text.
        const int monitor = sk3->findText(hub.item("KEYFUNC", 5));
        QVERIFY(monitor > 0);
        sk3->setCurrentIndex(monitor);
        emit sk3->activated(monitor);
        QCOMPARE(byteAt(hub, 0x5157), 5);
        // Choosing item 5 writes 5 to 0x5157 and also 4 to the neighbouring byte 0x5156.
        QCOMPARE(byteAt(hub, 0x5156), 4);

        QComboBox* mode = view.oneTouchCell(0, kCallModeColumn);
        QComboBox* target = view.oneTouchCell(0, kTargetColumn);
        // The target column of one-touch row 0 is disabled while its call mode is entry 0.
        QVERIFY(!target->isEnabled());
        mode->setCurrentIndex(1);
        emit mode->activated(1);
        QVERIFY(target->isEnabled());
        QCOMPARE(target->itemText(0), hub.text("IDS_NONE"));
        QCOMPARE(byteAt(hub, 0x5300), 1);
        // After the mode change the call type cell stays disabled, even though the target cell is
        // enabled.
        QVERIFY(!view.oneTouchCell(0, kCallTypeColumn)->isEnabled());
    }

    void gpsSystemsListAddRenameDelete() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        CAccessoriesView view(hub);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableWidget* table = view.table();
        QCOMPARE(table->rowCount(), 1);
        // Delete stays disabled while the table holds its single row.
        QVERIFY(!view.deleteButton()->isEnabled());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Insert);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->currentRow(), 1);
        // The detail group is titled with the new row's 1-based number and its name.
        QCOMPARE(view.findChild<QGroupBox*>()->title(),
                 QStringLiteral("2: ") + table->item(1, 1)->text());

        table->item(1, 1)->setText(QStringLiteral("Base"));
        // QTRY_COMPARE keeps processing events until the edited cell's name reaches the model.
        QTRY_COMPARE(view.model().name(1), std::string("Base"));
        table->item(1, 1)->setText(QStringLiteral("ABCDEFGHIJK"));
        QTRY_COMPARE(answers.lastText(), hub.text("IDS_TEXT_TOO_LONG"));
        // The eleven-letter name is refused with a message, and the cell reverts to the last
        // accepted name.
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Base"));

        auto* target = field<QLineEdit>(view, GpsField::TargetId);
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, "42");
        QTest::keyClick(target, Qt::Key_Return);
        // The target ID goes to the selected entry, index 1, in the GPS table.
        QCOMPARE(GpsTable(hub.doc().image()).at(1).targetId(), 42u);

        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 1);
    }
};

QTEST_MAIN(SettingsViewsTest)
#include "settings_views_test.moc"

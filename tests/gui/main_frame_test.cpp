/*
 * Drives the application's main window under QtTest. Each slot builds its own temporary
 * DataFolder, AppSettings loaded from it, a CDocHub on those settings and a TestFrame on that hub,
 * so no document carries over from one slot to the next. TestFrame answers the open and save file
 * dialogs from fields the test sets beforehand. An Answers object attached to the hub records the
 * message boxes raised through it and supplies queued button choices. Images reach the frame
 * through hub.replaceImage or the file commands, and the tests then check actions, tree nodes, MDI
 * subwindows and status panes.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

#include "app/about_dlg.h"
#include "app/commands.h"
#include "app/tree_bar.h"
#include "gui_support.h"
#include "hub/doc_hub.h"
#include "image/regions.h"

using namespace dmrcps;
using namespace dmrcps::guitest;

namespace {

// The file dialogs answered by the test.
class TestFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    // The path askOpenPath hands back; a test sets it before calling onFileOpen.
    QString openPath;
    // Exposes the protected dropEvent so a test can deliver a QDropEvent without a real drag and
    // drop.
    void drop(QDropEvent* event) { dropEvent(event); }
    // The path askSavePath hands back. The tests expect an empty value to make the save fail with
    // no message, as a cancelled dialog would.
    QString savePath;
    // Counts the calls to askSavePath, so a test can tell whether Save went through the dialog or
    // reused the document's path.
    int saveAsked = 0;

protected:
    QString askOpenPath() override { return openPath; }
    // Counts the call before answering, so a declined save still shows up in saveAsked.
    QString askSavePath() override {
        ++saveAsked;
        return savePath;
    }
};

// An image whose capability bytes 0x10a0, 0x10a1 and 0x10a3 are given.
CodeplugImage imageWithBits(CDocHub& hub, std::uint8_t a0, std::uint8_t a1, std::uint8_t a3) {
    // A copy of the document's image, changed only here; the document is untouched until the
    // result is passed to replaceImage. The byte at kTreeCapabilityBits + 2 keeps the document's
    // own value.
    CodeplugImage image = hub.doc().image();
    image.setU8(regions::kTreeCapabilityBits, a0);
    image.setU8(regions::kTreeCapabilityBits + 1, a1);
    image.setU8(regions::kTreeCapabilityBits + 3, a3);
    return image;
}

// Returns the captions of the children of one root in tree order. If node(root, -1) finds no root,
// the list stays empty, so a missing root compares like a root with no children.
QStringList childTexts(CMyTree* tree, int root) {
    QStringList texts;
    if (QTreeWidgetItem* item = tree->node(root, -1)) {
        for (int i = 0; i < item->childCount(); ++i) {
            texts << item->child(i)->text(0);
        }
    }
    return texts;
}

// Returns the captions of the top-level items in display order, so comparisons also check the
// order of the roots.
QStringList rootTexts(CMyTree* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        texts << tree->topLevelItem(i)->text(0);
    }
    return texts;
}

// Clicks a node with a real mouse event so the frame's own click handling runs. A failed QVERIFY
// returns only from this helper; the calling test still fails, but it runs on to its next line.
void click(CMyTree* tree, int root, int child) {
    QTreeWidgetItem* item = tree->node(root, child);
    QVERIFY(item != nullptr);
    // Scrolls first, because visualItemRect gives a rectangle in viewport coordinates, and an item
    // scrolled out of view would not be hit by the click.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Reads setting.txt as it was written to disk and returns the trimmed text after the first "key="
// line, or an empty string if there is none. Matching on key plus "=" keeps "language" from
// matching a longer key that starts with the same letters.
QString settingValue(const DataFolder& folder, const char* key) {
    const QByteArray text = readBytes(folder.data() + "/setting.txt");
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(QByteArray(key) + "=")) {
            // Skips the key and its '=': for "language=a" the offset is 8 + 1 = 9, leaving "a".
            // Trimming also drops a trailing carriage return.
            return QString::fromUtf8(line.mid(static_cast<qsizetype>(qstrlen(key)) + 1)).trimmed();
        }
    }
    return {};
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all slots, so the tests never read or write the real user's settings.
    void initTestCase() { guitest::isolateUserSettings(); }
    // Clears the stored settings before each slot, so recent files saved by one test cannot change
    // the counts another test expects.
    void init() { QSettings(QStringLiteral("dmrcps"), QStringLiteral("dmrcps")).clear(); }

    void startsCentredWithStatusPanesAndWelcome() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        // Starts the frame with no file to open.
        QVERIFY(frame.start(QString()));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The title, the size and the texts below come from the test data folder's settings and
        // language file.
        QCOMPARE(frame.windowTitle(), QStringLiteral("Test CPS"));
        QCOMPARE(frame.size(), QSize(1000, 750));
        QVERIFY(frame.openWindow(ViewKind::First) != nullptr);
        QCOMPARE(frame.openWindow(ViewKind::First)->windowTitle(), QStringLiteral("Welcome"));
        // With no image there is nothing to navigate, so the tree bar starts hidden.
        QVERIFY(frame.treeBar()->isHidden());  // nothing to edit yet
        // The clock pane must hold exactly a yyyy-MM-dd hh:mm:ss time, with nothing before or
        // after it.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(frame.clockPane()->text())
                    .hasMatch());
        // The status pane is looked up by its object name, so renaming that pane breaks this
        // check.
        QCOMPARE(frame.statusBar()->findChild<QLabel*>(QStringLiteral("pane104"))->text(),
                 QStringLiteral("KT"));
        QCOMPARE(frame.menuBar()->actions().first()->text(), QStringLiteral("&File"));
        QCOMPARE(frame.action(command::kProgramRead)->text(), QStringLiteral("&Read from Radio"));
        QCOMPARE(frame.toolBar()->windowTitle(), QStringLiteral("Toolbar"));
        QCOMPARE(frame.treeBar()->windowTitle(), QStringLiteral("Navigation"));
        QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
    }

    // Commands that write the image or work on it stay disabled until an image is present, while
    // Read and Open stay enabled because they are the ones that bring an image in.
    void commandsNeedAnImageWhereTheyWriteOrServeIt() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        const std::vector<int> needImage = {
            command::kFileSave, command::kFileSaveAs, command::kProgramWrite, command::kEmbedded,
            command::kTest,     command::kOnlineTest, command::kViewTreeBar};
        for (int c : needImage) {
            QVERIFY2(!frame.action(c)->isEnabled(), qPrintable(QString::number(c)));
        }
        QVERIFY(frame.action(command::kProgramRead)->isEnabled());
        QVERIFY(frame.action(command::kFileOpen)->isEnabled());
        // Replacing the image with the document's own image is enough, so these commands depend on
        // an image being present, not on its contents.
        hub.replaceImage(hub.doc().image());
        for (int c : needImage) {
            QVERIFY2(frame.action(c)->isEnabled(), qPrintable(QString::number(c)));
        }
        // Bringing in an image also checks the tree bar's toggle and shows the bar.
        QVERIFY(frame.action(command::kViewTreeBar)->isChecked());
        QVERIFY(!frame.treeBar()->isHidden());
    }

    // The tree is rebuilt from the capability bytes each time the image is replaced. Before any
    // image it shows every node the language file names.
    void treeFollowsTheCapabilityBitsAndNeverShowsTheNetworkNode() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        // Without an image the tree shows what the language file holds.
        QVERIFY(frame.tree()->node(3, 4) != nullptr);

        // 0xFD is 0xFF with bit 1 clear in the third byte. That takes one child from Radio
        // Settings (root 3), while Emergency (root 5) keeps four children and every root stays.
        hub.replaceImage(imageWithBits(hub, 0xFF, 0xFF, 0xFD));  // no accessories
        QCOMPARE(childTexts(frame.tree(), 3),
                 QStringList({"General Settings", "Buttons", "Menu", "Alert Tones"}));
        QCOMPARE(childTexts(frame.tree(), 5).size(), 4);
        QVERIFY(rootTexts(frame.tree()).contains("5-Tone"));

        // 0xF9 clears bits 1 and 2 of the first byte and 0xFC clears bits 0 and 1 of the second.
        // Emergency drops to three children, and the signalling roots stay in the list but open
        // nothing.
        hub.replaceImage(imageWithBits(hub, 0xF9, 0xFC, 0xFF));  // no man down, DTMF, 2/5-tone
        QCOMPARE(childTexts(frame.tree(), 3), QStringList({"General Settings", "Buttons", "Menu",
                                                           "Alert Tones", "Accessories"}));
        QCOMPARE(childTexts(frame.tree(), 5),
                 QStringList({"Lone Worker", "Digital Emergency", "Analog Emergency"}));
        // The signalling roots stay, saying why they open nothing.
        QCOMPARE(rootTexts(frame.tree()),
                 QStringList({"Radio Information", "Channel", "Zone", "Radio Settings", "Digital",
                              "Emergency", "Scan List", "2-Tone", "DTMF", "5-Tone"}));
        // The node found at (3, 4) before any image is gone under these bits.
        QVERIFY(frame.tree()->node(3, 4) == nullptr);
        // An unavailable node carries its reason as a tooltip: the DTMF child (8, 0) here, and the
        // 2-tone root (7, -1) below.
        QCOMPARE(frame.tree()->node(8, 0)->toolTip(0),
                 QStringLiteral("This radio has no DTMF signalling."));
        QVERIFY(frame.tree()->node(7, -1)->toolTip(0).contains(QStringLiteral("2-tone")));
        // An available node has no tooltip.
        QVERIFY(frame.tree()->node(1, 0)->toolTip(0).isEmpty());
    }

    // Clicking an unavailable node shows its reason in a message box and opens no editor. Once the
    // bits allow it, the same click opens the editor without another message.
    void anUnavailableNodeTellsWhyInsteadOfOpening() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        guitest::Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        // The frame must be shown so the mouse clicks in click() reach the tree's viewport.
        frame.show();
        hub.replaceImage(imageWithBits(hub, 0xFB, 0xFF, 0xFF));  // no DTMF
        click(frame.tree(), 8, 0);
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QCOMPARE(answers.lastText(), QStringLiteral("This radio has no DTMF signalling."));
        QVERIFY(frame.openWindow(ViewKind::DtmfEncodeSystem) == nullptr);

        hub.replaceImage(imageWithBits(hub, 0xFF, 0xFF, 0xFF));
        click(frame.tree(), 8, 0);
        // The count stays at one, so the second click raised no message.
        QCOMPARE(answers.asked.size(), std::size_t{1});
        QVERIFY(frame.openWindow(ViewKind::DtmfEncodeSystem) != nullptr);
    }

    // The roots come from the language file's [TREEMENU_ROOT] section, not from a fixed list;
    // [TREEMENU_SUB1] gives the children of root 1, "Two".
    void aLanguageFileWithThreeRootsShowsThree() {
        DataFolder folder(Languages{{"lang_en",
                                     "[TREEMENU_ROOT]\n0=One\n1=Two\n2=Three\n"
                                     "[TREEMENU_SUB1]\n0=Child\n[String]\n"}});
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        hub.replaceImage(imageWithBits(hub, 0xFF, 0xFF, 0xFF));
        QCOMPARE(rootTexts(frame.tree()), QStringList({"One", "Two", "Three"}));
        QCOMPARE(childTexts(frame.tree(), 1), QStringList({"Child"}));
    }

    // Builds a language file whose every text starts with the tag, so each check shows which file
    // a text came from.
    void languageSwitchCyclesTheFilesAndStoresTheChoice() {
        const auto file = [](const char* tag) {
            return QByteArray("[TREEMENU_ROOT]\n0=") + tag + "-Info\n[String]\nMENU_FILE=" + tag +
                   "-File\nMENU_PROGRAM_READ=" + tag + "-Read\nIDS_TIP_57601=" + tag +
                   "-open-tip-that-is-far-too-long\n";
        };
        // The settings start on language "b", the last of the two files.
        DataFolder folder(Languages{{"a", file("A")}, {"b", file("B")}},
                          QByteArray(kSettings).replace("language=lang_en", "language=b"));
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        frame.show();
        hub.replaceImage(hub.doc().image());
        QMdiSubWindow* info = frame.openView(ViewKind::Information);
        QCOMPARE(info->windowTitle(), QStringLiteral("B-Info"));
        QCOMPARE(frame.menuBar()->actions().first()->text(), QStringLiteral("B-File"));
        // "B-open-tip-that-is-" has 19 characters, so the open tooltip is the IDS_TIP_57601 text
        // cut to that length.
        QCOMPARE(frame.action(command::kFileOpen)->toolTip().size(), 19);

        // One trigger moves to the next language file and wraps from the last to the first. The
        // change is stored in the settings object and in setting.txt, and the menus, actions, tree
        // and already open windows all take the new texts.
        frame.action(command::kLanguage)->trigger();  // b is the last: back to a
        QCOMPARE(QString::fromStdString(settings.languageName()), QStringLiteral("a"));
        QCOMPARE(settingValue(folder, "language"), QStringLiteral("a"));
        QCOMPARE(frame.menuBar()->actions().first()->text(), QStringLiteral("A-File"));
        QCOMPARE(frame.action(command::kProgramRead)->text(), QStringLiteral("A-Read"));
        QCOMPARE(frame.tree()->node(0, -1)->text(0), QStringLiteral("A-Info"));
        QCOMPARE(info->windowTitle(), QStringLiteral("A-Info"));
        QCOMPARE(frame.action(command::kFileOpen)->toolTip(),
                 QStringLiteral("A-open-tip-that-is-"));

        // A second trigger moves from "a" to "b", as no wrap is needed.
        frame.action(command::kLanguage)->trigger();
        QCOMPARE(settingValue(folder, "language"), QStringLiteral("b"));
        QCOMPARE(frame.tree()->node(0, -1)->text(0), QStringLiteral("B-Info"));
    }

    // Saving an untitled document asks for a name, appends ".data", stamps the hub's date into the
    // image and adopts the new path.
    void saveAsAppendsDataAndStampsTheDate() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        // Fixes the date the save stamps, so the bytes at 0x5010 can be compared exactly.
        hub.setToday([] { return kMarch5; });
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);

        // A new document has no file: Save asks for one.
        frame.savePath = folder.file("backup");
        // The new document has no path, so Save goes through askSavePath.
        QVERIFY(frame.onFileSave());
        QCOMPARE(frame.saveAsked, 1);
        const QString backup = folder.file("backup.data");
        const QByteArray saved = readBytes(backup);
        QCOMPARE(saved.size(), qsizetype(kImageSize));
        // The 12 date bytes at 0x5010 hold "2026-03-05" followed by two zero bytes, the text of
        // kMarch5.
        QCOMPARE(saved.mid(0x5010, 12), QByteArray("2026-03-05\0\0", 12));
        QCOMPARE(QString::fromStdString(hub.doc().path().string()), backup);
        QVERIFY(!hub.doc().untitled());
        QCOMPARE(frame.recentFiles().value(0), backup);
        QVERIFY(frame.windowTitle().contains(QStringLiteral("backup.data")));
        // A save to a new file raises no message box.
        QVERIFY(answers.asked.empty());

        // The suffix check is case-sensitive: "backup.DATA" still gets ".data" appended and
        // becomes backup.DATA.data.
        frame.savePath = folder.file("backup.DATA");
        QVERIFY(frame.onFileSaveAs());
        QVERIFY(QFile::exists(folder.file("backup.DATA.data")));
        // Each distinct saved path is added to the recent files, giving two entries.
        QCOMPARE(frame.recentFiles().size(), 2);
    }

    // Save onto an existing file asks first, and Cancel leaves the file's bytes as they were.
    void saveConfirmsOverwritingAndCancelWritesNothing() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        hub.setToday([] { return kMarch5; });
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.savePath = folder.file("radio.data");
        QVERIFY(frame.onFileSaveAs());
        const QByteArray first = readBytes(folder.file("radio.data"));

        hub.doc().image().setU8(0x3010, 0x42);
        answers.queued = {QMessageBox::Cancel};
        // The document now has a path whose file exists, so Save asks instead of writing.
        QVERIFY(!frame.onFileSave());
        QCOMPARE(answers.asked.size(), size_t(1));
        QCOMPARE(answers.asked[0].title, QStringLiteral("Prompt"));
        QCOMPARE(answers.asked[0].text,
                 QStringLiteral("Save over the existing file?\n") + folder.file("radio.data"));
        QCOMPARE(readBytes(folder.file("radio.data")), first);

        // This answer is taken as OK, and the changed byte 0x42 reaches the file.
        QVERIFY(frame.onFileSave());  // answered OK
        QCOMPARE(static_cast<std::uint8_t>(readBytes(folder.file("radio.data")).at(0x3010)),
                 std::uint8_t{0x42});

        // Save As onto an existing file asks as well, for the name with ".data".
        answers.asked.clear();
        answers.queued = {QMessageBox::Cancel};
        hub.doc().image().setU8(0x3010, 0x43);
        frame.savePath = folder.file("radio");
        // "radio" becomes radio.data, which exists, so Save As asks too. Cancel keeps 0x42 on
        // disk, not the new 0x43.
        QVERIFY(!frame.onFileSaveAs());
        QCOMPARE(answers.asked.size(), size_t(1));
        QVERIFY(answers.asked[0].text.endsWith(folder.file("radio.data")));
        QCOMPARE(static_cast<std::uint8_t>(readBytes(folder.file("radio.data")).at(0x3010)),
                 std::uint8_t{0x42});
    }

    // A save to a folder that does not exist fails with one critical error naming the file, and
    // the document keeps no path.
    void everyFailedSaveIsReported() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.savePath = folder.file("no/such/folder/x");
        QVERIFY(!frame.onFileSaveAs());
        QCOMPARE(answers.asked.size(), size_t(1));
        QCOMPARE(answers.asked[0].icon, QMessageBox::Critical);
        QCOMPARE(answers.asked[0].title, QStringLiteral("Error"));
        QVERIFY(answers.asked[0].text.contains(QStringLiteral("x.data")));
        // A failed save leaves the document untitled, so a later Save asks for a name again.
        QVERIFY(hub.doc().untitled());
        QVERIFY(hub.doc().path().empty());
    }

    // Open and New each replace the image once, close the open editor windows, and leave the tree
    // bar in step with the image.
    void newAndOpenReplaceTheDocument() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.savePath = folder.file("one");
        QVERIFY(frame.onFileSaveAs());

        QSignalSpy replaced(&hub, &CDocHub::imageReplaced);
        frame.openView(ViewKind::Information);
        frame.openPath = folder.file("one.data");
        frame.onFileOpen();
        QCOMPARE(replaced.count(), 1);
        QVERIFY(hub.doc().imagePresent());
        QVERIFY(!hub.doc().untitled());
        QVERIFY(!frame.treeBar()->isHidden());
        QVERIFY(frame.mdiArea()->subWindowList().isEmpty());  // a fresh start
        // Opening a file records its folder as the last data folder.
        QCOMPARE(QString::fromStdString(settings.lastDataDir().string()), folder.root());

        hub.doc().image().setU8(0x3010, 0x77);
        // New drops the path and resets the image, so the 0x77 written above is gone.
        frame.action(command::kFileNew)->trigger();
        QCOMPARE(replaced.count(), 2);
        QVERIFY(hub.doc().path().empty());
        QVERIFY(hub.doc().image().u8(0x3010) != 0x77);
        // The new document is not saved over the file opened before.
        frame.savePath.clear();
        frame.saveAsked = 0;
        // With the path cleared, Save asks for a name again rather than writing over one.data. The
        // empty answer fails the save and shows no message.
        QVERIFY(!frame.onFileSave());
        QCOMPARE(frame.saveAsked, 1);
        QVERIFY(answers.asked.empty());
    }

    // A file that cannot be opened is reported, and the image, path, open windows and recent files
    // stay as they were.
    void aFailedOpenKeepsTheOpenDocument() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.savePath = folder.file("good");
        QVERIFY(frame.onFileSaveAs());
        QVERIFY(frame.openDataFile(folder.file("good.data")));
        frame.openView(ViewKind::Information);
        hub.doc().image().setU8(0x3010, 0x55);
        const CodeplugImage before = hub.doc().image();
        QSignalSpy replaced(&hub, &CDocHub::imageReplaced);

        // A 100-byte file is too short to be an image, so the open is refused with a critical
        // message naming the file.
        writeText(folder.file("short.data"), QByteArray(100, '\x01'));
        QVERIFY(!frame.openDataFile(folder.file("short.data")));
        QCOMPARE(answers.asked.size(), size_t(1));
        QCOMPARE(answers.asked[0].icon, QMessageBox::Critical);
        QVERIFY(answers.asked[0].text.contains(QStringLiteral("short.data")));

        // A missing file gets its own message, which quotes the full path.
        QVERIFY(!frame.openDataFile(folder.file("missing.data")));
        QCOMPARE(answers.lastText(), QStringLiteral("Can not find the file \"") +
                                         folder.file("missing.data") + QLatin1Char('"'));

        // No failed open emits imageReplaced, so views showing the old image are not rebuilt.
        QCOMPARE(replaced.count(), 0);
        QVERIFY(hub.doc().image() == before);
        QCOMPARE(QString::fromStdString(hub.doc().path().string()), folder.file("good.data"));
        QVERIFY(frame.openWindow(ViewKind::Information) != nullptr);
        QCOMPARE(frame.recentFiles(), QStringList({folder.file("good.data")}));
    }

    // A file dropped on the frame is opened as if chosen in the open dialog.
    void aDroppedFileIsOpened() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.savePath = folder.file("dropped");
        QVERIFY(frame.onFileSaveAs());
        // Clears the path, so the check after the drop shows that the drop itself set it.
        hub.doc().setPath({});
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(folder.file("dropped.data"))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        frame.drop(&drop);
        QCOMPARE(QString::fromStdString(hub.doc().path().string()), folder.file("dropped.data"));
        QVERIFY(hub.doc().imagePresent());
    }

    // A tree node opens at most one window per view kind: a second click activates the existing
    // window instead of opening another.
    void clickingANodeTwiceActivatesOneWindow() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        TestFrame frame(hub);
        frame.show();
        // The frame must be exposed before clicking, or the clicks would not reach the tree.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        hub.replaceImage(imageWithBits(hub, 0xFF, 0xFF, 0xFF));
        QSignalSpy selected(&hub, &CDocHub::channelSelected);

        click(frame.tree(), 1, 0);
        click(frame.tree(), 1, 0);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow* list = frame.openWindow(ViewKind::ChannelList);
        QVERIFY(list != nullptr);
        QCOMPARE(list->windowTitle(), QStringLiteral("Channel List"));

        click(frame.tree(), 0, -1);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
        // Each click activates the window it opens or finds, so the active window follows the last
        // node clicked.
        QCOMPARE(frame.mdiArea()->activeSubWindow(), frame.openWindow(ViewKind::Information));
        click(frame.tree(), 1, 0);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(frame.mdiArea()->activeSubWindow(), list);

        // VFO A opens the channel editor on record 1024; the root opens nothing.
        click(frame.tree(), 1, 1);
        QCOMPARE(frame.openWindow(ViewKind::ChannelEdit)->windowTitle(),
                 QStringLiteral("Channel Edit"));
        QCOMPARE(selected.count(), 1);
        // The first argument of channelSelected is the record number; VFO A (node 1, 1) gives
        // 1024.
        QCOMPARE(selected.at(0).at(0).toInt(), 1024);
        click(frame.tree(), 1, -1);
        // The count stays at three (list, information, edit), so clicking the Channel root opened
        // nothing.
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 3);

        // A closed window opens again.
        list->close();
        // A closed window is no longer tracked, so the next click opens a fresh one.
        QVERIFY(frame.openWindow(ViewKind::ChannelList) == nullptr);
        click(frame.tree(), 1, 0);
        QVERIFY(frame.openWindow(ViewKind::ChannelList) != nullptr);
    }

    // A registered factory builds the editor for its kind; a kind with no factory gets a widget
    // named after its view class, with the kind's title.
    void registeredEditorsOpenAndOthersNameTheirKind() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        ViewRegistry registry;
        registry.add(ViewKind::Zone, [](CDocHub&, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("zones"));
            return w;
        });
        TestFrame frame(hub, registry);
        QCOMPARE(frame.openView(ViewKind::Zone)->widget()->objectName(), QStringLiteral("zones"));
        QMdiSubWindow* scan = frame.openView(ViewKind::Scan);
        QCOMPARE(scan->widget()->objectName(), QStringLiteral("CScanView"));
        QCOMPARE(scan->windowTitle(), QStringLiteral("Scan List"));
        // For ViewKind value 35, openView returns nullptr, so callers must check the result.
        QVERIFY(frame.openView(static_cast<ViewKind>(35)) == nullptr);
    }

    // Commands without an implementation answer with one message each time they are triggered.
    void unfinishedCommandsSaySo() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        hub.replaceImage(hub.doc().image());
        // Clearing the answers on each turn lets the count show one message for each command.
        for (int c : {command::kFirmwareUpdate, command::kFactory}) {
            answers.asked.clear();
            frame.action(c)->trigger();
            QCOMPARE(answers.asked.size(), size_t(1));
            QCOMPARE(answers.lastText(), QStringLiteral("This function is not available yet."));
        }
        QCOMPARE(frame.action(command::kFactory)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
        QCOMPARE(frame.action(command::kProgramWrite)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_W));
    }

    // Closing asks whether to save. Cancel keeps the window open; Yes saves first, and the close
    // goes ahead only if the save worked.
    void exitAsksToSave() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.show();

        answers.queued = {QMessageBox::Cancel};
        QVERIFY(!frame.close());
        QCOMPARE(answers.asked[0].text, QStringLiteral("Save the data before exiting?"));
        // The prompt's title is the program's window title, not "Prompt".
        QCOMPARE(answers.asked[0].title, QStringLiteral("Test CPS"));

        // Yes, then the name is not given: nothing saved, so the program stays.
        answers.queued = {QMessageBox::Yes};
        // Yes with an empty save path fails the save, so the close is refused after one save
        // dialog.
        QVERIFY(!frame.close());
        QCOMPARE(frame.saveAsked, 1);

        answers.queued = {QMessageBox::Yes};
        frame.savePath = folder.file("exit");
        // With a path given, the save succeeds and the close is accepted.
        QVERIFY(frame.close());
        QVERIFY(QFile::exists(folder.file("exit.data")));
    }

    // Answering No closes without asking for a file name.
    void exitWithoutSaving() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        Answers answers;
        answers.attach(hub);
        TestFrame frame(hub);
        frame.show();
        answers.queued = {QMessageBox::No};
        QVERIFY(frame.close());
        QCOMPARE(frame.saveAsked, 0);
    }

    // The About dialog takes its title and version text from the hub's resources.
    void aboutShowsTheVersion() {
        DataFolder folder;
        AppSettings settings = folder.load();
        CDocHub hub(settings);
        CAboutDlg about(hub);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.versionText(), QStringLiteral("Version 9.8.7"));
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"

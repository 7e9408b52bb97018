/*
 * The main window of the codeplug editor: a multi-document area of editor views, a menu bar, a
 * toolbar, a status bar with a clock, and a dockable tree of the codeplug's nodes, all tied to one
 * CDocHub. Actions are made once, keyed by command number in a map, and menus, toolbar, enable
 * states and language updates all reach them through action(). The hub's signals drive the frame:
 * a replaced image rebuilds the tree and shows the tree bar, history and modified changes refresh
 * actions and title, and a language change re-texts everything. Commands that replace the document
 * pass maySaveChanges first, each view kind has at most one window, and the recent-file list and
 * the tabbed mode are kept in the user's configuration.
 */
#include "app/main_frame.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/commands.h"
#include "app/compare_dlg.h"
#include "app/connection_dlg.h"
#include "app/embedded_dlg.h"
#include "app/factory_dlg.h"
#include "app/fleet_dlg.h"
#include "app/password_dlg.h"
#include "app/rw_dlg.h"
#include "app/test2_dlg.h"
#include "app/test_dlg.h"
#include "app/tree_bar.h"
#include "app/tree_model.h"
#include "app/upgrade_dlg.h"
#include "document/data_file.h"
#include "exchange/text_document.h"
#include "hub/doc_hub.h"
#include "hub/frame_model.h"
#include "hub/language_apply.h"
#include "resources/language.h"
#include "widgets/printable.h"
#include "widgets/view_support.h"

// Resources of a static library are registered by hand: nothing else
// refers to their object file, so the linker would drop it.
static void initShellResources() {
    Q_INIT_RESOURCE(app_icons);
}

namespace dmrcps {
namespace {

// Filter of the open and save dialogs for data files; the text, import and compare dialogs pass a
// translated filter in its place.
const QString kDataFilter = QStringLiteral("Radio Program Data Files(*.data)");
// The recent-file list lives in the user's configuration, not in the
// settings file beside the program.
const QString kSettingsOwner = QStringLiteral("dmrcps");
// Key of the string list that setRecentFiles stores and recentFiles reads back; the File menu
// shows its entries in the stored order.
const QString kRecentKey = QStringLiteral("recentFiles");
// Key of a bool that the constructor reads (false when absent) and setTabbedWindows writes on each
// change.
const QString kTabbedKey = QStringLiteral("tabbedWindows");
// The framework's idle message ("Ready") in section "Resource".
constexpr int kIdleMessageId = 57345;
// The tree bar starts at this width and fitTreeBar never makes it narrower; the height only sets
// the bar's first size.
constexpr int kTreeBarWidth = 185;
constexpr int kTreeBarHeight = 200;
// The constructor sizes the window to this and centres it on the primary screen.
constexpr QSize kFrameSize(1000, 750);
// Long enough to read a notice of two sentences.
constexpr int kNoticeMilliseconds = 10000;

// Goes through Qt's local file name encoding, so the std::filesystem path names the same file Qt
// would open; fromPath is the reverse step.
std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// An icon that is made when it is first drawn or measured. Reading an icon's
// images (and, for the style's icons, the icon theme) costs time at start,
// and most menu icons are not needed until their menu opens.
class DeferredIconEngine : public QIconEngine {
public:
    // Holds only the maker; nothing is read until the icon is first painted or measured.
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The made icon is painted centred in the given rectangle.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The device scale is passed on, so high-density screens get a pixmap of the right size.
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Never null: the icons made here always exist, and asking must not
    // make them.
    bool isNull() override { return false; }
    // A copy gets the maker but not the made icon, so it builds its own on first use.
    QIconEngine* clone() const override { return new DeferredIconEngine(make_); }

private:
    // Builds the icon once and caches it; made_, not icon_.isNull(), marks this, so a maker that
    // returns a null icon is still called only once.
    const QIcon& icon() {
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

// Writes a value of the user's configuration unless it holds that value
// already: a write saves the whole file to disk, which the start of the
// program, showing what is stored, need not do.
void storeSetting(const QString& key, const QVariant& value) {
    // The same name serves as organisation and application, so every read and write here and in
    // recentFiles meets the same configuration file.
    QSettings settings(kSettingsOwner, kSettingsOwner);
    // The contains test makes the first store of a key always write, whatever a missing key's
    // value compares equal to.
    if (!settings.contains(key) || settings.value(key) != value) {
        settings.setValue(key, value);
    }
}

QIcon icon(const char* name) {
    // A path into the resources that initShellResources registers, e.g. icon("save") reads
    // ":/icons/save.png" the first time the Save action's icon is shown.
    const QString path = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
    return QIcon(new DeferredIconEngine([path] { return QIcon(path); }));
}

QIcon standardIcon(QStyle::StandardPixmap pixmap) {
    // The style is asked only when the icon is first drawn, so the icon comes from the style in
    // use at that time.
    return QIcon(
        new DeferredIconEngine([pixmap] { return QApplication::style()->standardIcon(pixmap); }));
}

// Icons and file types from the name alone. The file dialog's usual provider
// reads a file's first bytes to learn its type, and a file such as
// /proc/kmsg never ends: the dialog, and the window, would hang.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    // Decides by the kind alone: folder, drive, and everything else gets the plain file icon.
    QIcon icon(IconType type) const override {
        return standard(type == Folder  ? QStyle::SP_DirIcon
                        : type == Drive ? QStyle::SP_DriveHDIcon
                                        : QStyle::SP_FileIcon);
    }
    // isDir looks at the entry's metadata only; no content is read.
    QIcon icon(const QFileInfo& info) const override {
        return standard(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    QString type(const QFileInfo& info) const override {
        // Folders, drives and other entries that are not regular files keep the base class's type
        // text.
        if (!info.isFile()) {
            return QAbstractFileIconProvider::type(info);
        }
        // MatchExtension keeps the lookup to the file name; a type without a description shows its
        // MIME name instead.
        const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QIcon standard(QStyle::StandardPixmap pixmap) {
        return QApplication::style()->standardIcon(pixmap);
    }
    QMimeDatabase mimes_;
};

// Runs a modal file dialog and returns the first chosen path, or an empty string when cancelled,
// which every caller takes as nothing to do. Open mode accepts only existing files, save mode any
// name.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder,
                      const QString& filter = kDataFilter) {
    // Declared before the dialog so that it is destroyed after it; the dialog only holds a pointer
    // to it.
    NameOnlyIconProvider provider;  // outlives the dialog
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setIconProvider(&provider);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // The overwrite question is asked after the extension is appended, for
    // the file that is really written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

CMainFrame::CMainFrame(CDocHub& hub, ViewRegistry registry, QWidget* parent)
    : QMainWindow(parent), hub_(hub), registry_(std::move(registry)) {
    // Registered before anything reads from ":/icons".
    initShellResources();
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(icon("app"));
    setAcceptDrops(true);

    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(0x80, 0x8a, 0x96));
    setCentralWidget(mdi_);

    // Undo and redo keys reach the document from committed editor fields.
    QApplication::instance()->installEventFilter(new CommittedFieldUndo(this));

    // The actions must exist before menus, toolbar and tree bar look them up with action(), which
    // returns null for a command that has none.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createTreeBar();

    // Connected only once the bars exist, since the handlers use the tree bar, the toolbar and the
    // actions.
    connect(&hub_, &CDocHub::imageReplaced, this, &CMainFrame::onImageReplaced);
    connect(&hub_, &CDocHub::languageChanged, this, &CMainFrame::applyLanguage);
    connect(&hub_, &CDocHub::historyChanged, this, &CMainFrame::updateActions);
    connect(&hub_, &CDocHub::modifiedChanged, this, &CMainFrame::updateTitle);
    // A notice stays for kNoticeMilliseconds and is then cleared; the idle label in the status bar
    // stays in place throughout.
    connect(&hub_, &CDocHub::notice, this, [this](const QString& message) {
        statusBar()->showMessage(message, kNoticeMilliseconds);
    });
    // The view kind travels as an int and is cast back here; openView returns null for a value
    // outside the kinds.
    connect(&hub_, &CDocHub::viewRequested, this,
            [this](int kind) { openView(static_cast<ViewKind>(kind)); });
    // The Print action depends on which window is active, so each activation refreshes the enable
    // states.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { updateActions(); });

    resize(kFrameSize);
    // Centred on the available area: e.g. an area of 1920 by 1040 has its centre at (960, 520), so
    // the 1000 by 750 frame moves to (460, 145). Without a screen the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kFrameSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // Owned by the frame and fired each second; the direct tick() fills the clock now rather than
    // after the first second.
    auto* clockTimer = new QTimer(this);
    connect(clockTimer, &QTimer::timeout, this, &CMainFrame::tick);
    clockTimer->start(1000);
    tick();

    // Fills the menu entries from the stored list; storeSetting writes nothing back since the
    // value is unchanged.
    setRecentFiles(recentFiles());
    // setTabbedWindows also sets the View check and the Cascade and Tile enable states to match
    // the stored mode.
    setTabbedWindows(QSettings(kSettingsOwner, kSettingsOwner).value(kTabbedKey, false).toBool());
    // The tree is built before applyLanguage, which re-texts it and sizes the tree bar.
    rebuildTree();
    applyLanguage();
    updateActions();
    updateTitle();
}

CMainFrame::~CMainFrame() {
    // The child windows go after this object's members; their last
    // activation signals must not reach it.
    disconnect(mdi_, nullptr, this, nullptr);
    disconnect(treeBar_, nullptr, this, nullptr);
    disconnect(toolBar_, nullptr, this, nullptr);
}

CMyTree* CMainFrame::tree() const {
    return treeBar_->tree();
}

// Makes an action owned by the frame, with the command number as its data, and registers it in
// actions_ under that number; another call with the same number replaces the map entry. The
// English text shown here stays until applyLanguage finds a translation.
QAction* CMainFrame::makeAction(int command, const char* text, std::function<void()> run,
                                const QKeySequence& key) {
    auto* a = new QAction(QString::fromLatin1(text), this);
    a->setData(command);
    if (!key.isEmpty()) {
        a->setShortcut(key);
    }
    // The run closure is moved into the slot; the View toggles pass an empty one and work through
    // toggled instead.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[command] = a;
    return a;
}

void CMainFrame::createActions() {
    using namespace command;
    makeAction(
        kFileNew, "&New", [this] { onFileNew(); }, QKeySequence(Qt::CTRL | Qt::Key_N))
        ->setIcon(icon("new"));
    makeAction(
        kFileOpen, "&Open...", [this] { onFileOpen(); }, QKeySequence(Qt::CTRL | Qt::Key_O))
        ->setIcon(icon("open"));
    makeAction(
        kFileSave, "&Save", [this] { onFileSave(); }, QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setIcon(icon("save"));
    makeAction(kFileSaveAs, "Save &As...", [this] { onFileSaveAs(); });
    makeAction(kFileExportText, "E&xport as text...", [this] { onExportText(); });
    makeAction(kFileImportText, "&Import from text...", [this] { onImportText(); });
    makeAction(kFileCompare, "Co&mpare with...", [this] { onCompare(); });
    makeAction(
        kFilePrint, "&Print...", [this] { onFilePrint(); }, QKeySequence(Qt::CTRL | Qt::Key_P))
        ->setIcon(icon("print"));
    makeAction(kAppExit, "E&xit", [this] {
        close();
    })->setIcon(standardIcon(QStyle::SP_DialogCloseButton));
    makeAction(
        kEditUndo, "&Undo", [this] { hub_.undo(); }, QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setIcon(standardIcon(QStyle::SP_ArrowBack));
    // Redo gets two keys, so it uses setShortcuts rather than makeAction's single key.
    QAction* redo = makeAction(kEditRedo, "&Redo", [this] { hub_.redo(); });
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setIcon(standardIcon(QStyle::SP_ArrowForward));
    makeAction(
        kProgramRead, "&Read from radio", [this] { onProgramRead(); },
        QKeySequence(Qt::CTRL | Qt::Key_R))
        ->setIcon(icon("read"));
    makeAction(
        kProgramWrite, "&Write to radio", [this] { onProgramWrite(); },
        QKeySequence(Qt::CTRL | Qt::Key_W))
        ->setIcon(icon("write"));
    makeAction(kProgramFleet, "Write to &several radios...", [this] { onProgramFleet(); });
    makeAction(kEmbedded, "&Embedded data...", [this] { onEmbedded(); });
    makeAction(kTest, "&Test...", [this] { onTest(); });
    makeAction(kOnlineTest, "&Online test...", [this] { onOnlineTest(); });
    makeAction(kFirmwareUpdate, "&Firmware update...", [this] { onFirmwareUpdate(); });
    makeAction(kConnection, "&Connection...", [this] { onConnection(); });
    // The factory dialog has no menu entry; only its key opens it.
    addAction(makeAction(
        kFactory, "Factory", [this] { onFactory(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F)));

    // The View toggles do their work in toggled; the bars' own visibility signals set the checks
    // back under a signal blocker, so the two never loop.
    QAction* treeBar = makeAction(kViewTreeBar, "&Tree bar", [] {});
    treeBar->setCheckable(true);
    connect(treeBar, &QAction::toggled, this, [this](bool on) { treeBar_->setVisible(on); });
    QAction* toolBar = makeAction(kViewToolBar, "T&oolbar", [] {});
    toolBar->setCheckable(true);
    // Toolbar and status bar start visible and checked; the tree bar stays hidden and unchecked
    // until there is an image.
    toolBar->setChecked(true);
    connect(toolBar, &QAction::toggled, this, [this](bool on) { toolBar_->setVisible(on); });
    QAction* statusBarAction = makeAction(kViewStatusBar, "&Status bar", [] {});
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
    makeAction(kLanguage, "&Language", [this] { onLanguageSwitch(); })->setIcon(icon("language"));
    QAction* tabbed = makeAction(kViewTabbed, "Ta&bbed windows", [] {});
    tabbed->setCheckable(true);
    // setTabbedWindows re-sets this check under a signal blocker, so the toggle does not call it a
    // second time.
    connect(tabbed, &QAction::toggled, this, [this](bool on) { setTabbedWindows(on); });

    makeAction(kWindowCascade, "&Cascade", [this] {
        mdi_->cascadeSubWindows();
    })->setIcon(icon("cascade"));
    makeAction(kWindowTile, "&Tile", [this] { mdi_->tileSubWindows(); })->setIcon(icon("tile"));
    makeAction(kAppAbout, "&About...", [this] { onAppAbout(); })->setIcon(icon("about"));
}

void CMainFrame::createMenus() {
    using namespace command;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(action(kFileNew));
    file->addAction(action(kFileOpen));
    file->addAction(action(kFileSave));
    file->addAction(action(kFileSaveAs));
    file->addSeparator();
    file->addAction(action(kFileExportText));
    file->addAction(action(kFileImportText));
    file->addAction(action(kFileCompare));
    file->addSeparator();
    file->addAction(action(kFilePrint));
    // The recent entries sit between this separator and the next; setRecentFiles hides the
    // separator and every unused entry.
    recentSeparator_ = file->addSeparator();
    // Each entry captures its index, not a path; openRecent reads the list again when the entry is
    // triggered.
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        recentActions_[i] = file->addAction(QString());
        connect(recentActions_[i], &QAction::triggered, this,
                [this, i] { openRecent(static_cast<int>(i)); });
    }
    file->addSeparator();
    file->addAction(action(kAppExit));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(action(kEditUndo));
    edit->addAction(action(kEditRedo));

    QMenu* program = menuBar()->addMenu(QStringLiteral("&Program"));
    program->addAction(action(kProgramRead));
    program->addAction(action(kProgramWrite));
    program->addAction(action(kProgramFleet));
    program->addSeparator();
    program->addAction(action(kEmbedded));
    program->addAction(action(kTest));
    program->addAction(action(kOnlineTest));
    program->addAction(action(kFirmwareUpdate));
    program->addSeparator();
    program->addAction(action(kConnection));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(action(kViewTreeBar));
    view->addAction(action(kViewToolBar));
    view->addAction(action(kViewStatusBar));
    view->addAction(action(kViewTabbed));
    view->addSeparator();
    view->addAction(action(kLanguage));

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
    // Rebuilt every time the menu opens, so it lists the windows open at that moment.
    connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::refreshWindowMenu);
    refreshWindowMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(action(kAppAbout));

    // The order must match command::kTopMenuKeys, which applyLanguage pairs with these menus by
    // position.
    menus_ = {file, edit, program, view, windowMenu_, help};
}

void CMainFrame::refreshWindowMenu() {
    // Removes every entry; the numbered entries made below belong to the menu, while Cascade and
    // Tile belong to the frame and are added again.
    windowMenu_->clear();
    windowMenu_->addAction(action(command::kWindowCascade));
    windowMenu_->addAction(action(command::kWindowTile));
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (!windows.isEmpty()) {
        windowMenu_->addSeparator();
    }
    int n = 0;
    for (QMdiSubWindow* window : windows) {
        // Numbered from 1 with a mnemonic, e.g. "&1 " followed by the window's title; the active
        // window's entry is checked.
        QAction* entry =
            windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(window == mdi_->activeSubWindow());
        // The window may be closed and deleted (WA_DeleteOnClose) before its entry is chosen; the
        // guarded pointer then turns null and the entry does nothing.
        connect(entry, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(window)] {
            if (w) {
                mdi_->setActiveSubWindow(w);
            }
        });
    }
}

void CMainFrame::createToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar128"));
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // A zero in command::kToolBar stands for a separator, any other value for the command's
    // action.
    for (int command : command::kToolBar) {
        if (command == 0) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(action(command));
        }
    }
    // Minimizing the frame hides the toolbar too; that change is ignored so the check keeps the
    // user's choice. The blocker stops toggled from calling setVisible back.
    connect(toolBar_, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (!isMinimized()) {
            const QSignalBlocker blocker(action(command::kViewToolBar));
            action(command::kViewToolBar)->setChecked(visible);
        }
    });
}

void CMainFrame::createStatusBar() {
    // A normal widget rather than a message: menus and notices clear the
    // message, and the idle text comes back once they are done.
    idle_ = new QLabel(this);
    idle_->setObjectName(QStringLiteral("pane0"));
    statusBar()->addWidget(idle_, 1);
    kt_ = new QLabel(QStringLiteral("KT"), this);
    kt_->setObjectName(QStringLiteral("pane104"));
    clock_ = new QLabel(this);
    clock_->setObjectName(QStringLiteral("pane105"));
    statusBar()->addPermanentWidget(kt_);
    statusBar()->addPermanentWidget(clock_);
}

void CMainFrame::createTreeBar() {
    treeBar_ = new CTreeBar(this);
    addDockWidget(Qt::LeftDockWidgetArea, treeBar_);
    treeBar_->resize(kTreeBarWidth, kTreeBarHeight);
    // resizeDocks gives the bar its width in the dock layout, which a plain resize of the dock
    // widget alone does not keep.
    resizeDocks({treeBar_}, {kTreeBarWidth}, Qt::Horizontal);
    treeBar_->hide();  // until there is an image to edit
    // The check follows isHidden, the bar's own state, and not the signal's argument.
    connect(treeBar_, &QDockWidget::visibilityChanged, this, [this](bool) {
        const QSignalBlocker blocker(action(command::kViewTreeBar));
        action(command::kViewTreeBar)->setChecked(!treeBar_->isHidden());
    });
    connect(tree(), &CMyTree::nodeChosen, this, &CMainFrame::onNodeChosen);
}

// Null for a command without an action; most callers use the result at once and so rely on
// createActions having made it.
QAction* CMainFrame::action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::updateActions() {
    using namespace command;
    // Every command listed below needs a codeplug; Print needs an active view that can print, and
    // Undo and Redo also need history in that direction.
    const bool present = hub_.doc().imagePresent();
    for (int command : {kFileSave, kFileSaveAs, kFileExportText, kFileCompare, kProgramWrite,
                        kProgramFleet, kEmbedded, kTest, kOnlineTest, kViewTreeBar}) {
        action(command)->setEnabled(present);
    }
    action(kFilePrint)->setEnabled(activePrintable() != nullptr);
    action(kEditUndo)->setEnabled(present && hub_.canUndo());
    action(kEditRedo)->setEnabled(present && hub_.canRedo());
}

// Shows the file name for a titled file, IDS_UNTITLED for an unsaved image and nothing for no
// image, e.g. "/x/a.data" with changes gives "a.data* - " plus the hub's title; with no image the
// title is the hub's alone.
void CMainFrame::updateTitle() {
    const CDMRDoc& doc = hub_.doc();
    QString name;
    if (!doc.path().empty() && !doc.untitled()) {
        name = fromPath(doc.path().filename());
    } else if (doc.imagePresent()) {
        name = hub_.text("IDS_UNTITLED");
    }
    if (name.isEmpty()) {
        setWindowTitle(hub_.title());
        return;
    }
    if (hub_.modified()) {
        name += QLatin1Char('*');
    }
    setWindowTitle(name + QStringLiteral(" - ") + hub_.title());
}

// e.g. a preferred width of 240 widens a bar of 185 to 240, while a bar the user set to 300 stays
// at 300.
void CMainFrame::fitTreeBar() {
    // Wide enough for the longest node at this font, never below the bar's
    // usual width; a bar the user made wider stays so.
    const int wanted = std::max(kTreeBarWidth, tree()->preferredWidth());
    if (treeBar_->width() < wanted) {
        resizeDocks({treeBar_}, {wanted}, Qt::Horizontal);
    }
}

void CMainFrame::tick() {
    // Local time, refreshed once a second by the constructor's timer.
    clock_->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void CMainFrame::rebuildTree() {
    const CDMRDoc& doc = hub_.doc();
    // With no image the tree is built from a null image.
    tree()->rebuild(buildTree(hub_.lang(), doc.imagePresent() ? &doc.image() : nullptr),
                    hub_.lang());
}

void CMainFrame::applyLanguage() {
    // Switches the translations of Qt's own texts (standard buttons and dialogs) along with the
    // program's.
    applyQtTranslations(hub_.settings().languageName());
    idle_->setText(hub_.resource(kIdleMessageId));
    tree()->retext(hub_.lang());
    // Texts of another language may be longer: the bar grows to show them.
    if (!treeBar_->isHidden()) {
        fitTreeBar();
    }
    retitleWindows();

    // An empty text keeps the current title, so a key the language lacks leaves the previous text
    // in place.
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        if (const QString text = hub_.text(command::kTopMenuKeys[i]); !text.isEmpty()) {
            menus_[i]->setTitle(text);
        }
    }
    for (const command::MenuText& entry : command::kMenuTexts) {
        QAction* a = action(entry.command);
        // Entries whose command has no action, or whose text is empty, are skipped.
        if (const QString text = hub_.text(entry.key); a != nullptr && !text.isEmpty()) {
            a->setText(text);
        }
    }
    for (int command : command::kToolBar) {
        // Zero entries are separators and have no tooltip.
        if (command != 0) {
            action(command)->setToolTip(QString::fromStdString(toolTipText(hub_.lang(), command)));
        }
    }
    toolBar_->setWindowTitle(hub_.text("IDS_ToolBarTitle"));
    treeBar_->setWindowTitle(hub_.text("IDS_TreeBar"));
    // Last, since the title uses IDS_UNTITLED and the hub's title, both of which may have changed
    // with the language.
    updateTitle();
}

void CMainFrame::retitleWindows() {
    // Only kinds with a stored window and a non-empty title in the current language are retitled;
    // others keep their title.
    for (int k = 0; k < kViewKindCount; ++k) {
        if (QMdiSubWindow* window = windows_[static_cast<std::size_t>(k)]) {
            if (const std::string title = viewTitle(hub_.lang(), static_cast<ViewKind>(k));
                !title.empty()) {
                window->setWindowTitle(QString::fromStdString(title));
            }
        }
    }
}

QMdiSubWindow* CMainFrame::openWindow(ViewKind kind) const {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kViewKindCount) {
        return nullptr;
    }
    // A closed window is deleted a little later; it counts as gone at once.
    QMdiSubWindow* window = windows_[static_cast<std::size_t>(k)];
    return window != nullptr && !window->isHidden() ? window : nullptr;
}

// At most one window per kind: an open one is restored if minimized and made active rather than
// made again.
QMdiSubWindow* CMainFrame::openView(ViewKind kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kViewKindCount) {
        return nullptr;
    }
    if (QMdiSubWindow* open = openWindow(kind)) {
        if (open->isMinimized()) {
            open->showNormal();
        }
        mdi_->setActiveSubWindow(open);
        return open;
    }
    // The view is made without a parent; addSubWindow gives it its window.
    QWidget* view = registry_.create(kind, hub_, nullptr);
    if (view == nullptr) {
        hub_.error(this, hub_.text("IDS_ERR_CREATE_WINDOW"));
        return nullptr;
    }
    QMdiSubWindow* window = mdi_->addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window's own Close key Ctrl+W would make Write to radio's Ctrl+W
    // ambiguous (and dead) while an editor has the focus; Ctrl+F4 still
    // closes the window.
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // removeAll returns how many keys it took out, so only actions that held Ctrl+W get
            // their keys reset.
            if (keys.removeAll(action(command::kProgramWrite)->shortcut()) > 0) {
                a->setShortcuts(keys);
            }
        }
    }
    window->setWindowIcon(icon("document"));
    // A kind without a node keeps the title its view gives itself, if any.
    window->setWindowTitle(view->windowTitle().isEmpty() ? hub_.title() : view->windowTitle());
    if (const std::string title = viewTitle(hub_.lang(), kind); !title.empty()) {
        window->setWindowTitle(QString::fromStdString(title));
    }
    // Stored before placing; placeWindow still sees the previous active window, so the new one
    // lands beside the window it was opened from.
    windows_[static_cast<std::size_t>(k)] = window;
    placeWindow(window, mdi_->activeSubWindow());
    window->show();
    mdi_->setActiveSubWindow(window);
    return window;
}

void CMainFrame::placeWindow(QMdiSubWindow* window, QMdiSubWindow* beside) {
    // Tabs fill the whole area, so size and place do not apply.
    if (mdi_->viewMode() == QMdiArea::TabbedView) {
        return;
    }
    // Never larger than the area, so no window starts partly off screen.
    const QSize area = mdi_->viewport()->size();
    // e.g. a size hint of 900 by 700 in an area of 800 by 600 gives 800 by 600; a larger minimum
    // hint wins and is then bounded to the area again.
    const QSize wanted = window->sizeHint().boundedTo(area).expandedTo(window->minimumSizeHint());
    window->resize(wanted.boundedTo(area));
    // With no other window, or beside itself or a maximized one, the new window goes to the top
    // left.
    if (beside == nullptr || beside == window || beside->isMaximized()) {
        window->move(0, 0);
        return;
    }
    // Beside the active window when there is room, else cascaded from it, so
    // the window that opened it stays in sight.
    const QRect from = beside->geometry();
    // e.g. beside a window spanning x 0 to 399, a window 300 wide in an area 800 wide starts at x
    // 400; one 500 wide would end at 900, past 800, so it cascades to 32 right and 32 below the
    // other.
    QPoint at(from.right() + 1, from.top());
    if (at.x() + window->width() > area.width()) {
        constexpr int kCascadeStep = 32;
        at = from.topLeft() + QPoint(kCascadeStep, kCascadeStep);
    }
    // Clamped so the window lies inside the area; when it fills the area it sits at 0.
    at.setX(std::max(0, std::min(at.x(), area.width() - window->width())));
    at.setY(std::max(0, std::min(at.y(), area.height() - window->height())));
    window->move(at);
}

void CMainFrame::setTabbedWindows(bool tabbed) {
    mdi_->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // Closable and movable tabs only matter in tabbed mode, and setting them in both modes keeps
    // them ready for a switch.
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    // storeSetting skips the write when the stored mode is already this one, as at start.
    storeSetting(kTabbedKey, tabbed);
    const QSignalBlocker blocker(action(command::kViewTabbed));
    action(command::kViewTabbed)->setChecked(tabbed);
    action(command::kWindowCascade)->setEnabled(!tabbed);
    action(command::kWindowTile)->setEnabled(!tabbed);
}

bool CMainFrame::tabbedWindows() const {
    return mdi_->viewMode() == QMdiArea::TabbedView;
}

void CMainFrame::onNodeChosen(int root, int child) {
    // A node of a function this radio lacks says so instead of opening.
    if (const std::string reason = tree()->unavailableReason(root, child); !reason.empty()) {
        hub_.prompt(this, QMessageBox::Information, reason);
        return;
    }
    const std::optional<ViewKind> kind = nodeViewKind(root, child);
    if (!kind || openView(*kind) == nullptr) {
        return;
    }
    // The channel is selected only after its view has opened, and only for nodes that name a
    // channel.
    if (const std::optional<int> channel = nodeChannel(root, child)) {
        hub_.selectChannel(*channel, nullptr);
    }
}

void CMainFrame::onImageReplaced() {
    const bool present = hub_.doc().imagePresent();
    rebuildTree();
    // Without an image only the tree is rebuilt; the tree bar and welcome view stay as they are.
    if (present) {
        treeBar_->show();
        {
            const QSignalBlocker blocker(action(command::kViewTreeBar));
            action(command::kViewTreeBar)->setChecked(true);
        }
        // The bar is fitted only for the first image; after that its width is the user's or grows
        // only through applyLanguage.
        if (!treeBarSized_) {
            treeBarSized_ = true;
            fitTreeBar();
        }
        // The welcome view has done its work once there is a codeplug.
        if (QMdiSubWindow* welcome = openWindow(ViewKind::First)) {
            welcome->close();
        }
    }
    updateActions();
    updateTitle();
}

bool CMainFrame::start(const QString& file) {
    // No file on the command line opens the welcome view; otherwise the result is whether the file
    // opened.
    if (file.isEmpty()) {
        openView(ViewKind::First);
        return true;
    }
    return openDataFile(file);
}

QString CMainFrame::dialogFolder() const {
    // The last data folder, with the home folder as the second choice handed to fileDialogFolder.
    return fromPath(fileDialogFolder(hub_.settings().lastDataDir(), toPath(QDir::homePath())));
}

QString CMainFrame::askOpenPath() {
    return runFileDialog(this, QFileDialog::AcceptOpen, dialogFolder());
}

QString CMainFrame::askSavePath() {
    return runFileDialog(this, QFileDialog::AcceptSave, dialogFolder());
}

QString CMainFrame::askTextSavePath() {
    return runFileDialog(this, QFileDialog::AcceptSave, dialogFolder(),
                         hub_.text("IDS_TEXT_FILTER"));
}

QString CMainFrame::askTextOpenPath() {
    return runFileDialog(this, QFileDialog::AcceptOpen, dialogFolder(),
                         hub_.text("IDS_TEXT_FILTER"));
}

QString CMainFrame::askComparePath() {
    return runFileDialog(this, QFileDialog::AcceptOpen, dialogFolder(),
                         hub_.text("IDS_COMPARE_FILTER"));
}

bool CMainFrame::maySaveChanges() {
    return askToSave("IDS_SAVE_CHANGES");
}

bool CMainFrame::askToSave(const char* questionKey) {
    // Nothing unsaved: no question, and the caller may go on.
    if (!hub_.modified()) {
        return true;
    }
    const auto answer = hub_.ask(this, QMessageBox::Question, hub_.title(), hub_.text(questionKey),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // A save that did not happen (cancelled, or failed) keeps the document,
    // so no change is lost.
    return answer == QMessageBox::No || (answer == QMessageBox::Yes && onFileSave());
}

// Asks about unsaved changes first, then closes every view of the old codeplug before the hub
// makes the new one.
void CMainFrame::onFileNew() {
    if (!maySaveChanges()) {
        return;
    }
    // A new codeplug starts as a fresh start does, with its information.
    closeDocumentWindows();
    hub_.newDocument();
    openView(ViewKind::Information);
}

void CMainFrame::onFileOpen() {
    if (!maySaveChanges()) {
        return;
    }
    const QString path = askOpenPath();
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered once the file has opened.
    openDataFile(path);
}

bool CMainFrame::openDataFile(const QString& path) {
    // A file that no longer exists is reported and dropped from the recent list, so its menu entry
    // goes.
    if (!QFileInfo::exists(path)) {
        hub_.ask(this, QMessageBox::Warning, hub_.title(),
                 hub_.text("IDS_NO_FIND") + QStringLiteral(" \"") + path + QLatin1Char('"'),
                 QMessageBox::Ok);
        forgetRecent(path);
        return false;
    }
    // The hub opens the file; only on success does anything else change.
    const FileResult result = hub_.open(toPath(path));
    if (!result) {
        // The document that was open stays open.
        hub_.error(this, QString::fromStdString(fileErrorText(result, hub_.lang())));
        forgetRecent(path);
        return false;
    }
    // A new codeplug starts with no editor open, as after a fresh start.
    closeDocumentWindows();
    // The folder and recent list are updated only for a file that opened, and applyLanguage
    // re-texts the tree and title for it.
    hub_.settings().setLastDataDir(toPath(QFileInfo(path).absolutePath()));
    rememberRecent(QFileInfo(path).absoluteFilePath());
    applyLanguage();
    return true;
}

bool CMainFrame::onFileSave() {
    // A document without a usable path goes through Save As; otherwise the user confirms the
    // overwrite of its current path.
    if (saveStep(hub_.doc()) == SaveStep::AskForPath) {
        return onFileSaveAs();
    }
    const QString path = fromPath(hub_.doc().path());
    const auto answer =
        hub_.ask(this, QMessageBox::Warning, hub_.text("IDS_PROMPT"),
                 hub_.text("IDS_WARN_SAVE") + path, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) {
        return false;
    }
    return saveDocument(path);
}

// Returns false when the user cancels the dialog, declines the overwrite or the save fails;
// callers such as askToSave then keep the document open.
bool CMainFrame::onFileSaveAs() {
    const QString chosen = askSavePath();
    if (chosen.isEmpty()) {
        return false;
    }
    // The folder is remembered once the save has worked (the hub does it).
    const QString target = fromPath(withDataExtension(toPath(chosen)));
    if (QFileInfo::exists(target)) {
        const auto answer =
            hub_.ask(this, QMessageBox::Warning, hub_.text("IDS_PROMPT"),
                     hub_.text("IDS_WARN_SAVE") + target, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            return false;
        }
    }
    if (!saveDocument(target)) {
        return false;
    }
    // Only after a save that worked; later Saves then write to this path without asking for a
    // name.
    hub_.doc().setUntitled(false);
    updateTitle();
    return true;
}

bool CMainFrame::saveDocument(const QString& path) {
    const FileResult result = hub_.save(toPath(path));
    if (!result) {
        hub_.error(this, QString::fromStdString(fileErrorText(result, hub_.lang())));
        return false;
    }
    // The recent list gets the path the hub saved to, read back from the document.
    rememberRecent(QFileInfo(fromPath(hub_.doc().path())).absoluteFilePath());
    updateTitle();
    return true;
}

QStringList CMainFrame::recentFiles() const {
    return QSettings(kSettingsOwner, kSettingsOwner).value(kRecentKey).toStringList();
}

// Entries past the end of the list are hidden; extra files beyond the number of entries are not
// shown. Each label is "&N" plus the native path, and the entry's data holds the path as stored.
void CMainFrame::setRecentFiles(const QStringList& files) {
    storeSetting(kRecentKey, files);
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        QAction* entry = recentActions_[i];
        const bool used = static_cast<qsizetype>(i) < files.size();
        entry->setVisible(used);
        if (used) {
            entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QDir::toNativeSeparators(files[static_cast<qsizetype>(i)])));
            entry->setData(files[static_cast<qsizetype>(i)]);
        }
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

namespace {

std::vector<std::string> toStrings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}

QStringList toStringList(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list) {
        out << QString::fromStdString(s);
    }
    return out;
}

}  // namespace

void CMainFrame::rememberRecent(const QString& path) {
    // Round-trips through std::string so recentFilesAfterUse can order the list; the result is
    // stored and shown.
    setRecentFiles(toStringList(recentFilesAfterUse(toStrings(recentFiles()), path.toStdString())));
}

void CMainFrame::forgetRecent(const QString& path) {
    setRecentFiles(toStringList(recentFilesWithout(toStrings(recentFiles()), path.toStdString())));
}

void CMainFrame::openRecent(int index) {
    const QStringList files = recentFiles();
    // The index is checked against the list read now, which may have shrunk since the menu was
    // built; the save question is asked only for a valid index.
    if (index >= 0 && index < files.size() && maySaveChanges()) {
        openDataFile(files[index]);
    }
}

const PrintableView* CMainFrame::activePrintable() const {
    const QMdiSubWindow* window = mdi_->activeSubWindow();
    // Null when no window is active or its view cannot print.
    return window != nullptr ? dynamic_cast<const PrintableView*>(window->widget()) : nullptr;
}

void CMainFrame::onFilePrint() {
    const PrintableView* view = activePrintable();
    if (view == nullptr) {
        return;
    }
    // The whole content as a table, laid out on pages; the preview prints it
    // to paper or to a PDF file.
    const PrintTable table = view->printTable();
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&table](QPrinter* target) { printTable(table, *target); });
    preview.exec();
}

namespace {

bool isTextPath(const QString& path) {
    // Case-insensitive, so "A.YML" also counts as text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("yaml") || suffix == QLatin1String("yml");
}

}  // namespace

void CMainFrame::onExportText() {
    if (!hub_.doc().imagePresent()) {
        return;
    }
    const QString chosen = askTextSavePath();
    if (chosen.isEmpty()) {
        return;
    }
    // Any other name gets ".yaml" appended, e.g. "plan.txt" becomes "plan.txt.yaml".
    const QString target = isTextPath(chosen) ? chosen : chosen + QStringLiteral(".yaml");
    if (QFileInfo::exists(target)) {
        const auto answer =
            hub_.ask(this, QMessageBox::Warning, hub_.text("IDS_PROMPT"),
                     hub_.text("IDS_WARN_SAVE") + target, QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            return;
        }
    }
    const std::string text =
        exportText(hub_.doc().image(), textBase(hub_.settings().settings(), hub_.lang()));
    const FileResult result = writeFileSafely(
        toPath(target), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!result) {
        hub_.error(this, QString::fromStdString(fileErrorText(result, hub_.lang())));
    }
}

std::optional<CodeplugImage> CMainFrame::loadCodeplug(const QString& path) {
    // A data file is loaded into a separate CDMRDoc, so the hub's document stays untouched; every
    // error is reported here and yields nullopt.
    if (!isTextPath(path)) {
        CDMRDoc doc;
        const FileResult loaded = doc.load(toPath(path));
        if (!loaded) {
            hub_.error(this, QString::fromStdString(fileErrorText(loaded, hub_.lang())));
            return std::nullopt;
        }
        return doc.image();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        hub_.error(this, hub_.text("IDS_TEXT_READ_ERROR") + QStringLiteral(" \"") + path +
                             QStringLiteral("\"\n") + file.errorString());
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    TextImport result = importDocumentText(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        textBase(hub_.settings().settings(), hub_.lang()));
    if (result.error) {
        const TextError& e = *result.error;
        QString where = QString::fromStdString(e.where);
        if (e.line > 0) {
            where = hub_.text("IDS_TEXT_LINE").arg(e.line) +
                    (where.isEmpty() ? QString() : QStringLiteral(", ") + where);
        }
        hub_.error(this, hub_.text("IDS_TEXT_ERROR") + QStringLiteral("\n\"") + path +
                             QStringLiteral("\"\n") + where + QStringLiteral(": ") +
                             QString::fromStdString(e.message));
        return std::nullopt;
    }
    return std::move(result.image);
}

void CMainFrame::onImportText() {
    if (!maySaveChanges()) {
        return;
    }
    const QString path = askTextOpenPath();
    if (path.isEmpty()) {
        return;
    }
    const std::optional<CodeplugImage> image = loadCodeplug(path);
    if (!image) {
        return;  // the document stays as it was
    }
    // As after Open: the codeplug replaces the document (untitled: Save asks
    // for a name) and starts with no editor open but its information.
    closeDocumentWindows();
    hub_.replaceImage(*image);
    hub_.settings().setLastDataDir(toPath(QFileInfo(path).absolutePath()));
    openView(ViewKind::Information);
    applyLanguage();
}

void CMainFrame::onCompare() {
    if (!hub_.doc().imagePresent()) {
        return;
    }
    const QString path = askComparePath();
    if (path.isEmpty()) {
        return;
    }
    const std::optional<CodeplugImage> other = loadCodeplug(path);
    if (!other) {
        return;
    }
    // Only one comparison at a time; the earlier dialog is closed and, with WA_DeleteOnClose,
    // deleted.
    if (compare_ != nullptr) {
        compare_->close();
    }
    compare_ = new CCompareDlg(
        hub_, compareImages(hub_.doc().image(), *other), QFileInfo(path).fileName(),
        [this](const FieldDifference& d) { openDifference(d); }, this);
    compare_->setAttribute(Qt::WA_DeleteOnClose);
    compare_->show();
}

void CMainFrame::closeDocumentWindows() {
    mdi_->closeAllSubWindows();
    // A comparison of the codeplug that was open would name its records.
    if (compare_ != nullptr) {
        compare_->close();
    }
}

CCompareDlg* CMainFrame::compareWindow() const {
    return compare_;
}

void CMainFrame::openDifference(const FieldDifference& difference) {
    const std::optional<ViewKind> kind = differenceViewKind(difference.table);
    if (!kind || openView(*kind) == nullptr) {
        return;
    }
    if (*kind == ViewKind::ChannelEdit && difference.record > 0) {
        // The channels count from 0, the VFOs from 1024.
        const int first = difference.table == "VFO" ? 1024 : 0;
        // Records count from 1: e.g. VFO record 2 selects 1024 + 2 - 1 = 1025, channel record 1
        // selects 0. A record of 0 selects nothing.
        hub_.selectChannel(first + static_cast<int>(difference.record) - 1, nullptr);
    }
}

void CMainFrame::onAppAbout() {
    CAboutDlg dialog(hub_, this);
    dialog.exec();
}

void CMainFrame::onLanguageSwitch() {
    hub_.switchLanguage();
}

void CMainFrame::onProgramRead() {
    if (!maySaveChanges()) {
        return;
    }
    CRWDlg dialog(hub_, link::Direction::Read, this);
    dialog.exec();
    // Nothing changes when the dialog ended without reading an image.
    if (!dialog.imageRead()) {
        return;
    }
    // The hub has replaced the image: the tree is rebuilt and every view
    // reloaded. The codeplug just read starts with no editor open but its
    // radio information.
    closeDocumentWindows();
    openView(ViewKind::Information);
    applyLanguage();
    // After a read the status pane shows "DMR" in place of its "KT" text.
    kt_->setText(QStringLiteral("DMR"));
}

void CMainFrame::onProgramWrite() {
    // Like Print, Write, Fleet and the others, ignored without an image, though the actions are
    // disabled then too.
    if (!hub_.doc().imagePresent()) {
        return;
    }
    CRWDlg dialog(hub_, link::Direction::Write, this);
    dialog.exec();
}

void CMainFrame::onProgramFleet() {
    if (!hub_.doc().imagePresent()) {
        return;
    }
    CFleetDlg dialog(hub_, this);
    dialog.exec();
}

void CMainFrame::onConnection() {
    CConnectionDlg dialog(hub_, this);
    dialog.exec();
}

void CMainFrame::onEmbedded() {
    CPasswordDlg dialog(hub_, link::AccessCode::Embedded, this);
    // The password dialog guards each of these tools; only an accepted password opens the tool.
    if (dialog.exec() == QDialog::Accepted) {
        CEmbeddedDlg(hub_, this).exec();
    }
}

void CMainFrame::onTest() {
    CPasswordDlg dialog(hub_, link::AccessCode::Test, this);
    if (dialog.exec() == QDialog::Accepted) {
        CTestDlg(hub_, this).exec();
    }
}

void CMainFrame::onOnlineTest() {
    CPasswordDlg dialog(hub_, link::AccessCode::Test, this);
    if (dialog.exec() == QDialog::Accepted) {
        CTest2Dlg(hub_, this).exec();
    }
}

void CMainFrame::onFirmwareUpdate() {
    CUpgradeDlg(hub_, this).exec();
}

void CMainFrame::onFactory() {
    CFactoryDlg(hub_, this).exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Asked only when there is something to lose.
    if (!askToSave("IDS_EIXT_SAVE")) {
        event->ignore();
        return;
    }
    // Views close before the frame accepts, while the hub and the frame still exist.
    mdi_->closeAllSubWindows();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only a local file; anything else is refused.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        // The drop is accepted before the save question, so the drag ends as accepted even when
        // the user then cancels.
        event->acceptProposedAction();
        if (!maySaveChanges()) {
            return;
        }
        openDataFile(urls.first().toLocalFile());
    }
}

}  // namespace dmrcps

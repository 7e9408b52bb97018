#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "app/commands.h"
#include "app/view_registry.h"
#include "image/codeplug_image.h"
#include "image/view_kind.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace dmrcps {

class CCompareDlg;
class CDocHub;
class CMyTree;
struct FieldDifference;
class PrintableView;
class CTreeBar;

// The main window: menus, toolbar, status bar with the clock, the
// navigation tree in its docking bar and one child window per open editor.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CDocHub& hub, ViewRegistry registry = defaultViewRegistry(),
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Start-up: opens `file` when one is given (false when it cannot be
    // opened), else shows the welcome view.
    bool start(const QString& file);

    // Opens the editor window of a kind, or activates it when it is open.
    QMdiSubWindow* openView(ViewKind kind);
    // The open window of a kind, or nullptr.
    QMdiSubWindow* openWindow(ViewKind kind) const;

    // Opens a data file as the Open command does after its dialog. On
    // failure the open document stays as it was.
    bool openDataFile(const QString& path);

    // Before anything replaces a modified document: asks whether to save
    // it (Yes saves, No drops the changes, Cancel stays). True when the
    // document may be replaced. Asks nothing when it is unmodified.
    bool maySaveChanges();

    void rebuildTree();
    void applyLanguage();

    CDocHub& hub() { return hub_; }
    CMyTree* tree() const;
    CTreeBar* treeBar() const { return treeBar_; }
    QMdiArea* mdiArea() const { return mdi_; }
    QToolBar* toolBar() const { return toolBar_; }
    QLabel* clockPane() const { return clock_; }
    // The status bar's idle text ("Ready"), shown whenever no notice is.
    QLabel* idlePane() const { return idle_; }
    // The action of a command number (command.h), or nullptr.
    QAction* action(int command) const;
    QStringList recentFiles() const;
    // The active editor when it can be printed (File > Print), else nullptr.
    const PrintableView* activePrintable() const;
    // The open File > Compare with window, or nullptr.
    CCompareDlg* compareWindow() const;
    // Opens the editor on the record a difference names (Compare with).
    void openDifference(const FieldDifference& difference);

    // View > Tabbed windows: editor windows as tabs instead of floating
    // windows; the choice is remembered for the next start.
    void setTabbedWindows(bool tabbed);
    bool tabbedWindows() const;

public slots:
    void onFileNew();
    void onFileOpen();
    bool onFileSave();
    bool onFileSaveAs();
    void onFilePrint();
    // The codeplug as readable text: written to a file, read from one in
    // place of the document (as Open does), or compared with the document.
    void onExportText();
    void onImportText();
    void onCompare();
    void onAppAbout();
    void onLanguageSwitch();
    // The radio link: read and write the codeplug, choose the connection.
    void onProgramRead();
    void onProgramWrite();
    void onProgramFleet();
    void onConnection();
    // Service dialogs.
    void onEmbedded();
    void onTest();
    void onOnlineTest();
    void onFirmwareUpdate();
    void onFactory();

protected:
    // The file dialogs; tests answer them. Empty when cancelled.
    virtual QString askOpenPath();
    virtual QString askSavePath();
    // The text file to write, to read, and the codeplug (data file or text)
    // to compare with.
    virtual QString askTextSavePath();
    virtual QString askTextOpenPath();
    virtual QString askComparePath();

    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* makeAction(int command, const char* text, std::function<void()> run,
                        const QKeySequence& key = {});
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createTreeBar();
    void updateActions();
    void updateTitle();
    void fitTreeBar();
    // Sizes a new window to the area and puts it beside `beside` (the
    // window active before it) or cascaded from it.
    void placeWindow(QMdiSubWindow* window, QMdiSubWindow* beside);
    bool askToSave(const char* questionKey);
    void onImageReplaced();
    void onNodeChosen(int root, int child);
    void retitleWindows();
    // Before another codeplug replaces the document: every editor window and
    // the comparison window close.
    void closeDocumentWindows();
    bool saveDocument(const QString& path);
    void setRecentFiles(const QStringList& files);
    void rememberRecent(const QString& path);
    void forgetRecent(const QString& path);
    void openRecent(int index);
    // The image of a data file or a text (.yaml, applied over the new
    // document's base), normalised; nothing, with the message shown, when
    // it cannot be read.
    std::optional<CodeplugImage> loadCodeplug(const QString& path);
    // The folder the file dialogs start in.
    QString dialogFolder() const;
    void refreshWindowMenu();
    void tick();

    CDocHub& hub_;
    ViewRegistry registry_;
    QMdiArea* mdi_ = nullptr;
    CTreeBar* treeBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* idle_ = nullptr;
    QLabel* kt_ = nullptr;
    QLabel* clock_ = nullptr;
    std::map<int, QAction*> actions_;
    std::array<QMenu*, command::kTopMenuKeys.size()> menus_{};
    QMenu* windowMenu_ = nullptr;
    std::array<QAction*, 4> recentActions_{};
    QAction* recentSeparator_ = nullptr;
    std::array<QPointer<QMdiSubWindow>, kViewKindCount> windows_;
    bool treeBarSized_ = false;
    QPointer<CCompareDlg> compare_;
};

}  // namespace dmrcps

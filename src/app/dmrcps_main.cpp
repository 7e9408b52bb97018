#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/connection_dlg.h"
#include "app/main_frame.h"
#include "hub/doc_hub.h"
#include "resources/app_settings.h"

namespace {

// Saves a picture of the main window once the clock shows a time, then ends
// the program: for documentation and for checking the layout without a
// person at the screen.
void scheduleScreenshot(dmrcps::CMainFrame& frame, const QString& path) {
    QTimer::singleShot(1500, &frame, [&frame, path] {
        const bool saved = frame.grab().save(path);
        QApplication::exit(saved ? 0 : 1);
    });
}

// The processor time this thread has used: on a busy machine the wall time of
// an action includes the time other programs ran.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// For measuring: once the main window has been painted for the first time,
// says how long the start took; with a view kind, then opens that editor
// window and says how long it took to its first paint; then ends the program.
// A window counts as painted once the paint events of its first showing have
// all been handled.
class QuitAfterPaint : public QObject {
public:
    QuitAfterPaint(dmrcps::CMainFrame& frame, const QElapsedTimer& sinceStart,
                   std::optional<dmrcps::ViewKind> view)
        : frame_(frame), sinceStart_(sinceStart), view_(view), watched_(&frame) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !pending_ && watched_ != nullptr &&
            object->isWidgetType() &&
            (object == watched_ || watched_->isAncestorOf(static_cast<QWidget*>(object)))) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { painted(); });
        }
        return false;
    }

private:
    void painted() {
        pending_ = false;
        const double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        if (!mainDone_) {
            mainDone_ = true;
            std::fprintf(stderr, "first paint: %.2f ms\n",
                         static_cast<double>(sinceStart_.nsecsElapsed()) / 1e6);
            if (view_) {
                clock_.start();
                cpuAtOpen_ = threadCpuMs();
                QMdiSubWindow* window = frame_.openView(*view_);
                if (window != nullptr) {
                    watched_ = window;
                    return;
                }
                std::fprintf(stderr, "view %d: no window\n", static_cast<int>(*view_));
            }
        } else {
            std::fprintf(stderr, "view %d first paint: %.2f ms (cpu %.2f ms)\n",
                         static_cast<int>(*view_), ms, threadCpuMs() - cpuAtOpen_);
        }
        watched_ = nullptr;
        QApplication::exit(0);
    }

    dmrcps::CMainFrame& frame_;
    const QElapsedTimer& sinceStart_;
    std::optional<dmrcps::ViewKind> view_;
    QWidget* watched_;
    QElapsedTimer clock_;
    double cpuAtOpen_ = 0;
    bool pending_ = false;
    bool mainDone_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dmrcps"));
    QApplication::setOrganizationName(QStringLiteral("dmrcps"));
    QApplication::setApplicationVersion(QStringLiteral(DMRCPS_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDirOption(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder with setting.txt and the language files."), QStringLiteral("DIR"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("How the radio is reached: usb, tcp:HOST:PORT or sim."),
        QStringLiteral("LINK"));
    const QCommandLineOption openViewOption(
        QStringLiteral("open-view"),
        QStringLiteral("Open the editor window of view kind N (0-34)."), QStringLiteral("N"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window to PATH (PNG) and quit."),
        QStringLiteral("PATH"));
    const QCommandLineOption maximiseOption(
        QStringLiteral("maximise"),
        QStringLiteral("Show the main window and the window of --open-view maximised."));
    parser.addOption(dataDirOption);
    parser.addOption(maximiseOption);
    parser.addOption(linkOption);
    parser.addOption(openViewOption);
    parser.addOption(screenshotOption);
    QCommandLineOption quitAfterPaintOption(
        QStringLiteral("quit-after-paint"),
        QStringLiteral("Quit once the window (and the window of --open-view) has been painted, "
                       "printing how long that took."));
    quitAfterPaintOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitAfterPaintOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A data file to open."),
                                 QStringLiteral("[FILE.data]"));
    parser.process(app);

    dmrcps::StartupOptions options;
    options.programDir = dmrcps::programDirectory();
    options.configHome = dmrcps::userConfigHome();
    if (parser.isSet(dataDirOption)) {
        options.dataDir = QFile::encodeName(parser.value(dataDirOption)).toStdString();
    }
    std::string error;
    auto settings = dmrcps::AppSettings::load(options, &error);
    if (!settings) {
        QMessageBox::critical(nullptr, QString(), QString::fromStdString(error));
        return 1;
    }

    for (const std::string& warning : settings->warnings()) {
        QMessageBox::warning(nullptr, QString(), QString::fromStdString(warning));
    }

    dmrcps::CDocHub hub(*settings);
    // --link for this run; otherwise the connection the user chose last.
    hub.setLink(parser.isSet(linkOption) ? parser.value(linkOption) : dmrcps::storedLink());
    int exitCode = 1;
    {
        dmrcps::CMainFrame frame(hub);
        if (parser.isSet(maximiseOption)) {
            // Without a window manager (a virtual X server) maximising alone
            // does not change the size: take the screen's size as well.
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                frame.setGeometry(screen->availableGeometry());
            }
            frame.showMaximized();
        } else {
            frame.show();
        }
        const QStringList files = parser.positionalArguments();
        // A file named on the command line that cannot be opened ends the
        // program, after its message.
        if (frame.start(files.isEmpty() ? QString() : files.first())) {
            std::optional<dmrcps::ViewKind> view;
            if (parser.isSet(openViewOption)) {
                bool ok = false;
                const int kind = parser.value(openViewOption).toInt(&ok);
                if (ok && kind >= 0 && kind < dmrcps::kViewKindCount) {
                    view = static_cast<dmrcps::ViewKind>(kind);
                }
            }
            std::unique_ptr<QuitAfterPaint> quitAfterPaint;
            if (parser.isSet(quitAfterPaintOption)) {
                // The view opens once the main window has been painted.
                quitAfterPaint = std::make_unique<QuitAfterPaint>(frame, sinceStart, view);
            } else if (view) {
                QMdiSubWindow* window = frame.openView(*view);
                if (window != nullptr && parser.isSet(maximiseOption)) {
                    window->showMaximized();
                }
            }
            if (parser.isSet(screenshotOption)) {
                scheduleScreenshot(frame, parser.value(screenshotOption));
            }
            exitCode = QApplication::exec();
        }
    }
    settings->saveOnExit();
    return exitCode;
}

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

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

}  // namespace

int main(int argc, char** argv) {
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
            if (parser.isSet(openViewOption)) {
                bool ok = false;
                const int kind = parser.value(openViewOption).toInt(&ok);
                if (ok && kind >= 0 && kind < dmrcps::kViewKindCount) {
                    QMdiSubWindow* window = frame.openView(static_cast<dmrcps::ViewKind>(kind));
                    if (window != nullptr && parser.isSet(maximiseOption)) {
                        window->showMaximized();
                    }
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

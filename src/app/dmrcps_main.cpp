#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "app/app_settings.h"
#include "app/main_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dmrcps"));
    QApplication::setApplicationVersion(QStringLiteral(DMRCPS_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDirOption(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder with setting.txt and the language files."), QStringLiteral("DIR"));
    parser.addOption(dataDirOption);
    parser.process(app);

    dmrcps::StartupOptions options;
    options.programDir = dmrcps::programDirectory();
    options.configHome = dmrcps::userConfigHome();
    if (parser.isSet(dataDirOption)) {
        options.dataDir = parser.value(dataDirOption).toStdString();
    }
    std::string error;
    auto settings = dmrcps::AppSettings::load(options, &error);
    if (!settings) {
        QMessageBox::critical(nullptr, QString(), QString::fromStdString(error));
        return 1;
    }

    dmrcps::CMainFrame frame(QString::fromStdString(settings->title()));
    frame.show();
    const int rc = QApplication::exec();
    settings->saveOnExit();
    return rc;
}

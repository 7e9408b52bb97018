#pragma once

// Fixtures for the window tests: a data folder built in a temporary folder,
// the settings over it, and answers for the message boxes.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "hub/doc_hub.h"
#include "resources/app_settings.h"

namespace dmrcps::guitest {

inline constexpr const char* kSettings =
    "[setup]\nlanguage=lang_en\nBinFile=\nRadioType=DMR\n"
    "[DMR]\ntitle=Test CPS\nversion=9.8.7\n"
    "[modelU]\nfdisp0=400-480MHz\nvalue0=00000040000000480000000000000000\n"
    "fdisp1=430-440MHz\nvalue1=00000043000000440000000000000000\n"
    "[modelV]\nfdisp0=136-174MHz\nvalue0=00006013000040170000000000000000\n"
    "fdisp1=144-146MHz\nvalue1=00004014000060140000000000000000\n";

inline void writeText(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Points the user settings (recent files, connection) of this test program at
// a folder of its own, so test programs run side by side never share them and
// never touch the real user's.
inline void isolateUserSettings() {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline QString sourceData(const char* name) {
    return QStringLiteral(DMRCPS_SOURCE_DIR "/Data/") + QLatin1String(name);
}

// A data folder with setting.txt and the given language files (name without
// ".lng" -> content); the shipped English file when none is given.
using Languages = std::vector<std::pair<QString, QByteArray>>;

class DataFolder {
public:
    explicit DataFolder(const Languages& languages = {}, const QByteArray& settings = kSettings) {
        QDir().mkpath(data());
        writeText(data() + "/setting.txt", settings);
        if (languages.empty()) {
            QFile::copy(sourceData("lang_en.lng"), data() + "/lang_en.lng");
        }
        for (const auto& [name, content] : languages) {
            writeText(data() + "/" + name + ".lng", content);
        }
    }

    QString root() const { return dir_.path(); }
    QString data() const { return dir_.path() + "/Data"; }
    QString file(const QString& name) const { return dir_.path() + "/" + name; }

    AppSettings load() const {
        StartupOptions options;
        options.programDir = root().toStdString();
        options.dataDir = data().toStdString();
        options.configHome = (root() + "/config").toStdString();
        std::string error;
        std::optional<AppSettings> settings = AppSettings::load(options, &error);
        if (!settings) {
            qFatal("settings: %s", error.c_str());
        }
        return std::move(*settings);
    }

private:
    QTemporaryDir dir_;
};

// Records every message box and answers each with the next queued answer
// (the first offered of OK, Yes when nothing is queued).
struct Answers {
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    std::vector<Box> asked;
    std::vector<QMessageBox::StandardButton> queued;

    void attach(CDocHub& hub) {
        hub.setAsker([this](QWidget*, QMessageBox::Icon icon, const QString& title,
                            const QString& text, QMessageBox::StandardButtons buttons) {
            asked.push_back({icon, title, text});
            if (!queued.empty()) {
                const auto answer = queued.front();
                queued.erase(queued.begin());
                return answer;
            }
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        });
    }
    QString lastText() const { return asked.empty() ? QString() : asked.back().text; }
};

constexpr std::chrono::year_month_day kMarch5{std::chrono::year{2026}, std::chrono::month{3},
                                              std::chrono::day{5}};

}  // namespace dmrcps::guitest

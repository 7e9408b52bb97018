/*
 * Holds the open document and the application settings and serves translated texts from the
 * current language. Operations that change the image or its file emit signals that open windows
 * listen to. Message boxes go through ask(), which hands the question to asker_ when one is set.
 */
#include "app/doc_hub.h"

#include "app/frame_model.h"
#include "app/language.h"

namespace dmrcps {

// The document starts as a new document with today's date. Unlike newDocument(), this neither
// normalises it nor marks it untitled, and it emits nothing.
CDocHub::CDocHub(AppSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    doc_.newDocument(settings_.settings(), settings_.lang(), today_());
}

QString CDocHub::text(const char* key) {
    return QString::fromStdString(langText(lang(), key));
}

QString CDocHub::item(const char* section, int index) {
    return QString::fromStdString(langItem(lang(), section, index));
}

QString CDocHub::resource(int id) {
    return QString::fromStdString(langResource(lang(), id));
}

void CDocHub::setFactoryPermissions(bool serial, bool mac) {
    serialPermission_ = serial;
    macPermission_ = mac;
    emit factoryPermissionsChanged();
}

void CDocHub::newDocument() {
    doc_.newDocument(settings_.settings(), settings_.lang(), today_());
    // Normalised before windows hear of the new image through imageReplaced.
    doc_.normalise();
    // A new image has no file: Save asks for a name instead of writing over
    // the file that was open before.
    doc_.setUntitled(true);
    emit imageReplaced();
}

// Windows are told only when loading succeeded.
FileResult CDocHub::open(const std::filesystem::path& path) {
    FileResult result = doc_.load(path);
    if (result) {
        emit imageReplaced();
    }
    return result;
}

// The copied image counts as present and untitled, so Save asks for a file name. It is normalised
// before the signal.
void CDocHub::replaceImage(const CodeplugImage& image) {
    doc_.image() = image;
    doc_.setImagePresent(true);
    doc_.setUntitled(true);
    doc_.normalise();
    emit imageReplaced();
}

// On success, the folder is remembered for the next file dialog, and Information views are
// refreshed, since saving passes today's date to the document.
FileResult CDocHub::save(const std::filesystem::path& path) {
    FileResult result = doc_.save(path, today_());
    if (result) {
        settings_.setLastDataDir(doc_.path().parent_path());
        emit tableChanged(static_cast<int>(ViewKind::Information));
    }
    return result;
}

// Indexes that channelSelectable rejects emit nothing.
void CDocHub::selectChannel(int index, QObject* sender) {
    if (channelSelectable(doc_.image(), index)) {
        emit channelSelected(index, sender);
    }
}

// Returns false, without a signal, when there is no next language or switching to it fails.
bool CDocHub::switchLanguage() {
    const std::string next = nextLanguage(settings_.availableLanguages(), settings_.languageName());
    if (next.empty() || !settings_.switchLanguage(next)) {
        return false;
    }
    emit languageChanged();
    return true;
}

QMessageBox::StandardButton CDocHub::ask(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) {
    // When set, asker_ answers in place of a modal box.
    if (asker_) {
        return asker_(parent, icon, title, text, buttons);
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CDocHub::error(QWidget* parent, const QString& message) {
    ask(parent, QMessageBox::Critical, text("IDS_ERROR"), message, QMessageBox::Ok);
}

QString CDocHub::title() const {
    return QString::fromStdString(settings_.title());
}

}  // namespace dmrcps

/*
 * CDocHub owns the one CDMRDoc, its EditHistory and the content last saved. Whole-image events
 * (new, open, a read image) end in replaced(), which emits imageReplaced first so windows reload
 * and correct the image, then restarts the history and the saved point from the corrected content.
 * User edits reach edited(), which records an undo step and recomputes modified by comparing the
 * whole content with saved_. Message boxes go through ask(), so an installed Asker can answer them
 * in place of a real box.
 */
#include "hub/doc_hub.h"

#include <utility>

#include "hub/frame_model.h"
#include "resources/language.h"
#include "widgets/input_rules.h"

namespace dmrcps {

// Makes the starting document with today's date, without normalising it or marking it present, and
// emits nothing; the history and the saved point start from it.
CDocHub::CDocHub(AppSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    doc_.newDocument(settings_.settings(), settings_.lang(), today_());
    history_.reset(doc_.content());
    saved_ = doc_.content();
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

// Normalising before replaced() makes the default corrections part of the starting point rather
// than an undoable edit.
void CDocHub::newDocument() {
    doc_.newDocument(settings_.settings(), settings_.lang(), today_());
    doc_.normalise();
    // A new image is there to be edited, but has no file: Save asks for a
    // name instead of writing over the file that was open before.
    doc_.setImagePresent(true);
    doc_.setUntitled(true);
    doc_.setPath({});
    replaced();
}

// On failure the history, the saved point and the signals are left alone.
FileResult CDocHub::open(const std::filesystem::path& path) {
    FileResult result = doc_.load(path);
    if (result) {
        replaced();
    }
    return result;
}

void CDocHub::replaceImage(const CodeplugImage& image) {
    doc_.image() = image;
    doc_.setImagePresent(true);
    doc_.setUntitled(true);
    doc_.normalise();
    replaced();
}

// markSaved runs after absorb, so the saved point includes the stamped date and the document reads
// as unmodified.
FileResult CDocHub::save(const std::filesystem::path& path) {
    FileResult result = doc_.save(path, today_());
    if (result) {
        // The stamped date rides along with the image; it is no edit to undo.
        history_.absorb(doc_.content());
        markSaved();
        settings_.setLastDataDir(doc_.path().parent_path());
        emit tableChanged(static_cast<int>(ViewKind::Information));
    }
    return result;
}

// Modified is recomputed from the whole content, so an edit that restores the saved content clears
// it again.
void CDocHub::edited(const std::vector<ViewKind>& refresh) {
    if (history_.record(doc_.content())) {
        emit historyChanged();
    }
    updateModified();
    for (const ViewKind kind : refresh) {
        emit tableChanged(static_cast<int>(kind));
    }
}

bool CDocHub::undo() {
    return stepHistory(&EditHistory::undo);
}

bool CDocHub::redo() {
    return stepHistory(&EditHistory::redo);
}

// Works on a copy: the member pointer picks undo or redo, and the document's content is replaced
// only when the step succeeds. updateModified runs after absorb, so it compares the content as the
// windows corrected it.
bool CDocHub::stepHistory(bool (EditHistory::*step)(DocContent&)) {
    DocContent content = doc_.content();
    const bool stepped = (history_.*step)(content);
    if (stepped) {
        doc_.setContent(std::move(content));
        emit imageReplaced();
        // What the windows corrected as they reloaded belongs to the step.
        history_.absorb(doc_.content());
        updateModified();
    }
    // Even a step that was not taken may have closed an open change.
    emit historyChanged();
    return stepped;
}

void CDocHub::replaced() {
    emit imageReplaced();
    // What the windows corrected as they reloaded is part of the starting
    // point, not an edit of the user's.
    history_.reset(doc_.content());
    markSaved();
    emit historyChanged();
}

// modifiedChanged is emitted only on a change from true to false.
void CDocHub::markSaved() {
    saved_ = doc_.content();
    if (modified_) {
        modified_ = false;
        emit modifiedChanged(false);
    }
}

void CDocHub::updateModified() {
    const bool now = !(doc_.content() == saved_);
    if (now != modified_) {
        modified_ = now;
        emit modifiedChanged(now);
    }
}

// Shows the typed text trimmed; the reason is appended only when its key yields non-empty text.
QString CDocHub::replacedNotice(const QString& typed, const QString& stored,
                                const char* reasonKey) {
    if (sameEntry(typed.toStdString(), stored.toStdString())) {
        return {};
    }
    QString notice = text("IDS_VALUE_REPLACED").arg(typed.trimmed(), stored);
    if (reasonKey != nullptr) {
        if (const QString reason = text(reasonKey); !reason.isEmpty()) {
            notice += QStringLiteral(" ") + reason;
        }
    }
    return notice;
}

void CDocHub::noticeReplaced(const QString& typed, const QString& stored, const char* reasonKey) {
    if (const QString message = replacedNotice(typed, stored, reasonKey); !message.isEmpty()) {
        notify(message);
    }
}

// The sender is passed on so that the view that asked can ignore its own request.
void CDocHub::selectChannel(int index, QObject* sender) {
    if (channelSelectable(doc_.image(), index)) {
        emit channelSelected(index, sender);
    }
}

bool CDocHub::switchLanguage() {
    const std::string next = nextLanguage(settings_.availableLanguages(), settings_.languageName());
    if (next.empty() || !settings_.switchLanguage(next)) {
        return false;
    }
    emit languageChanged();
    return true;
}

// An installed asker replaces the modal box entirely; otherwise exec's result is returned as the
// pressed button.
QMessageBox::StandardButton CDocHub::ask(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) {
    if (asker_) {
        return asker_(parent, icon, title, text, buttons);
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CDocHub::error(QWidget* parent, const QString& message) {
    ask(parent, QMessageBox::Critical, text("IDS_ERROR"), message, QMessageBox::Ok);
}

void CDocHub::prompt(QWidget* parent, QMessageBox::Icon icon, const std::string& key) {
    ask(parent, icon, text("IDS_PROMPT"), text(key.c_str()), QMessageBox::Ok);
}

QString CDocHub::title() const {
    return QString::fromStdString(settings_.title());
}

}  // namespace dmrcps

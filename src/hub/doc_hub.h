#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "document/cdmr_doc.h"
#include "document/edit_history.h"
#include "image/view_kind.h"
#include "resources/app_settings.h"

namespace dmrcps {

// The one open codeplug as the windows see it. Views and dialogs hold a
// reference to the hub, read the document through it and listen to its
// signals; no window calls another by name.
class CDocHub : public QObject {
    Q_OBJECT
public:
    // tableChanged(kAllViews): every open editor reloads.
    static constexpr int kAllViews = -1;

    // Starts with a new document (not yet present: nothing read or loaded).
    explicit CDocHub(AppSettings& settings, QObject* parent = nullptr);

    CDMRDoc& doc() { return doc_; }
    AppSettings& settings() { return settings_; }
    LangReader& lang() { return settings_.lang(); }

    // Language texts, converted from the file's UTF-8.
    QString text(const char* key);                 // section "String"
    QString item(const char* section, int index);  // numbered entries
    QString resource(int id);                      // section "Resource"

    // How the radio is reached: "usb", "tcp:HOST:PORT" or "sim[:IMAGE]".
    const QString& link() const { return link_; }
    void setLink(const QString& link) { link_ = link; }

    // Granted by the factory dialog for the rest of the run, never stored.
    bool serialPermission() const { return serialPermission_; }
    bool macPermission() const { return macPermission_; }
    void setFactoryPermissions(bool serial, bool mac);

    // Whole-image events; each ends with imageReplaced() and leaves the
    // document unmodified.
    // The New command: a default image, ready to edit, in place of the
    // current one.
    void newDocument();
    // Opening a data file: on failure the document stays as it was and
    // nothing is emitted.
    FileResult open(const std::filesystem::path& path);
    // An image read from the radio: it becomes the document's image, present
    // and untitled (Save asks for a name), and is normalised.
    void replaceImage(const CodeplugImage& image);

    // Saving: ".data" appended when missing, today's date stamped. On
    // success the folder becomes the last data folder and the views that
    // show the date reload.
    FileResult save(const std::filesystem::path& path);

    // Opens or activates the editor window of a view kind.
    void requestView(ViewKind kind) { emit viewRequested(static_cast<int>(kind)); }

    // A view stored a user change: it becomes one undo step, and the views
    // of `refresh` (the other windows that show what changed) reload.
    void edited(const std::vector<ViewKind>& refresh = {});
    // A table changed that the views of `viewKind` (or kAllViews) show.
    void notifyTableChanged(int viewKind) { emit tableChanged(viewKind); }

    // Undo and redo of the user's edits since the image was made, opened or
    // read. Each replaces the image as a whole (imageReplaced). False when
    // there is nothing to undo or redo.
    bool undo();
    bool redo();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }

    // Whether the document differs from what was last opened, saved, read or
    // made new. Set by every stored change, cleared by those four, and by an
    // undo or redo that lands on the saved content again.
    bool modified() const { return modified_; }

    // A short notice in the main window's status bar, e.g. that a typed
    // value was stored otherwise (see replacedNotice()).
    void notify(const QString& message) { emit notice(message); }
    // The notice for a typed value the program stored otherwise: what was
    // typed, what was stored and why (`reasonKey`, a language key; none when
    // null). Empty when the stored text says what was typed (sameEntry).
    QString replacedNotice(const QString& typed, const QString& stored,
                           const char* reasonKey = nullptr);
    // notify(replacedNotice(...)) when the texts differ.
    void noticeReplaced(const QString& typed, const QString& stored,
                        const char* reasonKey = nullptr);

    // Turns the channel list and the channel editor to channel `index`
    // (1024 and 1025 are the VFOs); `sender` is the view that asked, which
    // is not told. Ignored for a channel that is not in use.
    void selectChannel(int index, QObject* sender);

    // The language switch: the next language file of the data folder, stored
    // as the setting "language". False when no other file could be opened.
    bool switchLanguage();

    // Message boxes go through here so tests can answer them.
    using Asker = std::function<QMessageBox::StandardButton(
        QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons)>;
    void setAsker(Asker asker) { asker_ = std::move(asker); }
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons);
    // An error message: text, caption "IDS_ERROR", error icon.
    void error(QWidget* parent, const QString& text);
    // The language text `key` in a box captioned "IDS_PROMPT", with OK: how
    // an editor says why it refused a change or what it stored instead.
    void prompt(QWidget* parent, QMessageBox::Icon icon, const std::string& key);
    // The title of the program ("title" of the radio type's settings).
    QString title() const;

    // The date stamped on saves; tests fix it.
    void setToday(std::function<std::chrono::year_month_day()> today) { today_ = std::move(today); }

signals:
    // The image was replaced as a whole: every view reloads, the tree is rebuilt.
    void imageReplaced();
    // A table changed; views showing it reload (kAllViews: every view).
    void tableChanged(int viewKind);
    // Another language was chosen: every window re-applies its texts.
    void languageChanged();
    // The factory dialog granted or withdrew permissions.
    void factoryPermissionsChanged();
    // What undo and redo can do changed.
    void historyChanged();
    // modified() changed.
    void modifiedChanged(bool modified);
    // A status-bar notice; see notify().
    void notice(const QString& message);
    // select_channel: see selectChannel().
    void channelSelected(int index, QObject* sender);
    // A view asks for the editor window of `viewKind` to be opened or
    // brought to the front (the main window does it).
    void viewRequested(int viewKind);

private:
    // Emits imageReplaced and starts the edit history from the new image.
    void replaced();
    bool stepHistory(bool (EditHistory::*step)(DocContent&));
    // Compares the content with the saved point and signals a change.
    void updateModified();
    // The content now is the saved point: not modified.
    void markSaved();

    AppSettings& settings_;
    CDMRDoc doc_;
    EditHistory history_;
    DocContent saved_;
    bool modified_ = false;
    QString link_ = QStringLiteral("usb");
    bool serialPermission_ = false;
    bool macPermission_ = false;
    Asker asker_;
    std::function<std::chrono::year_month_day()> today_ = localToday;
};

}  // namespace dmrcps

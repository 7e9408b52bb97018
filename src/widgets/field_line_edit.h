#pragma once

#include <QLineEdit>
#include <QPointer>

#include "widgets/input_rules.h"

class QMenu;

namespace dmrcps {

// Moves the focus away from a field after Enter or Escape: to its owner
// while that exists, otherwise as leaveFocusTarget() decides.
void handBackFocus(QWidget* field, QWidget* owner, bool ownerSet, bool nextWhenOwnerGone);

// A line field whose every insertion (typed keys, Ctrl+V, the context menu,
// middle-click and input methods) passes its InputFilter. Deleting, moving
// the caret, copy, cut and undo work as in any line field.
class FieldLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldLineEdit(const InputFilter& filter, QWidget* parent = nullptr);

    void setFilter(const InputFilter& filter) { filter_ = filter; }
    const InputFilter& filter() const { return filter_; }

    // Fields that must not take pasted text (key material, for example).
    void setPasteAllowed(bool allowed) { pasteAllowed_ = allowed; }
    bool pasteAllowed() const { return pasteAllowed_; }

    // The grid or form that opened the field; Enter and Escape hand the
    // focus back to it. Without an owner they hand it to the parent.
    void setOwner(QWidget* owner);
    QWidget* owner() const { return owner_; }

    // Whether Enter and Escape are handled here (a field inside a spin box
    // leaves them to the spin box).
    void setLeaveKeysHandled(bool handled) { leaveKeysHandled_ = handled; }

    // Inserts `input` over the selection as far as the filter admits it.
    void insertFiltered(const QString& input);
    // Pastes the clipboard through the filter (nothing when paste is off).
    void pasteFiltered();

    // The context menu of the field, with its paste going through the filter.
    QMenu* createFieldContextMenu(QWidget* menuParent);

signals:
    // Enter (cancelled false) or Escape (cancelled true) was pressed; the
    // focus moves on right after.
    void finished(bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    // Escape first calls this (a floating field puts its opening text back).
    virtual void restoreOnEscape() {}
    // A code field moves on to the next field when its owner has gone.
    virtual bool nextWhenOwnerGone() const { return false; }

private:
    void leave(bool cancelled);

    InputFilter filter_;
    QPointer<QWidget> owner_;
    bool ownerSet_ = false;
    bool pasteAllowed_ = true;
    bool leaveKeysHandled_ = true;
};

// True when every character of the key text is printable (a character key
// rather than a control sequence such as Backspace or Ctrl+C).
bool isPrintableKeyText(const QString& text);

}  // namespace dmrcps

/*
 * Line field whose every insertion route funnels into insertFiltered: typed keys, the paste
 * shortcut, the context menu, middle-click and committed input-method text. insertFiltered turns
 * the text into Latin-1 bytes and asks the InputFilter how much of the input to admit over the
 * current selection. Enter and Escape go through leave, which restores the text on Escape, emits
 * finished and then moves the focus as leaveFocusTarget decides.
 */
#include "widgets/field_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace dmrcps {

namespace {

// The fields only hold ASCII; every character outside Latin-1 becomes '?',
// which no filter admits, and positions stay one character per byte.
std::string toField(const QString& text) {
    return text.toLatin1().toStdString();
}

// Returns the first widget after the field that takes Tab focus, is enabled, is visible in the
// same window and is not a child of the field. The walk stops when the chain comes back to the
// field, so it returns null when there is no other candidate.
QWidget* nextFocusable(QWidget* field) {
    for (QWidget* w = field->nextInFocusChain(); w != nullptr && w != field;
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(field->window()) && w->window() == field->window() &&
            !field->isAncestorOf(w)) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

void handBackFocus(QWidget* field, QWidget* owner, bool ownerSet, bool nextWhenOwnerGone) {
    QWidget* parent = field->parentWidget();
    // Owner is chosen only when owner is non-null, so the call below it cannot dereference null.
    // Next is chosen only when an owner was set and has since gone.
    switch (leaveFocusTarget(ownerSet, owner != nullptr, parent != nullptr, nextWhenOwnerGone)) {
        case FocusTarget::Owner:
            owner->setFocus(Qt::OtherFocusReason);
            break;
        case FocusTarget::Parent:
            parent->setFocus(Qt::OtherFocusReason);
            break;
        case FocusTarget::Next:
            if (QWidget* next = nextFocusable(field)) {
                next->setFocus(Qt::TabFocusReason);
            }
            break;
        case FocusTarget::Keep:
            break;
    }
}

// Keys with no text, such as the arrow keys, return false and fall through to QLineEdit.
bool isPrintableKeyText(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (!c.isPrint()) {
            return false;
        }
    }
    return true;
}

FieldLineEdit::FieldLineEdit(const InputFilter& filter, QWidget* parent)
    : QLineEdit(parent), filter_(filter) {
    // Dropped text would bypass the filter.
    setAcceptDrops(false);
}

void FieldLineEdit::setOwner(QWidget* owner) {
    owner_ = owner;
    // ownerSet_ stays true after the QPointer clears on the owner's destruction, so a departed
    // owner can be told apart from no owner at all.
    ownerSet_ = owner != nullptr;
}

void FieldLineEdit::insertFiltered(const QString& input) {
    if (isReadOnly()) {
        return;
    }
    // With nothing selected, the input goes in at the caret and replaces zero characters.
    // Positions count one character per byte because toField maps each character to one byte.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    // The filter sees the text with the selection removed and uses the smaller of maxLength and
    // its own limit. For example, "12a.3" typed into an empty frequency field comes back as
    // "12.3".
    const std::string inserted =
        filter_.admitInsertion(toField(text()), selStart, selLength, toField(input), maxLength());
    if (!inserted.empty()) {
        // insert() replaces the selection, the same span the filter was told about.
        insert(QString::fromLatin1(inserted.data(), static_cast<qsizetype>(inserted.size())));
    }
}

void FieldLineEdit::pasteFiltered() {
    if (pasteAllowed_) {
        insertFiltered(QApplication::clipboard()->text(QClipboard::Clipboard));
    }
}

void FieldLineEdit::leave(bool cancelled) {
    if (cancelled) {
        restoreOnEscape();
    }
    emit finished(cancelled);
    handBackFocus(this, owner_, ownerSet_, nextWhenOwnerGone());
}

void FieldLineEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // When leaveKeysHandled_ is false, Enter and Escape are not printable, so they reach QLineEdit
    // and an enclosing spin box.
    if (leaveKeysHandled_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        leave(false);
        return;
    }
    if (leaveKeysHandled_ && key == Qt::Key_Escape) {
        event->accept();
        leave(true);
        return;
    }
    // Handling the paste shortcut here keeps it from ever reaching QLineEdit's own unfiltered
    // paste.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteFiltered();
        return;
    }
    // Every character key goes through the filter; a refused one is
    // swallowed so that the line field never inserts it on its own.
    if (isPrintableKeyText(event->text())) {
        event->accept();
        insertFiltered(event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QMenu* FieldLineEdit::createFieldContextMenu(QWidget* menuParent) {
    auto* menu = new QMenu(menuParent);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();

    QAction* a = menu->addAction(tr("&Undo"), this, &QLineEdit::undo);
    a->setEnabled(editable && isUndoAvailable());
    a = menu->addAction(tr("&Redo"), this, &QLineEdit::redo);
    a->setEnabled(editable && isRedoAvailable());
    menu->addSeparator();
    a = menu->addAction(tr("Cu&t"), this, &QLineEdit::cut);
    a->setEnabled(editable && selected && echoMode() == Normal);
    a = menu->addAction(tr("&Copy"), this, &QLineEdit::copy);
    a->setEnabled(selected && echoMode() == Normal);
    a = menu->addAction(tr("&Paste"), this, &FieldLineEdit::pasteFiltered);
    a->setEnabled(editable && pasteAllowed_ &&
                  !QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
    // Inserting empty text deletes the selection.
    a = menu->addAction(tr("Delete"), this, [this] { insert(QString()); });
    a->setEnabled(editable && selected);
    menu->addSeparator();
    a = menu->addAction(tr("Select All"), this, &QLineEdit::selectAll);
    a->setEnabled(!text().isEmpty());
    return menu;
}

void FieldLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createFieldContextMenu(this);
    // popup() does not block, so the menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void FieldLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection clipboard on some systems.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        QClipboard* clipboard = QApplication::clipboard();
        // The event is accepted even when nothing is pasted, so QLineEdit never runs its own
        // unfiltered middle-click paste.
        if (pasteAllowed_ && clipboard->supportsSelection()) {
            insertFiltered(clipboard->text(QClipboard::Selection));
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FieldLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text arrives here instead of as key presses; only the
    // committed text counts and it passes the filter like typed keys.
    if (!event->commitString().isEmpty()) {
        insertFiltered(event->commitString());
    }
    // The base handler is never called, so pre-edit text is not shown in the field.
    event->accept();
}

}  // namespace dmrcps

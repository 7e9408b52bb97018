/*
 * Combo box for choosing a name over a grid cell. openOver remembers the text it opened with and
 * selects the matching entry. Enter or Escape emits finished and then hands the focus back through
 * handBackFocus, with Escape first re-selecting the remembered entry.
 */
#include "widgets/add_box.h"

#include <QKeyEvent>

#include <string>
#include <vector>

#include "widgets/field_line_edit.h"
#include "widgets/input_rules.h"

namespace dmrcps {

CAddBox::CAddBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void CAddBox::setEntries(const QStringList& entries) {
    clear();
    addItems(entries);
}

void CAddBox::selectText(const QString& text) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) {
        entries.push_back(itemText(i).toStdString());
    }
    // exactEntryIndex returns -1 when no entry equals the text exactly, and index -1 leaves the
    // box with no current entry.
    setCurrentIndex(exactEntryIndex(entries, text.toStdString()));
}

void CAddBox::openOver(const QRect& cell, const QString& text) {
    openedText_ = text;
    setGeometry(cell);
    setEnabled(true);
    selectText(text);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CAddBox::setOwner(QWidget* owner) {
    owner_ = owner;
    ownerSet_ = owner != nullptr;
}

void CAddBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        const bool cancelled = key == Qt::Key_Escape;
        if (cancelled) {
            selectText(openedText_);
        }
        emit finished(cancelled);
        // Passing false means that once the owner is gone, the focus goes to the parent or stays
        // put, never to the next field.
        handBackFocus(this, owner_, ownerSet_, false);
        return;
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace dmrcps

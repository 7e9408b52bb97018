#include "widgets/view_support.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace dmrcps {

void setReadOnlyLook(QLineEdit* field, bool readOnly) {
    field->setReadOnly(readOnly);
    QPalette palette = field->palette();
    const QPalette standard = QApplication::palette(field);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base,
                         readOnly ? standard.color(group, QPalette::Window)
                                  : standard.color(group, QPalette::Base));
    }
    field->setPalette(palette);
}

bool CommittedFieldUndo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    // An editable list (a tone field) keeps the focus itself and passes the
    // key to its line field.
    const QLineEdit* field = qobject_cast<QLineEdit*>(watched);
    if (const auto* list = qobject_cast<QComboBox*>(watched); list != nullptr) {
        field = list->lineEdit();
    }
    if (field == nullptr || field->isModified()) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undoKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                         key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    if (!undoKey) {
        return QObject::eventFilter(watched, event);
    }
    // Not taken by the field: the shortcut of the window runs instead.
    event->ignore();
    return true;
}

}  // namespace dmrcps

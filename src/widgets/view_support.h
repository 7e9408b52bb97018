#pragma once

#include <QObject>
#include <QSize>

class QLineEdit;

namespace dmrcps {

// The smallest an editor view lets its window become: Window > Tile can then
// share the area among several windows; the view scrolls what it cannot show.
inline constexpr QSize kMinimumViewSize(240, 160);

// Read-only fields look like shown text, not like fields to type in: the
// window's background instead of the field's. Their text can still be
// selected and copied.
void setReadOnlyLook(QLineEdit* field, bool readOnly);

// Lets the undo and redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) reach the
// window's Undo and Redo while the focus is in a line field that holds no
// uncommitted typing; the field's own undo would take them and do nothing.
// While the field does hold typing, they undo that typing as usual. The main
// window installs one on the application: views need do nothing.
class CommittedFieldUndo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace dmrcps

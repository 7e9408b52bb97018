#include "widgets/freq_edit.h"

namespace dmrcps {

CFreqEdit::CFreqEdit(QWidget* parent) : FieldLineEdit(InputFilter::frequency(), parent) {
    setMaxLength(kFreqFieldMaxLength);
}

void CFreqEdit::openOver(const QRect& cell, const QString& text) {
    openedText_ = text;
    opened_ = true;
    setGeometry(cell);
    setEnabled(true);
    setText(text);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void CFreqEdit::restoreOnEscape() {
    // A field that sits in a form was never opened over a cell and has no
    // text of its own to go back to.
    if (!opened_) {
        return;
    }
    setText(openedText_);
    selectAll();
}

}  // namespace dmrcps

/*
 * Code field that rebuilds its typing filter whenever its mode changes.
 */
#include "widgets/radio_edit.h"

namespace dmrcps {

CRadioEdit::CRadioEdit(int mode, QWidget* parent)
    : FieldLineEdit(InputFilter::radio(mode), parent), mode_(mode) {}

void CRadioEdit::setMode(int mode) {
    mode_ = mode;
    setFilter(InputFilter::radio(mode));
}

}  // namespace dmrcps

#pragma once

#include "editors/channel_editor_model.h"

class QCheckBox;
class QComboBox;

// Puts a control's state from a core model's form on the screen without
// the change counting as the user's.
namespace dmrcps {

void showChoice(QComboBox* box, const FieldState& state);
void showCheck(QCheckBox* check, const FieldState& state);

}  // namespace dmrcps

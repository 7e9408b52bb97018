#pragma once

#include "widgets/field_line_edit.h"

namespace dmrcps {

// Code field: digits plus the character set of its mode (1 to 7, see
// input_rules.h). Lower-case letters enter as capitals.
class CRadioEdit : public FieldLineEdit {
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode)
public:
    explicit CRadioEdit(int mode = kRadioModeFirst, QWidget* parent = nullptr);

    void setMode(int mode);
    int mode() const { return mode_; }

protected:
    bool nextWhenOwnerGone() const override { return true; }

private:
    int mode_;
};

}  // namespace dmrcps

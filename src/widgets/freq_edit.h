#pragma once

#include <QRect>

#include "widgets/field_line_edit.h"

namespace dmrcps {

// Frequency field in MHz: digits and one decimal point, at most nine
// characters ("%03d.%05d"). It floats over a grid cell or sits in a form.
class CFreqEdit : public FieldLineEdit {
    Q_OBJECT
public:
    explicit CFreqEdit(QWidget* parent = nullptr);

    // Shows and enables the field over the cell rectangle (in the parent's
    // coordinates) with the cell's text, all of it selected, and gives it
    // the focus.
    void openOver(const QRect& cell, const QString& text);

    // The text the field was last opened with; Escape puts it back (only in
    // a field opened over a cell).
    QString openedText() const { return openedText_; }

protected:
    void restoreOnEscape() override;

private:
    QString openedText_;
    bool opened_ = false;
};

}  // namespace dmrcps

#pragma once

#include <QAbstractSpinBox>
#include <QPointer>

#include "widgets/input_rules.h"

namespace dmrcps {

class FieldLineEdit;

// Numeric spin field: a range, a step, an optional special value shown as a
// text ("Off", "Infinite"), whole numbers or tenths. Up/Down, Page Up/Down,
// the arrow buttons and the mouse wheel step it; leaving the field (Enter or
// losing the focus) takes the typed text. Wrapping is the spin box's own
// `wrapping` property.
class CSpanEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue USER true)
public:
    explicit CSpanEdit(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return settings_.minimum; }
    int maximum() const { return settings_.maximum; }

    void setStepSize(int step);
    int stepSize() const { return settings_.step; }

    // The special value and its text; setting them enables the special value.
    void setSpecial(int value, const QString& text);
    void setSpecialEnabled(bool enabled);
    bool specialEnabled() const { return settings_.specialEnabled; }
    int specialValue() const { return settings_.specialValue; }
    QString specialText() const;

    // Tenths presentation: the value counts tenths and shows one decimal.
    void setTenths(bool tenths);
    bool tenths() const { return settings_.tenths; }

    // Hexadecimal setting: the field also takes the letters A to F.
    void setHex(bool hex);
    bool hex() const { return hex_; }

    void setMaxLength(int length);
    int maxLength() const;

    // Shows the value as the field presents it; emits nothing (the editors
    // call it when they load their record).
    void setValue(int value);
    int value() const { return value_; }

    // One spin step: kSpinUp, kSpinDown or kSpinTakeText. Shows and returns
    // the new value; emits valueEdited when it differs from the last one.
    int step(int direction);

    // The grid or form that opened the field (see FieldLineEdit::setOwner).
    void setOwner(QWidget* owner);

    // The settings the spin rules see (wrapping taken from the spin box).
    SpinSettings settings() const;

    FieldLineEdit* field() const { return field_; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user changed the value (a step or the typed text was taken).
    void valueEdited(int value);
    // Enter (cancelled false) or Escape (cancelled true) was pressed.
    void finished(bool cancelled);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void updateFilter();
    void showValue(int value);
    int textWidth() const;

    FieldLineEdit* field_;
    SpinSettings settings_;
    bool hex_ = false;
    int value_ = 0;
    QPointer<QWidget> owner_;
    bool ownerSet_ = false;
};

}  // namespace dmrcps

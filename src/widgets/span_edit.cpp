/*
 * Spin field built on QAbstractSpinBox, with a filtering FieldLineEdit as its line field. Every
 * step, the taking of typed text and every display go through spinStep and spinText, always with
 * the current settings(). value_ holds the last value set or taken; step() compares against it to
 * decide whether valueEdited is emitted. Enter, Escape, focus loss, the context menu and input
 * method text are all routed so that text is filtered on entry and read back on leaving.
 */
#include "widgets/span_edit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

#include "widgets/field_line_edit.h"

namespace dmrcps {

namespace {

// Page Up/Down ask for ten steps at once.
constexpr int kMaxStepsAtOnce = 10;

QString toQString(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

CSpanEdit::CSpanEdit(QWidget* parent)
    : QAbstractSpinBox(parent), field_(new FieldLineEdit(InputFilter::span(false, false), this)) {
    // Enter and Escape are handled by this spin box's keyPressEvent instead.
    field_->setLeaveKeysHandled(false);
    setLineEdit(field_);
    settings_.step = 1;
}

SpinSettings CSpanEdit::settings() const {
    // Wrapping is read from the spin box on every call, so settings_.wrap never has to be kept in
    // step with it.
    SpinSettings s = settings_;
    s.wrap = wrapping();
    return s;
}

void CSpanEdit::setRange(int minimum, int maximum) {
    settings_.minimum = minimum;
    settings_.maximum = maximum;
    // The size hints depend on the widths of the minimum and maximum texts.
    updateGeometry();
}

void CSpanEdit::setStepSize(int step) {
    settings_.step = step;
}

void CSpanEdit::setSpecial(int value, const QString& text) {
    settings_.specialValue = value;
    settings_.specialText = text.toStdString();
    settings_.specialEnabled = true;
    updateGeometry();
}

void CSpanEdit::setSpecialEnabled(bool enabled) {
    settings_.specialEnabled = enabled;
}

QString CSpanEdit::specialText() const {
    return QString::fromStdString(settings_.specialText);
}

void CSpanEdit::setTenths(bool tenths) {
    settings_.tenths = tenths;
    // Tenths change both what may be typed (a decimal point) and the shown texts, and so the
    // width.
    updateFilter();
    updateGeometry();
}

void CSpanEdit::setHex(bool hex) {
    hex_ = hex;
    // Hex only changes the filter; the spin rules never see it.
    updateFilter();
}

void CSpanEdit::updateFilter() {
    field_->setFilter(InputFilter::span(settings_.tenths, hex_));
}

void CSpanEdit::setMaxLength(int length) {
    field_->setMaxLength(length);
}

int CSpanEdit::maxLength() const {
    return field_->maxLength();
}

void CSpanEdit::setValue(int value) {
    value_ = value;
    // value_ is updated too, so the next step compares against the loaded value and emits only a
    // real change.
    showValue(value);
}

void CSpanEdit::showValue(int value) {
    // The special text comes from the language file and may be any text.
    field_->setText(QString::fromStdString(spinText(settings(), value)));
}

int CSpanEdit::step(int direction) {
    // The step starts from the field's text, not from value_, so digits typed but not yet taken
    // count.
    const int next = spinStep(settings(), field_->text().toStdString(), direction);
    // The text is always rewritten, even when the value is unchanged, so typed text is replaced by
    // its normal form.
    showValue(next);
    if (next != value_) {
        value_ = next;
        emit valueEdited(next);
    }
    return next;
}

void CSpanEdit::setOwner(QWidget* owner) {
    owner_ = owner;
    // QPointer clears owner_ when the owner is destroyed; ownerSet_ keeps the fact that one was
    // given, which lets handBackFocus tell "never had an owner" from "owner closed".
    ownerSet_ = owner != nullptr;
}

void CSpanEdit::stepBy(int steps) {
    const int direction = steps > 0 ? kSpinUp : kSpinDown;
    // Counts beyond ten are cut to ten; a wheel turn of -3 gives three down steps, and 0 gives
    // none.
    const int count = std::min(kMaxStepsAtOnce, steps > 0 ? steps : -steps);
    for (int i = 0; i < count; ++i) {
        step(direction);
    }
    // Selecting the text afterwards lets the next keystroke replace it.
    field_->selectAll();
}

QAbstractSpinBox::StepEnabled CSpanEdit::stepEnabled() const {
    // The spin rules decide what a step at either end gives.
    if (isReadOnly()) {
        return StepNone;
    }
    // Both directions stay enabled even at the range ends; the spin rules clamp or wrap.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State CSpanEdit::validate(QString& /*input*/, int& /*pos*/) const {
    // Typing is filtered key by key in the field; whatever text results is
    // read by the spin rules when the field is left.
    return QValidator::Acceptable;
}

void CSpanEdit::fixup(QString& /*input*/) const {}

void CSpanEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        const bool cancelled = key == Qt::Key_Escape;
        if (!cancelled) {
            // The value is taken before finished is emitted, so listeners see the new value.
            step(kSpinTakeText);
        }
        emit finished(cancelled);
        // Losing the focus takes the typed text when Escape left it.
        handBackFocus(this, owner_, ownerSet_, false);
        return;
    }
    // Up, Down and Page keys reach stepBy through the base class.
    QAbstractSpinBox::keyPressEvent(event);
}

void CSpanEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // A context menu borrows the focus; it comes back to the same text.
    if (event->reason() != Qt::PopupFocusReason) {
        step(kSpinTakeText);
    }
}

void CSpanEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The popup does not block, so the menu deletes itself on close.
    QMenu* menu = field_->createFieldContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* up = menu->addAction(tr("&Step up"), this, [this] { stepBy(1); });
    QAction* down = menu->addAction(tr("Step &down"), this, [this] { stepBy(-1); });
    up->setEnabled(!isReadOnly());
    down->setEnabled(!isReadOnly());
    menu->popup(event->globalPos());
    event->accept();
}

void CSpanEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        // Committed text passes the same filter as typed keys; preedit text is ignored, and the
        // event is accepted so nothing unfiltered is inserted.
        field_->insertFiltered(event->commitString());
    }
    event->accept();
}

// The widest of the minimum, maximum and special texts, so the field never cuts off a value it can
// show.
int CSpanEdit::textWidth() const {
    const QFontMetrics fm(font());
    const SpinSettings s = settings();
    int w = std::max(fm.horizontalAdvance(toQString(spinText(s, s.minimum))),
                     fm.horizontalAdvance(toQString(spinText(s, s.maximum))));
    if (s.specialEnabled) {
        w = std::max(w, fm.horizontalAdvance(specialText()));
    }
    return w;
}

QSize CSpanEdit::sizeHint() const {
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.rwidth() += textWidth();
    return hint;
}

QSize CSpanEdit::minimumSizeHint() const {
    // The minimum hint is widened the same way, so layouts cannot squeeze the field below its
    // widest text.
    QSize hint = QAbstractSpinBox::minimumSizeHint();
    hint.rwidth() += textWidth();
    return hint;
}

}  // namespace dmrcps

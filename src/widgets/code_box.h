#pragma once

#include <QComboBox>
#include <QPointer>
#include <QRect>

namespace dmrcps {

// Tone-code field: the 259 tone texts (no tone, the CTCSS tones, the DCS
// codes normal and inverted) to choose from, or a code typed in.
class CCodeBox : public QComboBox {
    Q_OBJECT
public:
    // noneText is the language text for "no tone" (entry 0).
    explicit CCodeBox(const QString& noneText = QString(), QWidget* parent = nullptr);

    // Rebuilds the list with a new "no tone" text (after a language switch);
    // a box showing the old text then shows the new one.
    void setNoneText(const QString& noneText);
    QString noneText() const { return itemText(0); }

    // Shows the code text and remembers it as the text to go back to.
    void setCodeText(const QString& text);
    QString codeText() const { return currentText(); }

    // Shows and enables the box over the cell rectangle with the cell's
    // text and gives it the focus.
    void openOver(const QRect& cell, const QString& text);

    QString openedText() const { return openedText_; }

    void setOwner(QWidget* owner);

signals:
    // Enter (cancelled false) or Escape (cancelled true) was pressed; Escape
    // has already put back the text the box was opened with.
    void finished(bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showText(const QString& text);

    QString openedText_;
    QPointer<QWidget> owner_;
    bool ownerSet_ = false;
};

}  // namespace dmrcps

#pragma once

#include <QComboBox>
#include <QPointer>
#include <QRect>

namespace dmrcps {

// A choice among names that floats over a grid cell (or sits in a form).
class CAddBox : public QComboBox {
    Q_OBJECT
public:
    explicit CAddBox(QWidget* parent = nullptr);

    // Replaces the entries.
    void setEntries(const QStringList& entries);

    // Shows and enables the box over the cell rectangle (in the parent's
    // coordinates), selects the entry whose text equals `text` exactly (none
    // when no entry does) and gives it the focus.
    void openOver(const QRect& cell, const QString& text);

    // Selects the entry whose text equals `text` exactly, or none.
    void selectText(const QString& text);

    QString openedText() const { return openedText_; }

    void setOwner(QWidget* owner);

signals:
    // Enter (cancelled false) or Escape (cancelled true) was pressed; Escape
    // has already re-selected the entry the box was opened with.
    void finished(bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString openedText_;
    QPointer<QWidget> owner_;
    bool ownerSet_ = false;
};

}  // namespace dmrcps

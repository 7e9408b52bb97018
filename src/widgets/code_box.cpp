#include "widgets/code_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "image/tone_list.h"
#include "widgets/field_line_edit.h"
#include "widgets/input_rules.h"

namespace dmrcps {

CCodeBox::CCodeBox(const QString& noneText, QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(20);
    // The list goes in at once, before the box becomes editable: an editable
    // box would update its completer for every entry added.
    QStringList entries;
    qsizetype longest = 0;
    for (const std::string& entry : toneList(noneText.toStdString())) {
        entries.append(QString::fromStdString(entry));
        longest = std::max(longest, entries.back().size());
    }
    // As wide as the longest entry, counted in characters: the box's usual
    // size hint lays out the text of every entry to measure it.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(static_cast<int>(longest));
    addItems(entries);
    setEditable(true);
    // A typed code is stored through the tone codec, not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

void CCodeBox::setNoneText(const QString& noneText) {
    const bool showsNone = currentIndex() == 0 && currentText() == itemText(0);
    setItemText(0, noneText);
    setMinimumContentsLength(std::max(minimumContentsLength(), static_cast<int>(noneText.size())));
    if (showsNone) {
        showText(noneText);
    }
}

void CCodeBox::showText(const QString& text) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) {
        entries.push_back(itemText(i).toStdString());
    }
    const int index = exactEntryIndex(entries, text.toStdString());
    setCurrentIndex(index);
    // A code that is not in the list (typed earlier) is shown as it is.
    setEditText(text);
}

void CCodeBox::setCodeText(const QString& text) {
    openedText_ = text;
    showText(text);
}

void CCodeBox::openOver(const QRect& cell, const QString& text) {
    setGeometry(cell);
    setEnabled(true);
    setCodeText(text);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    lineEdit()->selectAll();
}

void CCodeBox::setOwner(QWidget* owner) {
    owner_ = owner;
    ownerSet_ = owner != nullptr;
}

void CCodeBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        const bool cancelled = key == Qt::Key_Escape;
        if (cancelled) {
            showText(openedText_);
        }
        emit finished(cancelled);
        handBackFocus(this, owner_, ownerSet_, false);
        return;
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace dmrcps

/*
 * Shows a FieldState in a combo box or check box with the control's signals blocked, so the update
 * is not taken as a user edit; choices are re-added only when their texts differ, and a check box
 * is checked only when selected is 1.
 */
#include "editors/form_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>

namespace dmrcps {

void showChoice(QComboBox* box, const FieldState& state) {
    const QSignalBlocker blocker(box);
    QStringList entries;
    for (const std::string& entry : state.options) {
        entries << QString::fromStdString(entry);
    }
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) {
        same = box->itemText(i) == entries[i];
    }
    if (!same) {
        box->clear();
        box->addItems(entries);
    }
    box->setCurrentIndex(state.selected);
    box->setEnabled(state.enabled);
    box->setVisible(state.visible);
}

void showCheck(QCheckBox* check, const FieldState& state) {
    const QSignalBlocker blocker(check);
    check->setChecked(state.selected == 1);
    check->setEnabled(state.enabled);
    check->setVisible(state.visible);
}

}  // namespace dmrcps

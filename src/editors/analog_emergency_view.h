#pragma once

#include <QWidget>
#include <array>

#include "editors/analog_emergency_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTableView;

namespace dmrcps {

class CDocHub;
class CRadioEdit;
class RecordGrid;

// The four analog emergency systems: their names in a list on the left
// (renamed in place), the selected system's settings on the right.
class CEmergencyView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 167;
    static constexpr int kNumberTitleId = 16720;
    static constexpr int kNameTitleId = 16721;

    CEmergencyView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    // Room for the whole form where the screen allows it.
    QSize sizeHint() const override;

    QTableView* table() const { return table_; }
    QGroupBox* group() const { return group_; }
    QComboBox* choice(AnalogEmergencyField field) const {
        return choices_[static_cast<std::size_t>(field)];
    }
    QCheckBox* check(AnalogEmergencyField field) const {
        return checks_[static_cast<std::size_t>(field)];
    }
    CRadioEdit* alarmId() const { return alarmId_; }

private:
    void apply(const ChangeResult& result);
    void showForm();
    void onAlarmIdEdited();
    void retext();

    CDocHub& hub_;
    AnalogEmergencyModel model_;
    AnalogEmergencyForm form_;
    RecordGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QGroupBox* group_ = nullptr;
    std::array<QComboBox*, kAnalogEmergencyFieldCount> choices_{};
    std::array<QCheckBox*, kAnalogEmergencyFieldCount> checks_{};
    CRadioEdit* alarmId_ = nullptr;
};

}  // namespace dmrcps

#pragma once

#include <QWidget>
#include <array>

#include "editors/dmr_emergency_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class RecordGrid;

// The DMR emergency systems: their names in a list on the left (renamed in
// place), the selected system's settings on the right.
class CDMREmergencyView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 222;
    static constexpr int kNumberTitleId = 22210;
    static constexpr int kNameTitleId = 22211;
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;

    CDMREmergencyView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    // Room for the whole form where the screen allows it.
    QSize sizeHint() const override;

    QTableView* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QGroupBox* group() const { return group_; }
    QComboBox* choice(DmrEmergencyField field) const {
        return choices_[static_cast<std::size_t>(field)];
    }
    QCheckBox* autoCall() const { return autoCall_; }

private:
    void apply(const ChangeResult& result);
    void showForm();
    void showRows();
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    DmrEmergencyModel model_;
    DmrEmergencyForm form_;
    RecordGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QGroupBox* group_ = nullptr;
    std::array<QComboBox*, kDmrEmergencyFieldCount> choices_{};
    QCheckBox* autoCall_ = nullptr;
};

}  // namespace dmrcps

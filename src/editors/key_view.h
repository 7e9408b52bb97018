#pragma once

#include <array>

#include "editors/key_model.h"
#include "editors/settings_form_view.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace dmrcps {

// The key assignments and the two one-touch tables. Each one-touch cell is
// a choice list; a row's lists follow its call mode.
class CKeyView : public CSettingsFormView {
    Q_OBJECT
public:
    static constexpr int kOneTouchGroupId = 16810;
    static constexpr int kOneTouch2GroupId = 16811;

    explicit CKeyView(CDocHub& hub, QWidget* parent = nullptr);

    void reload() override;

    // The list of one-touch call `row`, `column` 1..4, and of entry i of
    // table 2.
    QComboBox* oneTouchCell(std::size_t row, int column) const {
        return calls_[row][static_cast<std::size_t>(column - 1)];
    }
    QComboBox* oneTouch2Cell(std::size_t i) const { return contacts_[i]; }

protected:
    void retext() override;

private:
    KeyModel* keys_;
    QGroupBox* callsBox_ = nullptr;
    QGroupBox* contactsBox_ = nullptr;
    std::array<QLabel*, 5> callHeaders_{};
    std::array<QLabel*, regions::kOneTouchCount> callRows_{};
    std::array<QLabel*, 2> contactHeaders_{};
    std::array<QLabel*, kOneTouch2Count> contactRows_{};
    std::array<std::array<QComboBox*, 4>, regions::kOneTouchCount> calls_{};
    std::array<QComboBox*, kOneTouch2Count> contacts_{};
};

}  // namespace dmrcps

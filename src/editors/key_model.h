#pragma once

#include <array>
#include <string>
#include <vector>

#include "codeplug/keys.h"
#include "editors/settings_form.h"

// The programmable keys (a function for the short and the long press of
// each key, the long-press duration, the numeric keys' default input) and
// the two one-touch tables: five calls that name a contact, a 2-tone list
// entry or a 5-tone telegram, and ten entries that each name a contact.
namespace dmrcps {

// Fields 0..11 are the key slots (TK, SK1, SK2, SK3, P1, P2; short press
// then long press).
inline constexpr int kLongPressField = static_cast<int>(kKeySlotCount);
inline constexpr int kNumericInputField = kLongPressField + 1;

// One-touch table 1 columns (0 holds the row captions).
inline constexpr int kCallModeColumn = 1;
inline constexpr int kTargetColumn = 2;
inline constexpr int kCallTypeColumn = 3;
inline constexpr int kMessageColumn = 4;

struct OneTouchCell {
    bool editable = true;
    std::vector<std::string> options;
    int selected = -1;
};

struct OneTouchForm {
    // [row][column - 1]
    std::array<std::array<OneTouchCell, 4>, regions::kOneTouchCount> calls;
    std::array<OneTouchCell, kOneTouch2Count> contacts;
};

class KeyModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

    // Both one-touch tables, after the corrections their display makes (a
    // contact above 800 cleared, a call type the contact does not allow
    // cleared). A row in mode 0 offers only its mode; the call type of a row
    // without a contact is shown, not chosen; table 2 is read-only on radios
    // without it.
    OneTouchForm loadOneTouch();
    ChangeResult chooseOneTouch(std::size_t row, int column, int entry);
    ChangeResult chooseOneTouch2(std::size_t i, int entry);

protected:
    std::size_t fieldCount() const override { return kNumericInputField + 1; }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeNumber(int field, int value) override;

private:
    // The contact numbers behind the contact lists' entries (0 for none),
    // the call-type values behind each row's call-type entries.
    std::vector<unsigned> contactValues_;
    std::array<std::vector<unsigned>, regions::kOneTouchCount> callTypeValues_;
    OneTouchForm last_;
};

}  // namespace dmrcps

#pragma once

#include "codeplug/menu_alerts.h"
#include "editors/settings_form.h"

// The menu form (which entries of the radio's menu the user may reach, and
// the menu reset time) and the alert-tone form.
namespace dmrcps {

// Fields 0..62 are the menu entries; the entries the radio keeps hidden
// (0, 28, 61, 62) have no control.
inline constexpr int kMenuResetTimeField = static_cast<int>(kMenuEntryCount);

class MenuModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

protected:
    std::size_t fieldCount() const override { return kMenuEntryCount + 1; }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeCheck(int field, bool on) override;
};

enum class AlertField {
    KeyTone,
    BatteryTone,
    LowBatteryTone,
    CallEndTone,
    PrivateCallTone,
    GroupCallTone,
    TextMessageTone,
    ChannelTone,
    SignallingSideTone,
    MaximumVolume,
    PrivateCallTonePattern,
    GroupCallTonePattern,
    CallEndTonePattern,
    Vibration,
    Count,
};

class AlertModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

protected:
    std::size_t fieldCount() const override { return static_cast<std::size_t>(AlertField::Count); }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeCheck(int field, bool on) override;
};

}  // namespace dmrcps

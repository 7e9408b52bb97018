#pragma once

#include "editors/settings_form.h"

// The general settings form: identity, aliases, passwords, the radio's
// behaviour and APRS reporting. The fields the radio keeps hidden (scrambler,
// carrier squelch, VOX switch, the time-out details, the user ID range) have
// no control; their bytes keep what the image holds.
namespace dmrcps {

enum class ParameterField {
    RadioId,
    Alias1,
    Alias2,
    Alias3,
    CurrentZone,
    TailReversal,
    VoiceBeepPrompts,
    BatterySaveMode,
    LedsDisabled,
    KeypadAutoLock,
    KeypadAutoLockDelay,
    PrivateCallMatch,
    GroupCallMatch,
    DoubleHomeChannelMode,
    DualWatchHangTime,
    CallHoldTime,
    ActivationWaitTime,
    ActivationRetransmissions,
    RemoteMonitorDecode,
    RadioKillDecode,
    RadioCheckDecode,
    RadioActivateDecode,
    CallAlertDecode,
    RemoteMonitorDuration,
    TransmitPreamble,
    DataTransmitService,
    Backlight,
    BacklightTime,
    VoxLevel,
    VoxDelay,
    TransmitTimeout,
    BootScreen,
    AliasShowPriority,
    SendAddressAlias,
    AliasDataFormat,
    Gps,
    RadioPasswordLock,
    RadioPassword,
    ProgrammingWriteLock,
    ProgrammingWritePassword,
    ProgrammingReadLock,
    ProgrammingReadPassword,
    AprsOn,
    AprsIdType,
    AprsReportChannel,
    AprsReportInterval,
    AprsTargetId,
    Count,
};

class ParameterModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;

    std::span<const SettingGroup> groups() const override;

    // Whether `field` is one of the three password fields (the view asks for
    // the new password a second time before it hands it here).
    static bool isPassword(int field);

protected:
    std::size_t fieldCount() const override;
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeCheck(int field, bool on) override;
    ChangeResult storeNumber(int field, int value) override;
    ChangeResult storeText(int field, std::string_view text) override;

private:
    std::vector<unsigned> aprsChannels_;
};

}  // namespace dmrcps

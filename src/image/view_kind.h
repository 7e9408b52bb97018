#pragma once

// The editor windows, in the order of their templates; the number selects a
// window, its title and the upkeep that runs for it.
namespace dmrcps {

enum class ViewKind : int {
    First = 0,
    Information = 1,
    ChannelList = 2,
    ChannelEdit = 3,
    Zone = 4,
    Parameter = 5,
    Key = 6,
    Menu = 7,
    Alert = 8,
    Accessories = 9,
    Network = 10,
    Encrypt = 11,
    Contact = 12,
    RxGroupList = 13,
    QuickText = 14,
    LoneWorker = 15,
    DmrEmergency = 16,
    Emergency = 17,
    ManDown = 18,
    Scan = 19,
    TwoToneSystem = 20,
    TwoToneList = 21,
    Personality = 22,
    SignalingConfiguration = 23,
    FiveToneEncoderSequences = 24,
    FiveToneEncoderTelegrams = 25,
    Multicall = 26,
    FiveToneDecodeDefinition = 27,
    FiveToneAutoAcknowledge = 28,
    FiveToneCodeSystem = 29,
    FiveToneUserSystem = 30,
    FiveToneContactList = 31,
    FiveToneStatusList = 32,
    DtmfEncodeSystem = 33,
    PhoneList = 34,
};

inline constexpr int kViewKindCount = 35;

}  // namespace dmrcps

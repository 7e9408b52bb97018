#pragma once

#include <cstddef>

// Where every table of the image lies. Several tables start in one page and
// continue in later pages with a fixed number of records per page; the bytes
// after the last record of such a page are unused. Every other file asks
// these functions for offsets instead of computing them.
namespace dmrcps::regions {

// Feature flags: model capability bytes.
inline constexpr std::size_t kFeatureFlags = 0x0000;
inline constexpr std::size_t kFeatureFlagsSize = 0x40;

// Radio information.
inline constexpr std::size_t kModelCode = 0x1010;  // 64-byte text
inline constexpr std::size_t kModelCodeSize = 64;
inline constexpr std::size_t kSerialNumber = 0x1050;  // 16-byte text
inline constexpr std::size_t kFirmwareVersion = 0x1060;
inline constexpr std::size_t kInfoText = 0x1070;
inline constexpr std::size_t kInfoTextSize = 16;
inline constexpr std::size_t kRadioLowest = 0x1080;         // = V low
inline constexpr std::size_t kRadioHighest = 0x1084;        // = U high
inline constexpr std::size_t kCapabilityBits = 0x1090;      // 0x1090..0x1093
inline constexpr std::size_t kTreeCapabilityBits = 0x10a0;  // 0x10a0..0x10a3
inline constexpr std::size_t kInfoMarkers = 0x10b0;         // 0x10b0..0x10d1
inline constexpr std::size_t kProductionText = 0x10e0;      // 32-byte text
inline constexpr std::size_t kProductionTextSize = 32;

// Alignment data.
inline constexpr std::size_t kAlignment = 0x2000;
inline constexpr std::size_t kAlignmentSize = 0x300;

// Channels: 1024 numbered ones and two more that are not counted.
inline constexpr std::size_t kChannelCapacity = 1024;
inline constexpr std::size_t kChannelRecords = kChannelCapacity + 2;
inline constexpr std::size_t kChannelSize = 48;
inline constexpr std::size_t kChannelCount = 0x3000;  // 16-bit
std::size_t channelOffset(std::size_t i);
inline constexpr std::size_t kChannelNameSize = 11;
std::size_t channelNameOffset(std::size_t i);

// General settings, with the band fields and the save date.
inline constexpr std::size_t kGeneralSettings = 0x5000;
inline constexpr std::size_t kGeneralSettingsSize = 0x300;
inline constexpr std::size_t kBandULow = 0x5004;
inline constexpr std::size_t kBandUHigh = 0x5008;
inline constexpr std::size_t kSaveDate = 0x5010;
inline constexpr std::size_t kSaveDateSize = 12;
inline constexpr std::size_t kBandVLow = 0x5024;
inline constexpr std::size_t kBandVHigh = 0x5028;

// Key assignments: one-touch table 1 and the contact slots of both tables.
inline constexpr std::size_t kOneTouchCount = 5;
inline constexpr std::size_t kOneTouchSize = 5;
std::size_t oneTouchOffset(std::size_t i);
inline constexpr std::size_t kKeyContactSlots = 15;
std::size_t keyContactSlotOffset(std::size_t i);

// Network.
inline constexpr std::size_t kNetwork = 0x5430;
inline constexpr std::size_t kNetworkSize = 0xd0;

// GPS entries.
inline constexpr std::size_t kGpsCapacity = 16;
inline constexpr std::size_t kGpsSize = 16;
inline constexpr std::size_t kGpsCount = 0x5600;
std::size_t gpsOffset(std::size_t i);

// Scan settings.
inline constexpr std::size_t kScanSettings = 0x5700;  // 0x5700..0x5706
inline constexpr std::size_t kScanMarker = 0xbf00;

// Zones.
inline constexpr std::size_t kZoneCapacity = 250;
inline constexpr std::size_t kZoneSize = 274;
inline constexpr std::size_t kZoneCount = 0x6000;
std::size_t zoneOffset(std::size_t i);

// Contacts: counts, the presence bitmap (bit = 0: in use), two order tables.
inline constexpr std::size_t kContactCapacity = 800;
inline constexpr std::size_t kContactSize = 24;
inline constexpr std::size_t kContactCount = 0x7000;       // 16-bit
inline constexpr std::size_t kGroupContactCount = 0x7002;  // 16-bit
inline constexpr std::size_t kAllCallCount = 0x7004;
inline constexpr std::size_t kContactBitmap = 0x7010;
inline constexpr std::size_t kContactBitmapSize = 100;
inline constexpr std::size_t kContactIndexA = 0x7100;
inline constexpr std::size_t kContactIndexB = 0x7740;
std::size_t contactOffset(std::size_t k);

// RX group lists (bitmap: bit = 1 means in use).
inline constexpr std::size_t kRxGroupCapacity = 32;
inline constexpr std::size_t kRxGroupSize = 109;
inline constexpr std::size_t kRxGroupBitmap = 0x8000;
inline constexpr std::size_t kRxGroupBitmapSize = 4;
inline constexpr std::size_t kRxGroupSpare = 0x8004;  // byte, 0 in a new image
std::size_t rxGroupOffset(std::size_t i);

// Emergency systems.
inline constexpr std::size_t kDmrEmergencyCapacity = 8;
inline constexpr std::size_t kDmrEmergencySize = 20;
inline constexpr std::size_t kDmrEmergencyCount = 0x86f0;
std::size_t dmrEmergencyOffset(std::size_t i);
inline constexpr std::size_t kAnalogEmergencyCapacity = 4;
inline constexpr std::size_t kAnalogEmergencySize = 48;
std::size_t analogEmergencyOffset(std::size_t i);

// Encryption keys: the first byte of each record flags it in use.
inline constexpr std::size_t kEncryptionKeyCapacity = 16;
inline constexpr std::size_t kEncryptionKeySize = 23;
std::size_t encryptionKeyOffset(std::size_t i);

// Lone worker and man down.
inline constexpr std::size_t kLoneWorker = 0x8b00;
inline constexpr std::size_t kLoneWorkerSize = 0x10;

// 2-tone.
inline constexpr std::size_t kTwoToneSystemCapacity = 15;
inline constexpr std::size_t kTwoToneSystemSize = 65;
inline constexpr std::size_t kTwoToneSystemCount = 0x9000;
std::size_t twoToneSystemOffset(std::size_t i);
inline constexpr std::size_t kTwoToneListCapacity = 32;
inline constexpr std::size_t kTwoToneListSize = 40;
inline constexpr std::size_t kTwoToneListCount = 0x9001;
std::size_t twoToneListOffset(std::size_t i);

// Quick texts.
inline constexpr std::size_t kQuickTextCapacity = 20;
inline constexpr std::size_t kQuickTextSize = 129;
inline constexpr std::size_t kQuickTextCount = 0xa000;
std::size_t quickTextOffset(std::size_t i);

// Scan lists.
inline constexpr std::size_t kScanListCapacity = 32;
inline constexpr std::size_t kScanListSize = 57;
inline constexpr std::size_t kScanListCount = 0xb000;
std::size_t scanListOffset(std::size_t i);

// DTMF encode systems and phone list. The phone list's page holds 74
// records; a 75th would overwrite the page's block tag and the channels.
inline constexpr std::size_t kDtmfSystemCapacity = 4;
inline constexpr std::size_t kDtmfSystemSize = 80;
inline constexpr std::size_t kDtmfSystemCount = 0xe000;
std::size_t dtmfSystemOffset(std::size_t i);
inline constexpr std::size_t kPhoneListCapacity = 74;
inline constexpr std::size_t kPhoneListSize = 48;
inline constexpr std::size_t kPhoneListCount = 0xe200;
std::size_t phoneListOffset(std::size_t i);

// The contact number of each channel (0 = none).
std::size_t channelContactOffset(std::size_t i);

// 5-tone and signalling tables.
inline constexpr std::size_t kFiveTone = 0x25000;
inline constexpr std::size_t kFiveToneSize = 0x1000;
inline constexpr std::size_t kFiveToneContactCapacity = 200;
inline constexpr std::size_t kFiveToneContactSize = 44;
inline constexpr std::size_t kFiveToneContactCount = 0x26000;
std::size_t fiveToneContactOffset(std::size_t i);
inline constexpr std::size_t kFiveToneStatusCapacity = 200;
inline constexpr std::size_t kFiveToneStatusSize = 40;
inline constexpr std::size_t kFiveToneStatusCount = 0x29000;
std::size_t fiveToneStatusOffset(std::size_t i);

// The tables of the 5-tone page: their counts (one byte each), the signalling
// configuration and the address and status feature blocks.
inline constexpr std::size_t kPersonalityCount = 0x25000;
inline constexpr std::size_t kEncoderSequenceCount = 0x25001;
inline constexpr std::size_t kEncoderTelegramCount = 0x25002;
inline constexpr std::size_t kDecodeDefinitionCount = 0x25003;
inline constexpr std::size_t kAutoAcknowledgeCount = 0x25004;
inline constexpr std::size_t kCodeSystemCount = 0x25005;
inline constexpr std::size_t kUserSystemCount = 0x25006;
inline constexpr std::size_t kSignallingConfiguration = 0x25010;
inline constexpr std::size_t kSignallingConfigurationSize = 5;
inline constexpr std::size_t kEncoderSequenceCapacity = 32;
inline constexpr std::size_t kEncoderSequenceSize = 24;
std::size_t encoderSequenceOffset(std::size_t i);
inline constexpr std::size_t kEncoderTelegramCapacity = 32;
inline constexpr std::size_t kEncoderTelegramSize = 8;
std::size_t encoderTelegramOffset(std::size_t i);
inline constexpr std::size_t kAddressFeatures = 0x25430;
inline constexpr std::size_t kAddressFeaturesSize = 0x3f;
inline constexpr std::size_t kStatusFeatures = 0x2546f;
inline constexpr std::size_t kStatusFeaturesSize = 0x21;
inline constexpr std::size_t kDecodeDefinitionCapacity = 16;
inline constexpr std::size_t kDecodeDefinitionSize = 64;
std::size_t decodeDefinitionOffset(std::size_t i);
inline constexpr std::size_t kAutoAcknowledgeCapacity = 16;
inline constexpr std::size_t kAutoAcknowledgeSize = 4;
std::size_t autoAcknowledgeOffset(std::size_t i);
inline constexpr std::size_t kCodeSystemCapacity = 8;
inline constexpr std::size_t kCodeSystemSize = 4;
std::size_t codeSystemOffset(std::size_t i);
inline constexpr std::size_t kUserSystemCapacity = 2;
inline constexpr std::size_t kUserSystemSize = 36;
std::size_t userSystemOffset(std::size_t i);
inline constexpr std::size_t kPersonalityCapacity = 64;
inline constexpr std::size_t kPersonalitySize = 16;
std::size_t personalityOffset(std::size_t i);

}  // namespace dmrcps::regions

/*
 * Reads and writes the general settings page of a codeplug image, keeping every stored value
 * inside the range the radio accepts. The GeneralSettings accessors work on fields relative to the
 * page base, except the APRS fields: they are in the same field list but are stored relative to
 * the scan settings base. Setters clamp or replace out-of-range input, and some convert between
 * user units and stored units. repair() applies the rules that span fields and tables,
 * buildGeneralSettingsDefaults() fills a new image, and generalSettingsTableFields() describes
 * both parts for generic table access.
 */
#include "codeplug/general_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "codeplug/accessories.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

namespace gf = general_fields;

// Base of the main page; every gf field except the APRS ones is relative to it.
constexpr std::size_t kBase = regions::kGeneralSettings;
// The APRS fields are stored relative to the scan settings region, so their accessors pass this
// base to fieldValue/setFieldValue instead of using get/set.
constexpr std::size_t kAprsBase = regions::kScanSettings;

// Where a field of the page lies in the image.
constexpr std::size_t absolute(const Field& f) {
    return kBase + f.at;
}

// The byte three past the start of the radio ID field; setRadioId and the defaults builder clear
// it to 0 each time the ID is stored.
constexpr std::size_t kRadioIdHigh = absolute(gf::kRadioId) + 3;

// The field list handed out by generalSettingsTableFields(), in the table's field order; the APRS
// entries at the end are placed through the table's part-based offset rather than kBase.
constexpr Field kGeneralFields[] = {
    gf::kCurrentZone,
    gf::kScrambler,
    gf::kTailReversal,
    gf::kLedsDisabled,
    gf::kKeypadAutoLock,
    gf::kVoiceBeepPrompts,
    gf::kBatterySaveMode,
    gf::kBandULow,
    gf::kBandUHigh,
    gf::kSaveDate,
    gf::kCarrierSquelchLevel,
    gf::kPrivateCallMatch,
    gf::kGroupCallMatch,
    gf::kDoubleHomeChannelMode,
    gf::kDualWatchHangTime,
    gf::kKeypadAutoLockDelay,
    gf::kBandVLow,
    gf::kBandVHigh,
    gf::kRadioId,
    gf::kCallHoldTime,
    gf::kActivationWaitTime,
    gf::kActivationRetransmissions,
    gf::kRemoteMonitorDecode,
    gf::kRadioKillDecode,
    gf::kRadioCheckDecode,
    gf::kRadioActivateDecode,
    gf::kCallAlertDecode,
    gf::kRemoteMonitorDuration,
    gf::kTransmitPreamble,
    gf::kDataTransmitService,
    gf::kBacklight,
    gf::kBacklightTime,
    gf::kVoxLevel,
    gf::kVoxDelay,
    gf::kVox,
    gf::kTransmitTimeout,
    gf::kTimeoutPreAlert,
    gf::kTimeoutRekey,
    gf::kTimeoutReset,
    gf::kAlias1,
    gf::kRadioPasswordLock,
    gf::kRadioPassword,
    gf::kWriteLock,
    gf::kReadLock,
    gf::kWritePassword,
    gf::kReadPassword,
    gf::kBootScreen,
    gf::kAliasShowPriority,
    gf::kSendAddressAlias,
    gf::kAliasDataFormat,
    gf::kIdRangeEnable,
    gf::kEnterIdAtPowerOn,
    gf::kLowestId,
    gf::kHighestId,
    gf::kAlias2,
    gf::kAlias3,
    gf::kGps,
    gf::kAprs,
    gf::kAprsIdType,
    gf::kAprsReportChannel,
    gf::kAprsReportInterval,
    gf::kAprsTargetId,
};

// Upper bound in ms for the transmit preamble, stored as 8640 / 60 - 2 = 142.
constexpr unsigned kMaxPreambleMs = 8640;
constexpr unsigned kMaxAprsInterval = 240;
// Highest transmit timeout index; transmitTimeoutSeconds(97) = 10 + 5 * 97 = 495 s.
constexpr unsigned kMaxTimeoutIndex = 97;

// Wraps std::clamp, which requires lo <= hi; every caller here passes constant bounds or a
// preamble minimum of at most 420 ms, below 8640.
unsigned clampTo(unsigned v, unsigned lo, unsigned hi) {
    return std::clamp(v, lo, hi);
}

// The largest value a bit field of `width` bits holds.
unsigned widthMax(unsigned width) {
    // Example: widthMax(2) = 3, widthMax(3) = 7, widthMax(4) = 15; setters use it to cap bit-field
    // values so they cannot spill into neighbouring bits.
    return (1U << width) - 1U;
}

// Radio IDs 0 and anything above kMaxRadioId are rejected by every ID setter.
bool validId(std::uint32_t id) {
    return id >= 1 && id <= kMaxRadioId;
}

// Keeps only the low 8 bits; callers clamp first so that no value is cut.
std::uint8_t byteOf(unsigned v) {
    return static_cast<std::uint8_t>(v);
}

// Preamble minimum (stored units) by battery save mode.
unsigned preambleMinimumStored(unsigned batteryMode) {
    if (batteryMode == 2) {
        return 2;  // 240 ms
    }
    if (batteryMode == 3) {
        return 5;  // 420 ms
    }
    return 0;  // 120 ms
}

// Zero-fills the whole field first, so a shorter password leaves no trailing old digits and empty
// text leaves all zeros. Non-digits are skipped and do not use a slot; copying stops once the
// field is full. Example: "12a34" stores the bytes '1','2','3','4' followed by zeros.
void storeDigits(CodeplugImage& image, const Field& password, std::string_view text) {
    auto field = image.bytes(absolute(password), password.size);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::size_t n = 0;
    for (const char c : text) {
        if (n == field.size()) {
            break;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            field[n++] = static_cast<std::uint8_t>(c);
        }
    }
}

// The password is cleared whether the lock is turned on or off, so a password has to be set again
// after each lock change.
void setLock(CodeplugImage& image, const Field& lock, const Field& password, bool on) {
    setFieldValue(image, kBase, lock, on ? kFlagOn : 0);
    image.fill(absolute(password), password.size, 0);
}

}  // namespace

// Identity.

std::uint32_t GeneralSettings::radioId() const {
    return get(gf::kRadioId);
}

// An invalid ID returns false and changes nothing. A valid one also clears the byte at
// kRadioIdHigh and derives the radio's IP address from the ID through NetworkSettings, so the two
// stay consistent.
bool GeneralSettings::setRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    set(gf::kRadioId, id);
    image().setU8(kRadioIdHigh, 0);
    NetworkSettings(image()).setRadioIpFromId(id);
    return true;
}

std::string GeneralSettings::radioAlias1() const {
    return text(gf::kAlias1.at, gf::kAlias1.size);
}
void GeneralSettings::setRadioAlias1(std::string_view v) const {
    setText(gf::kAlias1.at, gf::kAlias1.size, v);
}
std::string GeneralSettings::radioAlias2() const {
    return text(gf::kAlias2.at, gf::kAlias2.size);
}
void GeneralSettings::setRadioAlias2(std::string_view v) const {
    setText(gf::kAlias2.at, gf::kAlias2.size, v);
}
std::string GeneralSettings::radioAlias3() const {
    return text(gf::kAlias3.at, gf::kAlias3.size);
}
void GeneralSettings::setRadioAlias3(std::string_view v) const {
    setText(gf::kAlias3.at, gf::kAlias3.size, v);
}

bool GeneralSettings::radioPasswordLock() const {
    return get(gf::kRadioPasswordLock) == kFlagOn;
}
void GeneralSettings::setRadioPasswordLock(bool on) const {
    setLock(image(), gf::kRadioPasswordLock, gf::kRadioPassword, on);
}
std::string GeneralSettings::radioPassword() const {
    return text(gf::kRadioPassword.at, gf::kRadioPassword.size);
}
void GeneralSettings::setRadioPassword(std::string_view digits) const {
    storeDigits(image(), gf::kRadioPassword, digits);
}

bool GeneralSettings::programmingWriteLock() const {
    return get(gf::kWriteLock) == kFlagOn;
}
void GeneralSettings::setProgrammingWriteLock(bool on) const {
    setLock(image(), gf::kWriteLock, gf::kWritePassword, on);
}
std::string GeneralSettings::programmingWritePassword() const {
    return text(gf::kWritePassword.at, gf::kWritePassword.size);
}
void GeneralSettings::setProgrammingWritePassword(std::string_view digits) const {
    storeDigits(image(), gf::kWritePassword, digits);
}

bool GeneralSettings::programmingReadLock() const {
    return get(gf::kReadLock) == kFlagOn;
}
void GeneralSettings::setProgrammingReadLock(bool on) const {
    setLock(image(), gf::kReadLock, gf::kReadPassword, on);
}
std::string GeneralSettings::programmingReadPassword() const {
    return text(gf::kReadPassword.at, gf::kReadPassword.size);
}
void GeneralSettings::setProgrammingReadPassword(std::string_view digits) const {
    storeDigits(image(), gf::kReadPassword, digits);
}

bool GeneralSettings::idRangeEnabled() const {
    return get(gf::kIdRangeEnable) == kFlagOn;
}
void GeneralSettings::setIdRangeEnabled(bool on) const {
    set(gf::kIdRangeEnable, on ? kFlagOn : 0);
}
bool GeneralSettings::enterIdAtPowerOn() const {
    return get(gf::kEnterIdAtPowerOn) == kFlagOn;
}
void GeneralSettings::setEnterIdAtPowerOn(bool on) const {
    set(gf::kEnterIdAtPowerOn, on ? kFlagOn : 0);
}

std::uint32_t GeneralSettings::lowestRadioId() const {
    return get(gf::kLowestId);
}
bool GeneralSettings::setLowestRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    set(gf::kLowestId, id);
    return true;
}
std::uint32_t GeneralSettings::highestRadioId() const {
    return get(gf::kHighestId);
}
bool GeneralSettings::setHighestRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    set(gf::kHighestId, id);
    return true;
}

// Radio behaviour.

unsigned GeneralSettings::currentZone() const {
    return get(gf::kCurrentZone);
}
void GeneralSettings::setCurrentZone(unsigned zone) const {
    set(gf::kCurrentZone, byteOf(zone >= 1 && zone <= regions::kZoneCapacity ? zone : 1));
}

bool GeneralSettings::scrambler() const {
    return get(gf::kScrambler) != 0;
}
void GeneralSettings::setScrambler(bool on) const {
    set(gf::kScrambler, on ? 1u : 0u);
}
unsigned GeneralSettings::tailReversal() const {
    return get(gf::kTailReversal);
}
// Capped at 3, the largest value of a 2-bit field.
void GeneralSettings::setTailReversal(unsigned index) const {
    set(gf::kTailReversal, std::min(index, widthMax(2)));
}

bool GeneralSettings::ledsDisabled() const {
    return get(gf::kLedsDisabled) != 0;
}
void GeneralSettings::setLedsDisabled(bool on) const {
    set(gf::kLedsDisabled, on ? 1u : 0u);
}
bool GeneralSettings::keypadAutoLock() const {
    return get(gf::kKeypadAutoLock) != 0;
}
void GeneralSettings::setKeypadAutoLock(bool on) const {
    set(gf::kKeypadAutoLock, on ? 1u : 0u);
}
unsigned GeneralSettings::voiceBeepPrompts() const {
    return get(gf::kVoiceBeepPrompts);
}
void GeneralSettings::setVoiceBeepPrompts(unsigned index) const {
    set(gf::kVoiceBeepPrompts, std::min(index, 1U));
}
unsigned GeneralSettings::batterySaveMode() const {
    return get(gf::kBatterySaveMode);
}
void GeneralSettings::setBatterySaveMode(unsigned index) const {
    set(gf::kBatterySaveMode, std::min(index, widthMax(3)));
}

unsigned GeneralSettings::carrierSquelchLevel() const {
    return get(gf::kCarrierSquelchLevel);
}
void GeneralSettings::setCarrierSquelchLevel(unsigned index) const {
    set(gf::kCarrierSquelchLevel, byteOf(std::min(index, 255U)));
}

bool GeneralSettings::privateCallMatch() const {
    return get(gf::kPrivateCallMatch) != 0;
}
void GeneralSettings::setPrivateCallMatch(bool on) const {
    set(gf::kPrivateCallMatch, on ? 1u : 0u);
}
bool GeneralSettings::groupCallMatch() const {
    return get(gf::kGroupCallMatch) != 0;
}
void GeneralSettings::setGroupCallMatch(bool on) const {
    set(gf::kGroupCallMatch, on ? 1u : 0u);
}
unsigned GeneralSettings::doubleHomeChannelMode() const {
    return get(gf::kDoubleHomeChannelMode);
}
void GeneralSettings::setDoubleHomeChannelMode(unsigned index) const {
    set(gf::kDoubleHomeChannelMode, std::min(index, 1U));
}

unsigned GeneralSettings::dualWatchHangTime() const {
    return get(gf::kDualWatchHangTime);
}
void GeneralSettings::setDualWatchHangTime(unsigned index) const {
    set(gf::kDualWatchHangTime, byteOf(std::min(index, 13U)));
}

unsigned GeneralSettings::keypadAutoLockDelaySeconds() const {
    // Stored as seconds minus 5, so stored 0 reads as 5 s.
    return get(gf::kKeypadAutoLockDelay) + 5U;
}
void GeneralSettings::setKeypadAutoLockDelaySeconds(unsigned seconds) const {
    set(gf::kKeypadAutoLockDelay, byteOf(clampTo(seconds, 5, 60) - 5));
}

unsigned GeneralSettings::callHoldTimeTenths() const {
    // Stored in steps of 5 tenths; the setter divides by 5 with truncation, so 7 tenths stores 1
    // and reads back as 5.
    return get(gf::kCallHoldTime) * 5U;
}
void GeneralSettings::setCallHoldTimeTenths(unsigned tenths) const {
    set(gf::kCallHoldTime, byteOf(clampTo(tenths, 0, 600) / 5));
}

unsigned GeneralSettings::activationWaitTimeMs() const {
    // Stored s means (s + 9) * 30 ms, so stored 0 reads 270 ms, although the setter never writes a
    // value below 300 ms.
    return (get(gf::kActivationWaitTime) + 9U) * 30U;
}
void GeneralSettings::setActivationWaitTimeMs(unsigned ms) const {
    set(gf::kActivationWaitTime, byteOf(clampTo(ms, 300, 4800) / 30 - 9));
}

unsigned GeneralSettings::activationRetransmissions() const {
    return get(gf::kActivationRetransmissions);
}
void GeneralSettings::setActivationRetransmissions(unsigned count) const {
    set(gf::kActivationRetransmissions, byteOf(clampTo(count, 1, 8)));
}

bool GeneralSettings::remoteMonitorDecode() const {
    return get(gf::kRemoteMonitorDecode) != 0;
}
void GeneralSettings::setRemoteMonitorDecode(bool on) const {
    set(gf::kRemoteMonitorDecode, on ? 1u : 0u);
}
bool GeneralSettings::radioKillDecode() const {
    return get(gf::kRadioKillDecode) != 0;
}
void GeneralSettings::setRadioKillDecode(bool on) const {
    set(gf::kRadioKillDecode, on ? 1u : 0u);
}
bool GeneralSettings::radioCheckDecode() const {
    return get(gf::kRadioCheckDecode) != 0;
}
void GeneralSettings::setRadioCheckDecode(bool on) const {
    set(gf::kRadioCheckDecode, on ? 1u : 0u);
}
bool GeneralSettings::radioActivateDecode() const {
    return get(gf::kRadioActivateDecode) != 0;
}
void GeneralSettings::setRadioActivateDecode(bool on) const {
    set(gf::kRadioActivateDecode, on ? 1u : 0u);
}
bool GeneralSettings::callAlertDecode() const {
    return get(gf::kCallAlertDecode) != 0;
}
void GeneralSettings::setCallAlertDecode(bool on) const {
    set(gf::kCallAlertDecode, on ? 1u : 0u);
}

unsigned GeneralSettings::remoteMonitorDuration() const {
    return get(gf::kRemoteMonitorDuration);
}
void GeneralSettings::setRemoteMonitorDuration(unsigned index) const {
    set(gf::kRemoteMonitorDuration, byteOf(std::min(index, 11U)));
}

unsigned GeneralSettings::transmitPreambleMs() const {
    return (get(gf::kTransmitPreamble) + 2U) * 60U;
}
void GeneralSettings::setTransmitPreambleMs(unsigned ms) const {
    set(gf::kTransmitPreamble,
        byteOf(clampTo(ms, transmitPreambleMinimumMs(), kMaxPreambleMs) / 60 - 2));
}
unsigned GeneralSettings::transmitPreambleMinimumMs() const {
    // Converts the stored minimum into ms: 120, 240 or 420 ms.
    return (preambleMinimumStored(batterySaveMode()) + 2U) * 60U;
}

unsigned GeneralSettings::dataTransmitService() const {
    return get(gf::kDataTransmitService);
}
void GeneralSettings::setDataTransmitService(unsigned index) const {
    set(gf::kDataTransmitService, byteOf(std::min(index, 255U)));
}

unsigned GeneralSettings::backlight() const {
    return get(gf::kBacklight);
}
void GeneralSettings::setBacklight(unsigned index) const {
    set(gf::kBacklight, byteOf(index <= 2 ? index : 2));
}
unsigned GeneralSettings::backlightTimeSeconds() const {
    return get(gf::kBacklightTime);
}
void GeneralSettings::setBacklightTimeSeconds(unsigned seconds) const {
    set(gf::kBacklightTime, byteOf(seconds >= 3 && seconds <= 60 ? seconds : 5));
}

unsigned GeneralSettings::voxLevel() const {
    return get(gf::kVoxLevel);
}
void GeneralSettings::setVoxLevel(unsigned index) const {
    set(gf::kVoxLevel, byteOf(std::min(index, 8U)));
}
unsigned GeneralSettings::voxDelayTenths() const {
    return get(gf::kVoxDelay);
}
void GeneralSettings::setVoxDelayTenths(unsigned tenths) const {
    set(gf::kVoxDelay, byteOf(clampTo(tenths, 3, 50)));
}
bool GeneralSettings::vox() const {
    return get(gf::kVox) != 0;
}
void GeneralSettings::setVox(bool on) const {
    set(gf::kVox, on ? 1u : 0u);
}

unsigned GeneralSettings::transmitTimeout() const {
    return get(gf::kTransmitTimeout);
}
// Stores the index; transmitTimeoutSeconds() turns it into seconds.
void GeneralSettings::setTransmitTimeout(unsigned index) const {
    set(gf::kTransmitTimeout, byteOf(std::min(index, kMaxTimeoutIndex)));
}
unsigned GeneralSettings::timeoutPreAlertSeconds() const {
    return get(gf::kTimeoutPreAlert);
}
void GeneralSettings::setTimeoutPreAlertSeconds(unsigned seconds) const {
    set(gf::kTimeoutPreAlert, byteOf(std::min(seconds, 10U)));
}
unsigned GeneralSettings::timeoutRekeySeconds() const {
    return get(gf::kTimeoutRekey);
}
void GeneralSettings::setTimeoutRekeySeconds(unsigned seconds) const {
    set(gf::kTimeoutRekey, byteOf(std::min(seconds, 60U)));
}
unsigned GeneralSettings::timeoutResetSeconds() const {
    return get(gf::kTimeoutReset);
}
void GeneralSettings::setTimeoutResetSeconds(unsigned seconds) const {
    set(gf::kTimeoutReset, byteOf(std::min(seconds, 255U)));
}

unsigned GeneralSettings::bootScreen() const {
    return get(gf::kBootScreen);
}
void GeneralSettings::setBootScreen(unsigned index) const {
    set(gf::kBootScreen, index <= 1 ? index : 1);
}
unsigned GeneralSettings::aliasShowPriority() const {
    return get(gf::kAliasShowPriority);
}
void GeneralSettings::setAliasShowPriority(unsigned index) const {
    set(gf::kAliasShowPriority, std::min(index, 1U));
}
bool GeneralSettings::sendAddressAlias() const {
    return get(gf::kSendAddressAlias) != 0;
}
void GeneralSettings::setSendAddressAlias(bool on) const {
    set(gf::kSendAddressAlias, on ? 1u : 0u);
}
unsigned GeneralSettings::aliasDataFormat() const {
    return get(gf::kAliasDataFormat);
}
void GeneralSettings::setAliasDataFormat(unsigned index) const {
    set(gf::kAliasDataFormat, std::min(index, widthMax(4)));
}

bool GeneralSettings::gps() const {
    return get(gf::kGps) != 0;
}
void GeneralSettings::setGps(bool on) const {
    set(gf::kGps, on ? 1u : 0u);
}

// APRS.

bool GeneralSettings::aprsOn() const {
    return fieldValue(image(), kAprsBase, gf::kAprs) != 0;
}
void GeneralSettings::setAprsOn(bool on) const {
    setFieldValue(image(), kAprsBase, gf::kAprs, on ? 1u : 0u);
}
unsigned GeneralSettings::aprsIdType() const {
    return fieldValue(image(), kAprsBase, gf::kAprsIdType);
}
void GeneralSettings::setAprsIdType(unsigned index) const {
    setFieldValue(image(), kAprsBase, gf::kAprsIdType, std::min(index, 1U));
}
unsigned GeneralSettings::aprsReportChannel() const {
    return fieldValue(image(), kAprsBase, gf::kAprsReportChannel);
}
void GeneralSettings::setAprsReportChannel(unsigned channel) const {
    // Channel 0 means none. Only numbers beyond kChannelCapacity are replaced with 0 here; whether
    // the channel exists and is digital is checked in repair().
    setFieldValue(image(), kAprsBase, gf::kAprsReportChannel,
                  channel <= regions::kChannelCapacity ? channel : 0);
}
unsigned GeneralSettings::aprsReportInterval() const {
    return fieldValue(image(), kAprsBase, gf::kAprsReportInterval);
}
void GeneralSettings::setAprsReportInterval(unsigned index) const {
    // Capped at index 240.
    setFieldValue(image(), kAprsBase, gf::kAprsReportInterval, std::min(index, kMaxAprsInterval));
}
std::uint32_t GeneralSettings::aprsTargetId() const {
    return fieldValue(image(), kAprsBase, gf::kAprsTargetId);
}
bool GeneralSettings::setAprsTargetId(std::uint32_t id) const {
    // Uses the same 1..kMaxRadioId rule as the radio ID; an invalid ID returns false and leaves
    // the stored one.
    if (!validId(id)) {
        return false;
    }
    setFieldValue(image(), kAprsBase, gf::kAprsTargetId, id);
    return true;
}

// Rules that the individual setters cannot enforce on an image loaded from elsewhere: the preamble
// must meet the current battery mode's minimum, the backlight must be at most 2, the current zone
// must be one of the zones in use, and the APRS report channel must be an existing digital channel
// or 0.
void GeneralSettings::repair() const {
    const unsigned minimum = preambleMinimumStored(batterySaveMode());
    if (get(gf::kTransmitPreamble) < minimum) {
        set(gf::kTransmitPreamble, byteOf(minimum));
    }
    if (get(gf::kBacklight) > 2) {
        set(gf::kBacklight, 2);
    }
    // repairCountU8 gives the zone count limited to kZoneCapacity; a current zone of 0 or beyond
    // that count is reset to 1.
    const unsigned zones = repairCountU8(image(), regions::kZoneCount, regions::kZoneCapacity);
    const unsigned zone = get(gf::kCurrentZone);
    if (zone == 0 || zone > regions::kZoneCapacity || zone > zones) {
        set(gf::kCurrentZone, 1);
    }
    const unsigned channel = aprsReportChannel();
    if (channel != 0 && !isExistingDigitalChannel(image(), channel)) {
        setAprsReportChannel(0);
    }
}

// Index 0 gives 0 s; index i of 1 or more gives 10 + 5 * i, so index 1 is 15 s and each step adds
// 5 s.
unsigned transmitTimeoutSeconds(unsigned index) {
    return index == 0 ? 0 : 10 + 5 * index;
}

// number is 1-based and must lie within the channel count, as repaired by repairCountU16; 0 or a
// number beyond the count is never an existing channel.
bool isExistingDigitalChannel(CodeplugImage& image, unsigned number) {
    constexpr std::size_t kChannelFlags = 8;  // channel type in bits 7..6
    constexpr unsigned kDigital = 1;
    const unsigned count = repairCountU16(image, regions::kChannelCount, regions::kChannelCapacity);
    if (number == 0 || number > count) {
        return false;
    }
    // Reads the 2-bit channel type from bits 7..6 of byte 8 of the 0-based record number - 1; type
    // 1 is digital.
    return image.bits(regions::channelOffset(number - 1) + kChannelFlags, 6, 2) == kDigital;
}

// Writes fixed bytes at absolute image offsets, the four band limits from limits and the creation
// date, then radio ID 1. It clears the aliases, passwords and lock flags, and writes the ID range
// block and GPS on. The lang argument is not used.
void buildGeneralSettingsDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                                  LangReader& /*lang*/, std::chrono::year_month_day created) {
    // Writes the listed bytes one after another, starting at offset.
    const auto set = [&image](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) {
            image.setU8(offset++, b);
        }
    };
    // Stores a frequency in codec::kFreqWidth bytes at offset through the codec's own encoding.
    const auto freq = [&image](std::size_t offset, std::int32_t f) {
        codec::freqStore(f, image.bytes(offset, codec::kFreqWidth));
    };

    image.setU8(0x5000, 1);
    image.setBit(0x5002, 0, true);
    image.setBit(0x5002, 2, true);
    image.setBit(0x5002, 3, false);
    image.setU8(0x5003, 0);
    freq(regions::kBandULow, limits.uLow);
    freq(regions::kBandUHigh, limits.uHigh);
    freq(regions::kBandVLow, limits.vLow);
    freq(regions::kBandVHigh, limits.vHigh);
    image.setU8(0x500c, 1);
    image.setBit(0x500d, 4, true);
    image.setBit(0x500d, 0, false);
    image.setBit(0x500d, 1, false);
    image.setU8(0x500e, 5);

    // Formats the creation date as YYYY-MM-DD; the 40-byte buffer is far larger than the ten
    // characters plus terminator that snprintf writes.
    char date[40];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(created.year()),
                  static_cast<unsigned>(created.month()), static_cast<unsigned>(created.day()));
    // The date field is zeroed first so that bytes after the shorter text are 0.
    image.fill(regions::kSaveDate, regions::kSaveDateSize, 0);
    codec::textStore(date, image.bytes(regions::kSaveDate, regions::kSaveDateSize));

    set(0x5020, {0x37, 0x08});
    // Radio ID 1 is the smallest value validId accepts; the high byte beside it is cleared as
    // setRadioId would do.
    setFieldValue(image, kBase, gf::kRadioId, 1);
    image.setU8(kRadioIdHigh, 0);
    image.setU8(0x5039, 8);
    set(0x503c, {3, 2});
    set(0x5040, {0x25, 0x28, 1, 8, 0});
    image.setBit(0x5052, 7, true);
    image.setBit(0x5053, 7, false);
    set(0x5054, {0, 1, 2, 0x5f});
    set(0x5070, {1, 5, 1, 0x1e});
    image.setBit(0x5074, 0, false);
    set(0x5075, {0x0c, 0, 0, 0});
    image.setBit(0x5080, 0, false);
    // Sets only the low 7 bits of each of these 16 bytes to 0x7f and leaves bit 7 as it was.
    for (std::size_t offset = 0x5100; offset <= 0x510f; ++offset) {
        image.setBits(offset, 0, 7, 0x7f);
    }
    image.setU8(0x5110, 4);
    image.setU8(0x5149, 0);
    image.setBit(0x5160, 0, false);
    set(0x5150,
        {0x05, 0x06, 0x07, 0x00, 0x0c, 0x00, 0x04, 0x0c, 0x00, 0x09, 0x00, 0x17, 0x00, 0x07});

    // Goes through the setters so the texts and passwords are written with their normal rules; for
    // the passwords, storeDigits leaves all zeros.
    const GeneralSettings settings(image);
    settings.setRadioAlias1("");
    settings.setRadioPassword("");
    settings.setProgrammingWritePassword("");
    settings.setProgrammingReadPassword("");
    settings.setRadioAlias2("");
    settings.setRadioAlias3("");
    set(absolute(gf::kRadioPasswordLock), {0});
    set(absolute(gf::kWriteLock), {0, 0});

    image.setU8(absolute(gf::kAliasDataFormat), 0x01);
    set(absolute(gf::kIdRangeEnable), {0x00, 0x00, 0x01, 0x00, 0x00, 0xdf, 0xfc, 0xff});
    setFieldValue(image, kBase, gf::kGps, 1);
}

const TableFields& generalSettingsTableFields() {
    // Built once on first call. The offset ignores the record index and picks the base by field
    // part: the APRS part is relative to kAprsBase with 7 bytes, and everything else is relative
    // to kBase with the general settings size.
    static const TableFields table{
        .name = "general_settings",
        .recordWord = "general settings",
        .offset = [](std::size_t,
                     std::uint8_t part) { return part == gf::kAprsPart ? kAprsBase : kBase; },
        .fields = kGeneralFields,
        .partSizes = {regions::kGeneralSettingsSize, 7},
    };
    return table;
}

}  // namespace dmrcps

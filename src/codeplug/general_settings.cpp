#include "codeplug/general_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "codeplug/accessories.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

constexpr std::size_t kCurrentZone = 0x5000;
constexpr std::size_t kFlags5002 = 0x5002;
constexpr std::size_t kFlags5003 = 0x5003;
constexpr std::size_t kCarrierSquelch = 0x500c;
constexpr std::size_t kCallMatch = 0x500d;
constexpr std::size_t kDualWatchHang = 0x500e;
constexpr std::size_t kAutoLockDelay = 0x5020;
constexpr std::size_t kRadioId = 0x5030;
constexpr std::size_t kRadioIdHigh = 0x5033;
constexpr std::size_t kCallHold = 0x5039;
constexpr std::size_t kActivationWait = 0x503c;
constexpr std::size_t kActivationRetries = 0x503d;
constexpr std::size_t kDecodeFlags = 0x5041;
constexpr std::size_t kRemoteMonitorDuration = 0x5042;
constexpr std::size_t kPreamble = 0x5043;
constexpr std::size_t kDataService = 0x5044;
constexpr std::size_t kBacklight = 0x5070;
constexpr std::size_t kBacklightTime = 0x5071;
constexpr std::size_t kVoxLevel = 0x5072;
constexpr std::size_t kVoxDelay = 0x5073;
constexpr std::size_t kVox = 0x5074;
constexpr std::size_t kTimeout = 0x5075;
constexpr std::size_t kTimeoutPreAlert = 0x5076;
constexpr std::size_t kTimeoutRekey = 0x5077;
constexpr std::size_t kTimeoutReset = 0x5078;
constexpr std::size_t kAlias1 = 0x5180;
constexpr std::size_t kRadioPasswordLock = 0x5190;
constexpr std::size_t kRadioPassword = 0x5191;
constexpr std::size_t kWriteLock = 0x5199;
constexpr std::size_t kReadLock = 0x519a;
constexpr std::size_t kWritePassword = 0x519b;
constexpr std::size_t kReadPassword = 0x51a3;
constexpr std::size_t kAliasFlags = 0x51ab;
constexpr std::size_t kIdRangeEnable = 0x51b0;
constexpr std::size_t kEnterIdAtPowerOn = 0x51b1;
constexpr std::size_t kLowestId = 0x51b2;
constexpr std::size_t kHighestId = 0x51b5;
constexpr std::size_t kAlias2 = 0x51c0;
constexpr std::size_t kAlias3 = 0x51d0;
constexpr std::size_t kGps = 0x5200;
constexpr std::size_t kAprsFlags = regions::kScanSettings;  // 0x5700
constexpr std::size_t kAprsChannel = 0x5701;
constexpr std::size_t kAprsInterval = 0x5703;
constexpr std::size_t kAprsTarget = 0x5704;

constexpr unsigned kMaxPreambleMs = 8640;
constexpr unsigned kMaxAprsInterval = 240;
constexpr unsigned kMaxTimeoutIndex = 97;

unsigned clampTo(unsigned v, unsigned lo, unsigned hi) {
    return std::clamp(v, lo, hi);
}

// The largest value a bit field of `width` bits holds.
unsigned widthMax(unsigned width) {
    return (1U << width) - 1U;
}

bool validId(std::uint32_t id) {
    return id >= 1 && id <= kMaxRadioId;
}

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

void storeDigits(CodeplugImage& image, std::size_t offset, std::string_view text) {
    auto field = image.bytes(offset, kPasswordSize);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::size_t n = 0;
    for (const char c : text) {
        if (n == kPasswordSize) {
            break;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            field[n++] = static_cast<std::uint8_t>(c);
        }
    }
}

void setLock(CodeplugImage& image, std::size_t flag, std::size_t password, bool on) {
    image.setU8(flag, on ? kFlagOn : 0);
    image.fill(password, kPasswordSize, 0);
}

}  // namespace

// Identity.

std::uint32_t GeneralSettings::radioId() const {
    return u24(kRadioId);
}

bool GeneralSettings::setRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    setU24(kRadioId, id);
    setU8(kRadioIdHigh, 0);
    NetworkSettings(image()).setRadioIpFromId(id);
    return true;
}

std::string GeneralSettings::radioAlias1() const {
    return text(kAlias1, kAliasSize);
}
void GeneralSettings::setRadioAlias1(std::string_view v) const {
    setText(kAlias1, kAliasSize, v);
}
std::string GeneralSettings::radioAlias2() const {
    return text(kAlias2, kAliasSize);
}
void GeneralSettings::setRadioAlias2(std::string_view v) const {
    setText(kAlias2, kAliasSize, v);
}
std::string GeneralSettings::radioAlias3() const {
    return text(kAlias3, kAliasSize);
}
void GeneralSettings::setRadioAlias3(std::string_view v) const {
    setText(kAlias3, kAliasSize, v);
}

bool GeneralSettings::radioPasswordLock() const {
    return u8(kRadioPasswordLock) == kFlagOn;
}
void GeneralSettings::setRadioPasswordLock(bool on) const {
    setLock(image(), kRadioPasswordLock, kRadioPassword, on);
}
std::string GeneralSettings::radioPassword() const {
    return text(kRadioPassword, kPasswordSize);
}
void GeneralSettings::setRadioPassword(std::string_view digits) const {
    storeDigits(image(), kRadioPassword, digits);
}

bool GeneralSettings::programmingWriteLock() const {
    return u8(kWriteLock) == kFlagOn;
}
void GeneralSettings::setProgrammingWriteLock(bool on) const {
    setLock(image(), kWriteLock, kWritePassword, on);
}
std::string GeneralSettings::programmingWritePassword() const {
    return text(kWritePassword, kPasswordSize);
}
void GeneralSettings::setProgrammingWritePassword(std::string_view digits) const {
    storeDigits(image(), kWritePassword, digits);
}

bool GeneralSettings::programmingReadLock() const {
    return u8(kReadLock) == kFlagOn;
}
void GeneralSettings::setProgrammingReadLock(bool on) const {
    setLock(image(), kReadLock, kReadPassword, on);
}
std::string GeneralSettings::programmingReadPassword() const {
    return text(kReadPassword, kPasswordSize);
}
void GeneralSettings::setProgrammingReadPassword(std::string_view digits) const {
    storeDigits(image(), kReadPassword, digits);
}

bool GeneralSettings::idRangeEnabled() const {
    return u8(kIdRangeEnable) == kFlagOn;
}
void GeneralSettings::setIdRangeEnabled(bool on) const {
    setU8(kIdRangeEnable, on ? kFlagOn : 0);
}
bool GeneralSettings::enterIdAtPowerOn() const {
    return u8(kEnterIdAtPowerOn) == kFlagOn;
}
void GeneralSettings::setEnterIdAtPowerOn(bool on) const {
    setU8(kEnterIdAtPowerOn, on ? kFlagOn : 0);
}

std::uint32_t GeneralSettings::lowestRadioId() const {
    return u24(kLowestId);
}
bool GeneralSettings::setLowestRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    setU24(kLowestId, id);
    return true;
}
std::uint32_t GeneralSettings::highestRadioId() const {
    return u24(kHighestId);
}
bool GeneralSettings::setHighestRadioId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    setU24(kHighestId, id);
    return true;
}

// Radio behaviour.

unsigned GeneralSettings::currentZone() const {
    return u8(kCurrentZone);
}
void GeneralSettings::setCurrentZone(unsigned zone) const {
    setU8(kCurrentZone, byteOf(zone >= 1 && zone <= regions::kZoneCapacity ? zone : 1));
}

bool GeneralSettings::scrambler() const {
    return bit(kFlags5002, 0);
}
void GeneralSettings::setScrambler(bool on) const {
    setBit(kFlags5002, 0, on);
}
unsigned GeneralSettings::tailReversal() const {
    return bits(kFlags5002, 2, 2);
}
void GeneralSettings::setTailReversal(unsigned index) const {
    setBits(kFlags5002, 2, 2, std::min(index, widthMax(2)));
}

bool GeneralSettings::ledsDisabled() const {
    return bit(kFlags5003, 0);
}
void GeneralSettings::setLedsDisabled(bool on) const {
    setBit(kFlags5003, 0, on);
}
bool GeneralSettings::keypadAutoLock() const {
    return bit(kFlags5003, 1);
}
void GeneralSettings::setKeypadAutoLock(bool on) const {
    setBit(kFlags5003, 1, on);
}
unsigned GeneralSettings::voiceBeepPrompts() const {
    return bits(kFlags5003, 2, 1);
}
void GeneralSettings::setVoiceBeepPrompts(unsigned index) const {
    setBits(kFlags5003, 2, 1, std::min(index, 1U));
}
unsigned GeneralSettings::batterySaveMode() const {
    return bits(kFlags5003, 5, 3);
}
void GeneralSettings::setBatterySaveMode(unsigned index) const {
    setBits(kFlags5003, 5, 3, std::min(index, widthMax(3)));
}

unsigned GeneralSettings::carrierSquelchLevel() const {
    return u8(kCarrierSquelch);
}
void GeneralSettings::setCarrierSquelchLevel(unsigned index) const {
    setU8(kCarrierSquelch, byteOf(std::min(index, 255U)));
}

bool GeneralSettings::privateCallMatch() const {
    return bit(kCallMatch, 0);
}
void GeneralSettings::setPrivateCallMatch(bool on) const {
    setBit(kCallMatch, 0, on);
}
bool GeneralSettings::groupCallMatch() const {
    return bit(kCallMatch, 1);
}
void GeneralSettings::setGroupCallMatch(bool on) const {
    setBit(kCallMatch, 1, on);
}
unsigned GeneralSettings::doubleHomeChannelMode() const {
    return bits(kCallMatch, 4, 1);
}
void GeneralSettings::setDoubleHomeChannelMode(unsigned index) const {
    setBits(kCallMatch, 4, 1, std::min(index, 1U));
}

unsigned GeneralSettings::dualWatchHangTime() const {
    return u8(kDualWatchHang);
}
void GeneralSettings::setDualWatchHangTime(unsigned index) const {
    setU8(kDualWatchHang, byteOf(std::min(index, 13U)));
}

unsigned GeneralSettings::keypadAutoLockDelaySeconds() const {
    return u8(kAutoLockDelay) + 5U;
}
void GeneralSettings::setKeypadAutoLockDelaySeconds(unsigned seconds) const {
    setU8(kAutoLockDelay, byteOf(clampTo(seconds, 5, 60) - 5));
}

unsigned GeneralSettings::callHoldTimeTenths() const {
    return u8(kCallHold) * 5U;
}
void GeneralSettings::setCallHoldTimeTenths(unsigned tenths) const {
    setU8(kCallHold, byteOf(clampTo(tenths, 0, 600) / 5));
}

unsigned GeneralSettings::activationWaitTimeMs() const {
    return (u8(kActivationWait) + 9U) * 30U;
}
void GeneralSettings::setActivationWaitTimeMs(unsigned ms) const {
    setU8(kActivationWait, byteOf(clampTo(ms, 300, 4800) / 30 - 9));
}

unsigned GeneralSettings::activationRetransmissions() const {
    return u8(kActivationRetries);
}
void GeneralSettings::setActivationRetransmissions(unsigned count) const {
    setU8(kActivationRetries, byteOf(clampTo(count, 1, 8)));
}

bool GeneralSettings::remoteMonitorDecode() const {
    return bit(kDecodeFlags, 7);
}
void GeneralSettings::setRemoteMonitorDecode(bool on) const {
    setBit(kDecodeFlags, 7, on);
}
bool GeneralSettings::radioKillDecode() const {
    return bit(kDecodeFlags, 6);
}
void GeneralSettings::setRadioKillDecode(bool on) const {
    setBit(kDecodeFlags, 6, on);
}
bool GeneralSettings::radioCheckDecode() const {
    return bit(kDecodeFlags, 5);
}
void GeneralSettings::setRadioCheckDecode(bool on) const {
    setBit(kDecodeFlags, 5, on);
}
bool GeneralSettings::radioActivateDecode() const {
    return bit(kDecodeFlags, 4);
}
void GeneralSettings::setRadioActivateDecode(bool on) const {
    setBit(kDecodeFlags, 4, on);
}
bool GeneralSettings::callAlertDecode() const {
    return bit(kDecodeFlags, 3);
}
void GeneralSettings::setCallAlertDecode(bool on) const {
    setBit(kDecodeFlags, 3, on);
}

unsigned GeneralSettings::remoteMonitorDuration() const {
    return u8(kRemoteMonitorDuration);
}
void GeneralSettings::setRemoteMonitorDuration(unsigned index) const {
    setU8(kRemoteMonitorDuration, byteOf(std::min(index, 11U)));
}

unsigned GeneralSettings::transmitPreambleMs() const {
    return (u8(kPreamble) + 2U) * 60U;
}
void GeneralSettings::setTransmitPreambleMs(unsigned ms) const {
    setU8(kPreamble, byteOf(clampTo(ms, transmitPreambleMinimumMs(), kMaxPreambleMs) / 60 - 2));
}
unsigned GeneralSettings::transmitPreambleMinimumMs() const {
    return (preambleMinimumStored(batterySaveMode()) + 2U) * 60U;
}

unsigned GeneralSettings::dataTransmitService() const {
    return u8(kDataService);
}
void GeneralSettings::setDataTransmitService(unsigned index) const {
    setU8(kDataService, byteOf(std::min(index, 255U)));
}

unsigned GeneralSettings::backlight() const {
    return u8(kBacklight);
}
void GeneralSettings::setBacklight(unsigned index) const {
    setU8(kBacklight, byteOf(index <= 2 ? index : 2));
}
unsigned GeneralSettings::backlightTimeSeconds() const {
    return u8(kBacklightTime);
}
void GeneralSettings::setBacklightTimeSeconds(unsigned seconds) const {
    setU8(kBacklightTime, byteOf(seconds >= 3 && seconds <= 60 ? seconds : 5));
}

unsigned GeneralSettings::voxLevel() const {
    return u8(kVoxLevel);
}
void GeneralSettings::setVoxLevel(unsigned index) const {
    setU8(kVoxLevel, byteOf(std::min(index, 8U)));
}
unsigned GeneralSettings::voxDelayTenths() const {
    return u8(kVoxDelay);
}
void GeneralSettings::setVoxDelayTenths(unsigned tenths) const {
    setU8(kVoxDelay, byteOf(clampTo(tenths, 3, 50)));
}
bool GeneralSettings::vox() const {
    return bit(kVox, 0);
}
void GeneralSettings::setVox(bool on) const {
    setBit(kVox, 0, on);
}

unsigned GeneralSettings::transmitTimeout() const {
    return u8(kTimeout);
}
void GeneralSettings::setTransmitTimeout(unsigned index) const {
    setU8(kTimeout, byteOf(std::min(index, kMaxTimeoutIndex)));
}
unsigned GeneralSettings::timeoutPreAlertSeconds() const {
    return u8(kTimeoutPreAlert);
}
void GeneralSettings::setTimeoutPreAlertSeconds(unsigned seconds) const {
    setU8(kTimeoutPreAlert, byteOf(std::min(seconds, 10U)));
}
unsigned GeneralSettings::timeoutRekeySeconds() const {
    return u8(kTimeoutRekey);
}
void GeneralSettings::setTimeoutRekeySeconds(unsigned seconds) const {
    setU8(kTimeoutRekey, byteOf(std::min(seconds, 60U)));
}
unsigned GeneralSettings::timeoutResetSeconds() const {
    return u8(kTimeoutReset);
}
void GeneralSettings::setTimeoutResetSeconds(unsigned seconds) const {
    setU8(kTimeoutReset, byteOf(std::min(seconds, 255U)));
}

unsigned GeneralSettings::bootScreen() const {
    return bits(kAliasFlags, 0, 2);
}
void GeneralSettings::setBootScreen(unsigned index) const {
    setBits(kAliasFlags, 0, 2, index <= 1 ? index : 1);
}
unsigned GeneralSettings::aliasShowPriority() const {
    return bits(kAliasFlags, 2, 1);
}
void GeneralSettings::setAliasShowPriority(unsigned index) const {
    setBits(kAliasFlags, 2, 1, std::min(index, 1U));
}
bool GeneralSettings::sendAddressAlias() const {
    return bit(kAliasFlags, 3);
}
void GeneralSettings::setSendAddressAlias(bool on) const {
    setBit(kAliasFlags, 3, on);
}
unsigned GeneralSettings::aliasDataFormat() const {
    return bits(kAliasFlags, 4, 4);
}
void GeneralSettings::setAliasDataFormat(unsigned index) const {
    setBits(kAliasFlags, 4, 4, std::min(index, widthMax(4)));
}

bool GeneralSettings::gps() const {
    return bit(kGps, 0);
}
void GeneralSettings::setGps(bool on) const {
    setBit(kGps, 0, on);
}

// APRS.

bool GeneralSettings::aprsOn() const {
    return bit(kAprsFlags, 0);
}
void GeneralSettings::setAprsOn(bool on) const {
    setBit(kAprsFlags, 0, on);
}
unsigned GeneralSettings::aprsIdType() const {
    return bits(kAprsFlags, 1, 1);
}
void GeneralSettings::setAprsIdType(unsigned index) const {
    setBits(kAprsFlags, 1, 1, std::min(index, 1U));
}
unsigned GeneralSettings::aprsReportChannel() const {
    return u16(kAprsChannel);
}
void GeneralSettings::setAprsReportChannel(unsigned channel) const {
    setU16(kAprsChannel,
           static_cast<std::uint16_t>(channel <= regions::kChannelCapacity ? channel : 0));
}
unsigned GeneralSettings::aprsReportInterval() const {
    return u8(kAprsInterval);
}
void GeneralSettings::setAprsReportInterval(unsigned index) const {
    setU8(kAprsInterval, byteOf(std::min(index, kMaxAprsInterval)));
}
std::uint32_t GeneralSettings::aprsTargetId() const {
    return u24(kAprsTarget);
}
bool GeneralSettings::setAprsTargetId(std::uint32_t id) const {
    if (!validId(id)) {
        return false;
    }
    setU24(kAprsTarget, id);
    return true;
}

void GeneralSettings::repair() const {
    const unsigned minimum = preambleMinimumStored(batterySaveMode());
    if (u8(kPreamble) < minimum) {
        setU8(kPreamble, byteOf(minimum));
    }
    if (u8(kBacklight) > 2) {
        setU8(kBacklight, 2);
    }
    const unsigned zones = repairCountU8(image(), regions::kZoneCount, regions::kZoneCapacity);
    const unsigned zone = u8(kCurrentZone);
    if (zone == 0 || zone > regions::kZoneCapacity || zone > zones) {
        setU8(kCurrentZone, 1);
    }
    const unsigned channel = u16(kAprsChannel);
    if (channel != 0 && !isExistingDigitalChannel(image(), channel)) {
        setU16(kAprsChannel, 0);
    }
}

unsigned transmitTimeoutSeconds(unsigned index) {
    return index == 0 ? 0 : 10 + 5 * index;
}

bool isExistingDigitalChannel(CodeplugImage& image, unsigned number) {
    constexpr std::size_t kChannelFlags = 8;  // channel type in bits 7..6
    constexpr unsigned kDigital = 1;
    const unsigned count = repairCountU16(image, regions::kChannelCount, regions::kChannelCapacity);
    if (number == 0 || number > count) {
        return false;
    }
    return image.bits(regions::channelOffset(number - 1) + kChannelFlags, 6, 2) == kDigital;
}

void buildGeneralSettingsDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                                  LangReader& /*lang*/, std::chrono::year_month_day created) {
    const auto set = [&image](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) {
            image.setU8(offset++, b);
        }
    };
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

    char date[40];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(created.year()),
                  static_cast<unsigned>(created.month()), static_cast<unsigned>(created.day()));
    image.fill(regions::kSaveDate, regions::kSaveDateSize, 0);
    codec::textStore(date, image.bytes(regions::kSaveDate, regions::kSaveDateSize));

    set(0x5020, {0x37, 0x08});
    image.setU24le(kRadioId, 1);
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
    for (std::size_t offset = 0x5100; offset <= 0x510f; ++offset) {
        image.setBits(offset, 0, 7, 0x7f);
    }
    image.setU8(0x5110, 4);
    image.setU8(0x5149, 0);
    image.setBit(0x5160, 0, false);
    set(0x5150,
        {0x05, 0x06, 0x07, 0x00, 0x0c, 0x00, 0x04, 0x0c, 0x00, 0x09, 0x00, 0x17, 0x00, 0x07});

    const GeneralSettings settings(image);
    settings.setRadioAlias1("");
    settings.setRadioPassword("");
    settings.setProgrammingWritePassword("");
    settings.setProgrammingReadPassword("");
    settings.setRadioAlias2("");
    settings.setRadioAlias3("");
    set(kRadioPasswordLock, {0});
    set(kWriteLock, {0, 0});

    image.setU8(kAliasFlags, 0x01);
    set(kIdRangeEnable, {0x00, 0x00, 0x01, 0x00, 0x00, 0xdf, 0xfc, 0xff});
    image.setBit(kGps, 0, true);
}

}  // namespace dmrcps

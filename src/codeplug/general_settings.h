#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "resources/lang_reader.h"

// The radio-wide settings that belong to no channel or list: identity,
// aliases and passwords, battery, backlight, VOX, time-out, remote decode
// permissions, the current zone and APRS reporting. Most live in the page at
// 0x5000; the APRS fields share the scan settings bytes at 0x5700.
namespace dmrcps {

// Radio IDs (own ID, ID range, report targets) lie in 1..kMaxRadioId.
inline constexpr std::uint32_t kMaxRadioId = 16776415;

// A lock or flag byte is on only when it holds this value.
inline constexpr std::uint8_t kFlagOn = 0xa5;

inline constexpr std::size_t kAliasSize = 16;
inline constexpr std::size_t kPasswordSize = 8;

// Setters clamp their value into the field's range unless a comment names
// another replacement; setters of IDs refuse a value outside the range
// (return false, image unchanged). Accessors whose name carries a unit
// (Seconds, Ms, Tenths) convert between that unit and the stored one.
class GeneralSettings : public RecordView {
public:
    explicit GeneralSettings(CodeplugImage& image) : RecordView(image, 0) {}

    // Identity. Setting the radio ID also rebuilds the radio's own IPv4
    // address from it (the network settings).
    std::uint32_t radioId() const;
    bool setRadioId(std::uint32_t id) const;
    std::string radioAlias1() const;
    void setRadioAlias1(std::string_view text) const;
    std::string radioAlias2() const;
    void setRadioAlias2(std::string_view text) const;
    std::string radioAlias3() const;
    void setRadioAlias3(std::string_view text) const;

    // Passwords hold up to 8 decimal digits, zero-padded; other characters
    // are dropped. Switching a lock on or off clears its password.
    bool radioPasswordLock() const;
    void setRadioPasswordLock(bool on) const;
    std::string radioPassword() const;
    void setRadioPassword(std::string_view digits) const;
    bool programmingWriteLock() const;
    void setProgrammingWriteLock(bool on) const;
    std::string programmingWritePassword() const;
    void setProgrammingWritePassword(std::string_view digits) const;
    bool programmingReadLock() const;
    void setProgrammingReadLock(bool on) const;
    std::string programmingReadPassword() const;
    void setProgrammingReadPassword(std::string_view digits) const;

    bool idRangeEnabled() const;
    void setIdRangeEnabled(bool on) const;
    bool enterIdAtPowerOn() const;
    void setEnterIdAtPowerOn(bool on) const;
    std::uint32_t lowestRadioId() const;
    bool setLowestRadioId(std::uint32_t id) const;
    std::uint32_t highestRadioId() const;
    bool setHighestRadioId(std::uint32_t id) const;

    // Radio behaviour.
    unsigned currentZone() const;              // 1-based zone number
    void setCurrentZone(unsigned zone) const;  // outside 1..250 stores 1
    bool scrambler() const;
    void setScrambler(bool on) const;
    unsigned tailReversal() const;  // list index, 2 bits
    void setTailReversal(unsigned index) const;
    bool ledsDisabled() const;
    void setLedsDisabled(bool on) const;
    bool keypadAutoLock() const;
    void setKeypadAutoLock(bool on) const;
    unsigned voiceBeepPrompts() const;  // list index 0/1
    void setVoiceBeepPrompts(unsigned index) const;
    unsigned batterySaveMode() const;  // list index, 3 bits
    void setBatterySaveMode(unsigned index) const;
    unsigned carrierSquelchLevel() const;  // list index
    void setCarrierSquelchLevel(unsigned index) const;
    bool privateCallMatch() const;
    void setPrivateCallMatch(bool on) const;
    bool groupCallMatch() const;
    void setGroupCallMatch(bool on) const;
    unsigned doubleHomeChannelMode() const;  // list index 0/1
    void setDoubleHomeChannelMode(unsigned index) const;
    unsigned dualWatchHangTime() const;  // list index n = 500 n ms, 0..13
    void setDualWatchHangTime(unsigned index) const;
    unsigned keypadAutoLockDelaySeconds() const;  // 5..60
    void setKeypadAutoLockDelaySeconds(unsigned seconds) const;
    unsigned callHoldTimeTenths() const;  // 0..600, kept in steps of 5 tenths
    void setCallHoldTimeTenths(unsigned tenths) const;
    unsigned activationWaitTimeMs() const;  // 300..4800, steps of 30
    void setActivationWaitTimeMs(unsigned ms) const;
    unsigned activationRetransmissions() const;  // 1..8
    void setActivationRetransmissions(unsigned count) const;
    bool remoteMonitorDecode() const;
    void setRemoteMonitorDecode(bool on) const;
    bool radioKillDecode() const;
    void setRadioKillDecode(bool on) const;
    bool radioCheckDecode() const;
    void setRadioCheckDecode(bool on) const;
    bool radioActivateDecode() const;
    void setRadioActivateDecode(bool on) const;
    bool callAlertDecode() const;
    void setCallAlertDecode(bool on) const;
    unsigned remoteMonitorDuration() const;  // list index n = 10 (n + 1) s, 0..11
    void setRemoteMonitorDuration(unsigned index) const;
    // Steps of 60 ms up to 8640; the minimum follows the battery save mode.
    unsigned transmitPreambleMs() const;
    void setTransmitPreambleMs(unsigned ms) const;
    unsigned transmitPreambleMinimumMs() const;  // 120, 240 (mode 2) or 420 (mode 3)
    unsigned dataTransmitService() const;        // list index
    void setDataTransmitService(unsigned index) const;
    unsigned backlight() const;                            // list index 0..2
    void setBacklight(unsigned index) const;               // outside 0..2 stores 2
    unsigned backlightTimeSeconds() const;                 // 3..60
    void setBacklightTimeSeconds(unsigned seconds) const;  // outside 3..60 stores 5
    unsigned voxLevel() const;                             // list index 0..8 (level 1..9)
    void setVoxLevel(unsigned index) const;
    unsigned voxDelayTenths() const;  // 3..50
    void setVoxDelayTenths(unsigned tenths) const;
    bool vox() const;
    void setVox(bool on) const;
    unsigned transmitTimeout() const;  // list index 0..97: 0 unlimited, n = 10 + 5 n s
    void setTransmitTimeout(unsigned index) const;
    unsigned timeoutPreAlertSeconds() const;  // 0..10
    void setTimeoutPreAlertSeconds(unsigned seconds) const;
    unsigned timeoutRekeySeconds() const;  // 0..60
    void setTimeoutRekeySeconds(unsigned seconds) const;
    unsigned timeoutResetSeconds() const;  // 0..255
    void setTimeoutResetSeconds(unsigned seconds) const;
    unsigned bootScreen() const;               // list index 0/1
    void setBootScreen(unsigned index) const;  // outside 0..1 stores 1
    unsigned aliasShowPriority() const;        // list index 0/1
    void setAliasShowPriority(unsigned index) const;
    bool sendAddressAlias() const;
    void setSendAddressAlias(bool on) const;
    unsigned aliasDataFormat() const;  // list index, 4 bits
    void setAliasDataFormat(unsigned index) const;
    bool gps() const;
    void setGps(bool on) const;

    // APRS position reporting.
    bool aprsOn() const;
    void setAprsOn(bool on) const;
    unsigned aprsIdType() const;  // list index 0/1
    void setAprsIdType(unsigned index) const;
    unsigned aprsReportChannel() const;                 // 0 = the channel in use, n = channel n
    void setAprsReportChannel(unsigned channel) const;  // outside 0..1024 stores 0
    unsigned aprsReportInterval() const;                // list index 0..240: 0 off, n = 30 n s
    void setAprsReportInterval(unsigned index) const;
    std::uint32_t aprsTargetId() const;
    bool setAprsTargetId(std::uint32_t id) const;

    // The corrections the radio's settings get whenever they are shown: the
    // preamble raised to the battery save mode's minimum, the backlight
    // lowered to 2, the current zone (and the zone count) made valid, and an
    // APRS report channel that names no existing digital channel reset to 0.
    void repair() const;
};

// Seconds of a transmit time-out list index (0 = unlimited).
unsigned transmitTimeoutSeconds(unsigned index);

// Whether `number` (1-based) names an existing digital channel. Repairs the
// channel count as every reader of it does.
bool isExistingDigitalChannel(CodeplugImage& image, unsigned number);

// The general settings page of a new image, with `created` as the creation
// date. Also writes the key, menu and alert-tone defaults that live there.
void buildGeneralSettingsDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                                  LangReader& lang, std::chrono::year_month_day created);

}  // namespace dmrcps

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"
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

// The general settings' fields: part 0 relative to the page at 0x5000, part
// 1 the APRS bytes at 0x5700. A lock or flag byte is on only at kFlagOn;
// passwords are up to 8 ASCII digits. The keys, menu and alert settings in
// the page are declared with their own tables.
namespace general_fields {
inline constexpr std::uint8_t kAprsPart = 1;

inline constexpr std::string_view kTailReversalWords[] = {"off", "120_degrees", "180_degrees",
                                                          "240_degrees"};
inline constexpr std::string_view kPromptWords[] = {"voice", "beep"};
inline constexpr std::string_view kBatterySaveWords[] = {"off", "1_1", "1_2", "1_4"};
inline constexpr std::string_view kHomeChannelWords[] = {"single", "double"};
inline constexpr std::string_view kDataServiceWords[] = {"normal", "confirmed", "unconfirmed"};
inline constexpr std::string_view kBacklightWords[] = {"off", "always_on", "timed"};
inline constexpr std::string_view kBootScreenWords[] = {"picture", "text"};
inline constexpr std::string_view kAliasPriorityWords[] = {"contact_list_first",
                                                           "received_alias_first"};
inline constexpr std::string_view kAliasFormatWords[] = {"7_bit", "iso_8_bit", "unicode_16_bit"};
inline constexpr std::string_view kAprsIdTypeWords[] = {"radio_id", "call_sign"};

inline constexpr Field kCurrentZone = byteField("current_zone", 0x00);  // 1-based
inline constexpr Field kScrambler = flag("scrambler", 0x02, 0);
inline constexpr Field kTailReversal = choice("tail_reversal", 0x02, 2, 2, kTailReversalWords);
inline constexpr Field kLedsDisabled = flag("leds_disabled", 0x03, 0);
inline constexpr Field kKeypadAutoLock = flag("keypad_auto_lock", 0x03, 1);
inline constexpr Field kVoiceBeepPrompts = choice("prompts", 0x03, 2, 1, kPromptWords);
inline constexpr Field kBatterySaveMode =
    choice("battery_save_mode", 0x03, 5, 3, kBatterySaveWords);
inline constexpr Field kBandULow = frequency("u_band_low", 0x04);
inline constexpr Field kBandUHigh = frequency("u_band_high", 0x08);
// The date the image was last saved, as "2026-03-05".
inline constexpr Field kSaveDate =
    text("last_saved", regions::kSaveDate - regions::kGeneralSettings, regions::kSaveDateSize);
inline constexpr Field kCarrierSquelchLevel = byteField("carrier_squelch_level", 0x0c);
inline constexpr Field kPrivateCallMatch = flag("private_call_match", 0x0d, 0);
inline constexpr Field kGroupCallMatch = flag("group_call_match", 0x0d, 1);
inline constexpr Field kDoubleHomeChannelMode =
    choice("home_channel_mode", 0x0d, 4, 1, kHomeChannelWords);
inline constexpr Field kDualWatchHangTime = byteField("dual_watch_hang_time", 0x0e);      // 0.5 s
inline constexpr Field kKeypadAutoLockDelay = byteField("keypad_auto_lock_delay", 0x20);  // s - 5
inline constexpr Field kBandVLow = frequency("v_band_low", 0x24);
inline constexpr Field kBandVHigh = frequency("v_band_high", 0x28);
inline constexpr Field kRadioId = number("radio_id", 0x30, 0, 24);
inline constexpr Field kCallHoldTime = byteField("call_hold_time", 0x39);              // 0.5 s
inline constexpr Field kActivationWaitTime = byteField("activation_wait_time", 0x3c);  // 30 ms - 9
inline constexpr Field kActivationRetransmissions = byteField("activation_retransmissions", 0x3d);
inline constexpr Field kRemoteMonitorDecode = flag("remote_monitor_decode", 0x41, 7);
inline constexpr Field kRadioKillDecode = flag("radio_kill_decode", 0x41, 6);
inline constexpr Field kRadioCheckDecode = flag("radio_check_decode", 0x41, 5);
inline constexpr Field kRadioActivateDecode = flag("radio_activate_decode", 0x41, 4);
inline constexpr Field kCallAlertDecode = flag("call_alert_decode", 0x41, 3);
inline constexpr Field kRemoteMonitorDuration = byteField("remote_monitor_duration", 0x42);
inline constexpr Field kTransmitPreamble = byteField("transmit_preamble", 0x43);  // 60 ms - 2
inline constexpr Field kDataTransmitService =
    choice("data_transmit_service", 0x44, 0, 8, kDataServiceWords);
inline constexpr Field kBacklight = choice("backlight", 0x70, 0, 8, kBacklightWords);
inline constexpr Field kBacklightTime = byteField("backlight_time", 0x71);  // seconds
inline constexpr Field kVoxLevel = byteField("vox_level", 0x72);            // level - 1
inline constexpr Field kVoxDelay = byteField("vox_delay", 0x73);            // tenths
inline constexpr Field kVox = flag("vox", 0x74, 0);
inline constexpr Field kTransmitTimeout = byteField("transmit_timeout", 0x75);
inline constexpr Field kTimeoutPreAlert = byteField("timeout_pre_alert", 0x76);  // seconds
inline constexpr Field kTimeoutRekey = byteField("timeout_rekey", 0x77);         // seconds
inline constexpr Field kTimeoutReset = byteField("timeout_reset", 0x78);         // seconds
inline constexpr Field kAlias1 = text("radio_alias_1", 0x180, kAliasSize);
inline constexpr Field kRadioPasswordLock = byteField("radio_password_lock", 0x190);
inline constexpr Field kRadioPassword = text("radio_password", 0x191, kPasswordSize);
inline constexpr Field kWriteLock = byteField("programming_write_lock", 0x199);
inline constexpr Field kReadLock = byteField("programming_read_lock", 0x19a);
inline constexpr Field kWritePassword = text("programming_write_password", 0x19b, kPasswordSize);
inline constexpr Field kReadPassword = text("programming_read_password", 0x1a3, kPasswordSize);
inline constexpr Field kBootScreen = choice("boot_screen", 0x1ab, 0, 2, kBootScreenWords);
inline constexpr Field kAliasShowPriority =
    choice("alias_show_priority", 0x1ab, 2, 1, kAliasPriorityWords);
inline constexpr Field kSendAddressAlias = flag("send_address_alias", 0x1ab, 3);
inline constexpr Field kAliasDataFormat =
    choice("alias_data_format", 0x1ab, 4, 4, kAliasFormatWords);
inline constexpr Field kIdRangeEnable = byteField("id_range", 0x1b0);
inline constexpr Field kEnterIdAtPowerOn = byteField("enter_id_at_power_on", 0x1b1);
inline constexpr Field kLowestId = number("lowest_radio_id", 0x1b2, 0, 24);
inline constexpr Field kHighestId = number("highest_radio_id", 0x1b5, 0, 24);
inline constexpr Field kAlias2 = text("radio_alias_2", 0x1c0, kAliasSize);
inline constexpr Field kAlias3 = text("radio_alias_3", 0x1d0, kAliasSize);
inline constexpr Field kGps = flag("gps", 0x200, 0);

inline constexpr Field kAprs = inPart(flag("aprs", 0x00, 0), kAprsPart);
inline constexpr Field kAprsIdType =
    inPart(choice("aprs_id_type", 0x00, 1, 1, kAprsIdTypeWords), kAprsPart);
// 0 = the channel in use.
inline constexpr Field kAprsReportChannel =
    inPart(reference("aprs_report_channel", 0x01, 0, 16, List::Channels), kAprsPart);
inline constexpr Field kAprsReportInterval =
    inPart(byteField("aprs_report_interval", 0x03), kAprsPart);
inline constexpr Field kAprsTargetId = inPart(number("aprs_target_id", 0x04, 0, 24), kAprsPart);
}  // namespace general_fields

const TableFields& generalSettingsTableFields();

// Setters clamp their value into the field's range unless a comment names
// another replacement; setters of IDs refuse a value outside the range
// (return false, image unchanged). Accessors whose name carries a unit
// (Seconds, Ms, Tenths) convert between that unit and the stored one.
class GeneralSettings : public RecordView {
public:
    explicit GeneralSettings(CodeplugImage& image) : RecordView(image, regions::kGeneralSettings) {}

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

/*
 * Backs the general settings form with the codeplug image. fill() reads every value through a
 * GeneralSettings view after repairing it, builds each field's option list, spin range and text
 * limit, and sets which controls are enabled. The store methods each write one edited field back,
 * switching on the field id and refusing any id they do not handle, so a field is only written
 * through the setter of its own kind. Storing the APRS report channel uses aprsChannels_, which
 * only fill() sets, so fill() must have run before that choice is stored.
 */
#include "editors/parameter_model.h"

#include <algorithm>

#include "codeplug/general_settings.h"
#include "codeplug/zones.h"
#include "document/cdmr_doc.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "image/regions.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using F = ParameterField;
using K = SettingKind;

// Turns a field enumerator into the int id that the SettingField tables and store methods use;
// being constexpr keeps the tables below compile-time constants.
constexpr int f(F field) {
    return static_cast<int>(field);
}

// Fields of the first group in the order the form lists them, each pairing a field id with its
// control kind, a number and a caption. This order is separate from ParameterField's order, which
// only fixes each field's index into the form.
constexpr SettingField kBasic[] = {
    {f(F::RadioId), K::Digits, 4400, "Radio ID"},
    {f(F::Alias1), K::Text, 1300, "Radio Alias 1"},
    {f(F::Alias2), K::Text, 1302, "Radio Alias 2"},
    {f(F::Alias3), K::Text, 1305, "Radio Alias 3"},
    {f(F::CurrentZone), K::Choice, 1308, "Current Zone"},
    {f(F::TailReversal), K::Choice, 1306, "Tail Reversal"},
    {f(F::VoiceBeepPrompts), K::Choice, 1313, "Prompts"},
    {f(F::BatterySaveMode), K::Choice, 5202, "Battery Save Mode"},
    {f(F::Backlight), K::Choice, 1437, "Backlight"},
    {f(F::BacklightTime), K::Number, 1439, "Backlight Time [s]"},
    {f(F::VoxLevel), K::Choice, 1642, "VOX Level"},
    {f(F::VoxDelay), K::Number, 1639, "VOX Delay [s]"},
    {f(F::TransmitTimeout), K::Choice, 5047, "Transmit Time-out [s]"},
    {f(F::TransmitPreamble), K::Number, 4402, "Transmit Preamble [ms]"},
    {f(F::DataTransmitService), K::Choice, 1620, "Data Transmit Service"},
    {f(F::DoubleHomeChannelMode), K::Choice, 4449, "Double Home Channel Mode"},
    {f(F::DualWatchHangTime), K::Choice, 4450, "Dual Watch Hang Time"},
    {f(F::CallHoldTime), K::Number, 4408, "Call Hold Time [s]"},
    {f(F::KeypadAutoLockDelay), K::Number, 5209, "Keypad Auto Lock Delay [s]"},
    {f(F::ActivationWaitTime), K::Number, 4411, "Activation Wait Time [ms]"},
    {f(F::ActivationRetransmissions), K::Number, 4414, "Activation Retransmissions"},
    {f(F::RemoteMonitorDuration), K::Choice, 4420, "Remote Monitor Duration [s]"},
    {f(F::BootScreen), K::Choice, 4451, "Boot Screen"},
    {f(F::AliasShowPriority), K::Choice, 1319, "Alias Show Priority"},
    {f(F::AliasDataFormat), K::Choice, 1321, "Alias Data Format"},
    {f(F::KeypadAutoLock), K::Check, 1309, "Keypad Auto Lock"},
    {f(F::LedsDisabled), K::Check, 5067, "Disable All LEDs"},
    {f(F::PrivateCallMatch), K::Check, 4445, "Private Call Match"},
    {f(F::GroupCallMatch), K::Check, 4447, "Group Call Match"},
    {f(F::SendAddressAlias), K::Check, 1315, "Send Address Alias"},
    {f(F::Gps), K::Check, 4444, "GPS"},
    {f(F::RemoteMonitorDecode), K::Check, 4430, "Remote Monitor Decode"},
    {f(F::RadioKillDecode), K::Check, 4429, "Radio Kill Decode"},
    {f(F::RadioCheckDecode), K::Check, 4433, "Radio Check Decode"},
    {f(F::RadioActivateDecode), K::Check, 4441, "Radio Activate Decode"},
    {f(F::CallAlertDecode), K::Check, 4432, "Call Alert Decode"},
};

// Each password follows its lock check box; fill() enables a password field only while that lock
// is on.
constexpr SettingField kPasswords[] = {
    {f(F::RadioPasswordLock), K::Check, 1317, "Power-on Password"},
    {f(F::RadioPassword), K::Password, 1318, "Power-on Password"},
    {f(F::ProgrammingWriteLock), K::Check, 1310, "Programming Write Lock"},
    {f(F::ProgrammingWritePassword), K::Password, 1348, "Write Password"},
    {f(F::ProgrammingReadLock), K::Check, 1311, "Programming Read Lock"},
    {f(F::ProgrammingReadPassword), K::Password, 1370, "Read Password"},
};

// APRS fields: fill() disables all of them except AprsOn while APRS is off.
constexpr SettingField kAprs[] = {
    {f(F::AprsOn), K::Check, 1323, "APRS"},
    {f(F::AprsIdType), K::Choice, 1325, "ID Type"},
    {f(F::AprsReportChannel), K::Choice, 1327, "Report Channel"},
    {f(F::AprsReportInterval), K::Choice, 1329, "Report Interval [s]"},
    {f(F::AprsTargetId), K::Digits, 1338, "Target ID"},
};

// The three groups that groups() hands to the form, each referring to one of the field tables
// above.
constexpr SettingGroup kGroups[] = {
    {1392, "Basic Settings", kBasic, 2},
    {1334, "Passwords", kPasswords},
    {1393, "APRS", kAprs},
};

// Text limits: eight characters for IDs and passwords. kAliasInput is also the byte limit that
// storeText checks after an alias is converted to radio text.
constexpr int kIdInput = 8;
constexpr unsigned kAliasInput = 16;
// Sizes of generated lists. The transmit time-out list has the "infinite" entry plus entries
// 1..97. The APRS interval list has "off" plus 240 entries from 30 to 7200 seconds in steps of 30.
constexpr int kTimeoutEntries = 98;
constexpr int kAprsIntervalEntries = 241;

// Image byte 0x0001 bit 2: the radio has the boot screen and the aliases.
bool hasAliases(const CodeplugImage& image) {
    return image.bit(regions::kFeatureFlags + 1, 2);
}

// Decimal text of an ID as the edit field shows it; an ID of 0 shows as "0".
std::string digits(std::uint32_t id) {
    return std::to_string(id);
}

}  // namespace

std::span<const SettingGroup> ParameterModel::groups() const {
    return kGroups;
}

std::size_t ParameterModel::fieldCount() const {
    return static_cast<std::size_t>(F::Count);
}

// Only these three Password-kind fields count; the lock check boxes that enable them do not.
bool ParameterModel::isPassword(int field) {
    return field == f(F::RadioPassword) || field == f(F::ProgrammingWritePassword) ||
           field == f(F::ProgrammingReadPassword);
}

// repair() runs before anything is read, so the form shows the values as repair() leaves them in
// the image, for example a preamble already raised to its minimum.
void ParameterModel::fill(SettingsForm& form) {
    CodeplugImage& image = doc_.image();
    const GeneralSettings gs(image);
    gs.repair();

    // Indexes the form by field enumerator; the form holds fieldCount() entries, one per
    // ParameterField.
    auto at = [&form](F field) -> SettingState& { return form[static_cast<std::size_t>(field)]; };
    // A stored value past the end of its list shows as -1, no selection, instead of indexing past
    // the options. For example, a stored 5 with three options gives -1. The size check runs before
    // the options are moved in.
    auto choice = [&](F field, std::vector<std::string> options, unsigned value) {
        SettingState& s = at(field);
        s.value = value < options.size() ? static_cast<int>(value) : -1;
        s.options = std::move(options);
    };
    auto check = [&](F field, bool on) { at(field).value = on ? 1 : 0; };
    // Sets value, spin settings and maximum typed length for a numeric field.
    auto number = [&](F field, int value, SpinSettings spin, int maxLength) {
        SettingState& s = at(field);
        s.value = value;
        s.spin = std::move(spin);
        s.maxLength = maxLength;
    };
    auto text = [&](F field, std::string value, int maxLength) {
        SettingState& s = at(field);
        s.text = std::move(value);
        s.maxLength = maxLength;
    };

    text(F::RadioId, digits(gs.radioId()), kIdInput);
    text(F::Alias1, displayName(gs.radioAlias1()), static_cast<int>(kAliasInput));
    text(F::Alias2, displayName(gs.radioAlias2()), static_cast<int>(kAliasInput));
    text(F::Alias3, displayName(gs.radioAlias3()), static_cast<int>(kAliasInput));

    {
        // Zone entries read "1: name", "2: name", ... The stored current zone counts from 1, so it
        // is shifted down by one. A stored 0 becomes an out-of-range unsigned entry and so shows
        // as no selection.
        const ZoneTable zones(image);
        std::vector<std::string> entries;
        const std::size_t count = zones.count();
        for (std::size_t i = 0; i < count; ++i) {
            entries.push_back(std::to_string(i + 1) + ": " + displayName(zones.at(i).name()));
        }
        choice(F::CurrentZone, std::move(entries), gs.currentZone() - 1);
    }
    choice(F::TailReversal, optionList(lang_, "TailReversal"), gs.tailReversal());
    choice(F::VoiceBeepPrompts, optionList(lang_, "VoiceBeepTone"), gs.voiceBeepPrompts());
    choice(F::BatterySaveMode, optionList(lang_, "BatterySaveMode"), gs.batterySaveMode());
    check(F::LedsDisabled, gs.ledsDisabled());
    check(F::KeypadAutoLock, gs.keypadAutoLock());
    // Keypad auto lock delay is edited in seconds from 5 to 60 with at most two characters.
    number(F::KeypadAutoLockDelay, static_cast<int>(gs.keypadAutoLockDelaySeconds()),
           spinRange(5, 60), 2);
    check(F::PrivateCallMatch, gs.privateCallMatch());
    check(F::GroupCallMatch, gs.groupCallMatch());
    choice(F::DoubleHomeChannelMode, optionList(lang_, "DoubleHomeChannelMode"),
           gs.doubleHomeChannelMode());
    {
        // Fourteen entries from 0 to 6500 ms in 500 ms steps; the stored value is the entry index
        // itself.
        std::vector<std::string> entries;
        for (int i = 0; i < 14; ++i) {
            entries.push_back(std::to_string(i * 500) + " ms");
        }
        choice(F::DualWatchHangTime, std::move(entries), gs.dualWatchHangTime());
    }
    // Call hold time is kept in tenths of a second and edited in that unit with up to four
    // characters.
    number(F::CallHoldTime, static_cast<int>(gs.callHoldTimeTenths()), spinRange(0, 600, 5, true),
           4);
    number(F::ActivationWaitTime, static_cast<int>(gs.activationWaitTimeMs()),
           spinRange(300, 4800, 30), 4);
    number(F::ActivationRetransmissions, static_cast<int>(gs.activationRetransmissions()),
           spinRange(1, 8), 1);
    check(F::RemoteMonitorDecode, gs.remoteMonitorDecode());
    check(F::RadioKillDecode, gs.radioKillDecode());
    check(F::RadioCheckDecode, gs.radioCheckDecode());
    check(F::RadioActivateDecode, gs.radioActivateDecode());
    check(F::CallAlertDecode, gs.callAlertDecode());
    choice(F::RemoteMonitorDuration, countedNumbers(10, 12, 10), gs.remoteMonitorDuration());
    // The preamble's lower bound is read from the image rather than fixed, which is why
    // storeChoice repairs the settings after a battery save mode change.
    number(F::TransmitPreamble, static_cast<int>(gs.transmitPreambleMs()),
           spinRange(static_cast<int>(gs.transmitPreambleMinimumMs()), 8640, 60), 4);
    choice(F::DataTransmitService, optionList(lang_, "DataTransmitServer"),
           gs.dataTransmitService());
    choice(F::Backlight, optionList(lang_, "Backlight"), gs.backlight());
    number(F::BacklightTime, static_cast<int>(gs.backlightTimeSeconds()), spinRange(3, 60), 2);
    choice(F::VoxLevel, countedNumbers(1, 9), gs.voxLevel());
    number(F::VoxDelay, static_cast<int>(gs.voxDelayTenths()), spinRange(3, 50, 1, true), 3);
    {
        // Entry 0 is the language's "infinite" text and entries 1..97 show
        // transmitTimeoutSeconds(i), so the stored time-out value is used directly as the entry.
        std::vector<std::string> entries{langText(lang_, "IDS_Infinite")};
        for (int i = 1; i < kTimeoutEntries; ++i) {
            entries.push_back(std::to_string(transmitTimeoutSeconds(static_cast<unsigned>(i))));
        }
        choice(F::TransmitTimeout, std::move(entries), gs.transmitTimeout());
    }
    {
        auto entries = optionList(lang_, "BootScreen");
        // Any stored boot screen value above 1 shows as entry 1; for example, a stored 3 selects
        // entry 1.
        const unsigned shown = std::min(gs.bootScreen(), 1u);
        choice(F::BootScreen, std::move(entries), shown);
    }
    choice(F::AliasShowPriority, optionList(lang_, "AliasShowPriority"), gs.aliasShowPriority());
    check(F::SendAddressAlias, gs.sendAddressAlias());
    choice(F::AliasDataFormat, optionList(lang_, "AliasDataFormat"), gs.aliasDataFormat());
    check(F::Gps, gs.gps());

    check(F::RadioPasswordLock, gs.radioPasswordLock());
    // Passwords are shown as stored, limited to eight characters like the IDs.
    text(F::RadioPassword, gs.radioPassword(), kIdInput);
    check(F::ProgrammingWriteLock, gs.programmingWriteLock());
    text(F::ProgrammingWritePassword, gs.programmingWritePassword(), kIdInput);
    check(F::ProgrammingReadLock, gs.programmingReadLock());
    text(F::ProgrammingReadPassword, gs.programmingReadPassword(), kIdInput);

    const bool aprs = gs.aprsOn();
    check(F::AprsOn, aprs);
    choice(F::AprsIdType, optionList(lang_, "AprsIDType"), gs.aprsIdType());
    {
        // digitalChannelChoices gives the list texts and the channel number behind each entry.
        // entryOf maps the stored channel to its entry, and the numbers are kept in aprsChannels_
        // so storeChoice can map a picked entry back to a channel.
        ChannelChoices channels =
            digitalChannelChoices(image, langText(lang_, "IDS_SelectedChannel"));
        SettingState& s = at(F::AprsReportChannel);
        s.value = channels.entryOf(gs.aprsReportChannel());
        s.options = std::move(channels.entries);
        aprsChannels_ = std::move(channels.numbers);
    }
    {
        // Entry 0 is "off" and entry i shows 30*i seconds; for example, a stored 4 selects "120".
        std::vector<std::string> entries{langText(lang_, "IDS_OFF")};
        for (int i = 1; i < kAprsIntervalEntries; ++i) {
            entries.push_back(std::to_string(30 * i));
        }
        choice(F::AprsReportInterval, std::move(entries), gs.aprsReportInterval());
    }
    text(F::AprsTargetId, digits(gs.aprsTargetId()), kIdInput);

    // Enabling rules.
    at(F::RadioPassword).enabled = gs.radioPasswordLock();
    // Password fields follow their lock check boxes as stored now; a lock changed later only takes
    // effect here on the next fill().
    at(F::ProgrammingWritePassword).enabled = gs.programmingWriteLock();
    at(F::ProgrammingReadPassword).enabled = gs.programmingReadLock();
    // Backlight time can be edited only while the backlight choice is entry 2.
    at(F::BacklightTime).enabled = gs.backlight() == 2;
    for (F field : {F::AprsIdType, F::AprsReportChannel, F::AprsReportInterval, F::AprsTargetId}) {
        at(field).enabled = aprs;
    }
    // The boot screen and the three aliases all follow the single feature flag read by hasAliases.
    const bool aliases = hasAliases(image);
    for (F field : {F::BootScreen, F::Alias1, F::Alias2, F::Alias3}) {
        at(field).enabled = aliases;
    }
}

// entry is the list index picked in the form. Most setters take it unchanged. The exceptions are
// the current zone, stored counting from 1, and the APRS channel, which is mapped through
// aprsChannels_. Any other field id, including every non-choice field, is refused without a
// message.
ChangeResult ParameterModel::storeChoice(int field, unsigned entry) {
    const GeneralSettings gs(doc_.image());
    switch (static_cast<F>(field)) {
        case F::CurrentZone:
            // Undoes the shift made in fill(): entry 0 stores zone 1.
            gs.setCurrentZone(entry + 1);
            break;
        case F::TailReversal:
            gs.setTailReversal(entry);
            break;
        case F::VoiceBeepPrompts:
            gs.setVoiceBeepPrompts(entry);
            break;
        case F::BatterySaveMode:
            gs.setBatterySaveMode(entry);
            break;
        case F::DoubleHomeChannelMode:
            gs.setDoubleHomeChannelMode(entry);
            break;
        case F::DualWatchHangTime:
            gs.setDualWatchHangTime(entry);
            break;
        case F::RemoteMonitorDuration:
            gs.setRemoteMonitorDuration(entry);
            break;
        case F::DataTransmitService:
            gs.setDataTransmitService(entry);
            break;
        case F::Backlight:
            gs.setBacklight(entry);
            break;
        case F::VoxLevel:
            gs.setVoxLevel(entry);
            break;
        case F::TransmitTimeout:
            gs.setTransmitTimeout(entry);
            break;
        case F::BootScreen:
            gs.setBootScreen(entry);
            break;
        case F::AliasShowPriority:
            gs.setAliasShowPriority(entry);
            break;
        case F::AliasDataFormat:
            gs.setAliasDataFormat(entry);
            break;
        case F::AprsIdType:
            gs.setAprsIdType(entry);
            break;
        case F::AprsReportChannel:
            // at() throws std::out_of_range for an entry beyond the list that fill() last built.
            gs.setAprsReportChannel(aprsChannels_.at(entry));
            break;
        case F::AprsReportInterval:
            gs.setAprsReportInterval(entry);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    // The battery save mode raises the preamble's minimum: shown at once.
    if (static_cast<F>(field) == F::BatterySaveMode) {
        // Repair raises the transmit preamble to the new minimum, so the form shows the corrected
        // value at once.
        gs.repair();
    }
    return {};
}

// Each check box maps to one boolean setter. Changing a lock here does not change whether its
// password field is enabled until the form is filled again.
ChangeResult ParameterModel::storeCheck(int field, bool on) {
    const GeneralSettings gs(doc_.image());
    switch (static_cast<F>(field)) {
        case F::LedsDisabled:
            gs.setLedsDisabled(on);
            break;
        case F::KeypadAutoLock:
            gs.setKeypadAutoLock(on);
            break;
        case F::PrivateCallMatch:
            gs.setPrivateCallMatch(on);
            break;
        case F::GroupCallMatch:
            gs.setGroupCallMatch(on);
            break;
        case F::RemoteMonitorDecode:
            gs.setRemoteMonitorDecode(on);
            break;
        case F::RadioKillDecode:
            gs.setRadioKillDecode(on);
            break;
        case F::RadioCheckDecode:
            gs.setRadioCheckDecode(on);
            break;
        case F::RadioActivateDecode:
            gs.setRadioActivateDecode(on);
            break;
        case F::CallAlertDecode:
            gs.setCallAlertDecode(on);
            break;
        case F::SendAddressAlias:
            gs.setSendAddressAlias(on);
            break;
        case F::Gps:
            gs.setGps(on);
            break;
        case F::RadioPasswordLock:
            gs.setRadioPasswordLock(on);
            break;
        case F::ProgrammingWriteLock:
            gs.setProgrammingWriteLock(on);
            break;
        case F::ProgrammingReadLock:
            gs.setProgrammingReadLock(on);
            break;
        case F::AprsOn:
            gs.setAprsOn(on);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

ChangeResult ParameterModel::storeNumber(int field, int value) {
    const GeneralSettings gs(doc_.image());
    // Negative spin values are clamped to 0 before the unsigned setters see them; for example, -3
    // stores 0.
    const auto v = static_cast<unsigned>(std::max(value, 0));
    switch (static_cast<F>(field)) {
        case F::KeypadAutoLockDelay:
            gs.setKeypadAutoLockDelaySeconds(v);
            break;
        case F::CallHoldTime:
            gs.setCallHoldTimeTenths(v);
            break;
        case F::ActivationWaitTime:
            gs.setActivationWaitTimeMs(v);
            break;
        case F::ActivationRetransmissions:
            gs.setActivationRetransmissions(v);
            break;
        case F::TransmitPreamble:
            gs.setTransmitPreambleMs(v);
            break;
        case F::BacklightTime:
            gs.setBacklightTimeSeconds(v);
            break;
        case F::VoxDelay:
            gs.setVoxDelayTenths(v);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

ChangeResult ParameterModel::storeText(int field, std::string_view text) {
    const GeneralSettings gs(doc_.image());
    // The alias is converted to radio text first and the converted bytes are measured, so the 16
    // limit applies to what is stored rather than to the typed UTF-8.
    auto alias = [&](void (GeneralSettings::*set)(std::string_view) const) {
        const std::string radio = toRadioText(text);
        if (radio.size() > kAliasInput) {
            return ChangeResult::refusedWith("IDS_TEXT_TOO_LONG");
        }
        (gs.*set)(radio);
        return ChangeResult();
    };
    // A password is accepted only with at most kPasswordSize characters that are all ASCII digits.
    // An empty text passes both tests and is stored.
    auto password = [&](void (GeneralSettings::*set)(std::string_view) const) {
        if (text.size() > kPasswordSize ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return ChangeResult::refusedWith({});
        }
        (gs.*set)(text);
        return ChangeResult();
    };
    switch (static_cast<F>(field)) {
        case F::RadioId: {
            // parseRadioId yields 0 for text it rejects, so 0 is refused with the out-of-range
            // message.
            const std::uint32_t id = parseRadioId(text);
            if (id == 0) {
                return ChangeResult::refusedWith("IDS_ID_OutRange");
            }
            gs.setRadioId(id);
            // The radio's own IP address is rebuilt from the ID.
            return ChangeResult::refreshing({ViewKind::Network});
        }
        // Uses the same ID rule as RadioId, but no other view depends on it, so nothing is
        // refreshed.
        case F::AprsTargetId: {
            const std::uint32_t id = parseRadioId(text);
            if (id == 0) {
                return ChangeResult::refusedWith("IDS_ID_OutRange");
            }
            gs.setAprsTargetId(id);
            return {};
        }
        case F::Alias1:
            return alias(&GeneralSettings::setRadioAlias1);
        case F::Alias2:
            return alias(&GeneralSettings::setRadioAlias2);
        case F::Alias3:
            return alias(&GeneralSettings::setRadioAlias3);
        case F::RadioPassword:
            return password(&GeneralSettings::setRadioPassword);
        case F::ProgrammingWritePassword:
            return password(&GeneralSettings::setProgrammingWritePassword);
        case F::ProgrammingReadPassword:
            return password(&GeneralSettings::setProgrammingReadPassword);
        default:
            return ChangeResult::refusedWith({});
    }
}

}  // namespace dmrcps

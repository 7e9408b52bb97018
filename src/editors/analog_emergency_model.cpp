/*
 * Turns the selected analog emergency system's record into a form and writes the user's changes
 * back into the codeplug image. load() reads the record, builds every field's options and current
 * entry, decides which fields are enabled from the alarm type, ID type and mode, and keeps the
 * result in last_. It also rebuilds revertValues_, the channel numbers behind the revert list.
 * choose, check and enterText each call load() first, so both the enabled check against last_ and
 * the index into revertValues_ always match the image as it is now.
 */
#include "editors/analog_emergency_model.h"

#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/emergency_systems.h"
#include "document/cdmr_doc.h"
#include "editors/emergency_form.h"
#include "editors/option_list.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using F = AnalogEmergencyField;

// The signalling list offers this many numbered entries, and entry n-1 is stored as n-1.
constexpr int kSignallingSystems = 4;

// Gives one list field its options and the entry to show selected.
void set(AnalogEmergencyForm& form, F field, std::vector<std::string> options, int entry) {
    FieldState& state = form[field];
    state.options = std::move(options);
    state.selected = entry;
}

// 1..last-1 by number, then the infinite entry for the value `last`.
std::vector<std::string> countsWithInfinite(int last, const std::string& infinite) {
    // For last = 15 this gives "1".."14" plus the infinite text as entry 14, which choose stores
    // as 15.
    std::vector<std::string> entries = numberEntries(1, last - 1);
    entries.push_back(infinite);
    return entries;
}

}  // namespace

// The selection is clamped first, so a selected_ left over from earlier still names one of the
// table's records.
AnalogEmergencyForm AnalogEmergencyModel::load() {
    CodeplugImage& image = doc_.image();
    const AnalogEmergencyTable table(image);
    selected_ = std::clamp(selected_, 0, static_cast<int>(AnalogEmergencyTable::count()) - 1);
    const AnalogEmergencyRecord sys = table.at(static_cast<std::size_t>(selected_));

    AnalogEmergencyForm form;
    form.selected = selected_;
    for (std::size_t i = 0; i < AnalogEmergencyTable::count(); ++i) {
        // Every system is listed with its 1-based number, so row i shows system i + 1.
        form.names.push_back(listedName(table.at(i).name(lang_), i + 1));
    }
    // With the second system selected, the caption reads "2: " followed by its listed name.
    form.caption =
        std::to_string(selected_ + 1) + ": " + form.names[static_cast<std::size_t>(selected_)];

    // Every channel that transmits; a stored value the list does not hold
    // becomes the first one listed.
    const ChannelTable channels(image);
    revertValues_.clear();
    std::vector<std::string> revertNames;
    // The channel numbers are 1-based, so each name is read from entry number - 1.
    for (const unsigned number : analogRevertChannels(image)) {
        revertValues_.push_back(number);
        revertNames.push_back(listedName(channels.at(number - 1).name(), number));
    }
    // When no channel qualifies, the list still holds one "none" entry with the value 0. This
    // keeps the revert index below valid.
    if (revertValues_.empty()) {
        revertValues_.push_back(0);
        revertNames.push_back(langText(lang_, "IDS_NONE"));
    }
    auto revert = std::find(revertValues_.begin(), revertValues_.end(), sys.revertChannel());
    if (revert == revertValues_.end()) {
        revert = revertValues_.begin();
        // The record is written here, so the image now holds the channel the form shows.
        sys.setRevertChannel(*revert);
    }

    const std::string infinite = langText(lang_, "IDS_Infinite2");
    const std::vector<std::string> types = optionList(lang_, "EmergencyAlarmType");
    const std::vector<std::string> idTypes = optionList(lang_, "IDType");
    const std::vector<std::string> modes = optionList(lang_, "DMREmergencyEmergencyMode");
    const std::vector<std::string> squelch = optionList(lang_, "MonitorSquelchMode");
    std::vector<std::string> systems;
    const std::string system = langText(lang_, "IDS_QDC1200SYSTEM");
    // Screen texts: the language's own text, not a name for the image.
    for (int n = 1; n <= kSignallingSystems; ++n) {
        // Gives "<system text> 1" up to "<system text> 4", which are stored as entries 0..3.
        systems.push_back(system + " " + std::to_string(n));
    }
    const std::vector<std::string> impolite = numberEntries(1, 15);
    const std::vector<std::string> polite = countsWithInfinite(15, infinite);
    const std::vector<std::string> durations = numberEntries(1, 255);
    const std::vector<std::string> counts = countsWithInfinite(255, infinite);
    const std::vector<std::string> tens = numberEntries(10, 120, 10);

    set(form, F::AlarmType, types, entryOfValue(sys.alarmType(), 0, types));
    set(form, F::AlarmIdType, idTypes, entryOfValue(sys.alarmIdType(), 0, idTypes));
    set(form, F::SignallingSystem, systems, entryOfValue(sys.signallingSystem(), 0, systems));
    // The alarm ID is shown as text and has no options.
    form[F::EmergencyAlarmId].text = sys.emergencyAlarmId();
    set(form, F::ImpoliteTransmissions, impolite,
        entryOfValue(sys.impoliteTransmissions(), 1, impolite));
    set(form, F::PoliteTransmissions, polite, entryOfValue(sys.politeTransmissions(), 1, polite));
    set(form, F::AlarmMode, modes, entryOfValue(sys.alarmMode(), 0, modes));
    set(form, F::RevertChannel, std::move(revertNames),
        static_cast<int>(revert - revertValues_.begin()));
    // A check field holds only selected, 1 when on, with no options.
    form[F::LocalAlarm].selected = sys.localAlarm() ? 1 : 0;
    set(form, F::AlarmDuration, durations, entryOfValue(sys.alarmDuration(), 1, durations));
    set(form, F::AlarmCount, counts, entryOfValue(sys.alarmCount(), 1, counts));
    form[F::AutoEmergencyCall].selected = sys.autoEmergencyCall() ? 1 : 0;
    set(form, F::AlarmSquelchMode, squelch, entryOfValue(sys.alarmSquelchMode(), 0, squelch));
    set(form, F::EmergencyCallCount, counts, entryOfValue(sys.emergencyCallCount(), 1, counts));
    set(form, F::HotMicDuration, tens, entryOfValue(sys.hotMicDuration(), 1, tens));
    set(form, F::ReceiveDuration, tens, entryOfValue(sys.receiveDuration(), 1, tens));
    form[F::BackgroundTone].selected = sys.backgroundTone() ? 1 : 0;

    // t: alarm type, d: alarm ID type (0 = no ID, a plain alarm tone),
    // m: alarm mode (0 = alarm without a call).
    const unsigned t = sys.alarmType();
    const unsigned d = sys.alarmIdType();
    const unsigned m = sys.alarmMode();
    // The fields open up in steps. An alarm type of 2 or more enables the ID type, mode and revert
    // channel. A nonzero ID type adds the signalling fields, and a zero ID type adds the plain
    // alarm's duration and count. A nonzero mode adds the call fields. For example, t = 3, d = 1,
    // m = 2 enables the signalling fields and the call fields. Impolite and polite retries stay
    // off because m is not below 2, and the background tone stays off because d is not 0.
    const bool active = t >= 2;
    const bool signalled = active && d != 0;
    const bool plain = active && d == 0;
    const bool calling = active && m != 0;
    form[F::AlarmIdType].enabled = active;
    form[F::AlarmMode].enabled = active;
    form[F::RevertChannel].enabled = active;
    form[F::SignallingSystem].enabled = signalled;
    form[F::EmergencyAlarmId].enabled = signalled;
    form[F::ImpoliteTransmissions].enabled = signalled && m < 2;
    form[F::PoliteTransmissions].enabled = signalled && m < 2;
    // Only alarm type exactly 2 with no ID enables the local alarm.
    form[F::LocalAlarm].enabled = t == 2 && d == 0;
    form[F::AlarmDuration].enabled = plain;
    form[F::AlarmCount].enabled = plain;
    form[F::AutoEmergencyCall].enabled = calling && d != 0;
    form[F::AlarmSquelchMode].enabled = calling;
    form[F::EmergencyCallCount].enabled = calling;
    form[F::HotMicDuration].enabled = calling;
    form[F::ReceiveDuration].enabled = calling;
    form[F::BackgroundTone].enabled = calling && d == 0;
    // Kept so writable() judges a change by what the form last offered.
    last_ = form;
    return form;
}

// A row outside the table is rejected and keeps the old selection. The caller reloads the form
// itself.
bool AnalogEmergencyModel::selectRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= AnalogEmergencyTable::count()) {
        return false;
    }
    selected_ = row;
    return true;
}

// Rename goes to the row given, not to the selected one, and then that row becomes the selection.
// The channel editor is asked to reload afterwards.
ChangeResult AnalogEmergencyModel::rename(int row, std::string_view utf8) {
    if (row < 0 || static_cast<std::size_t>(row) >= AnalogEmergencyTable::count()) {
        return ChangeResult::refusedWith({});
    }
    AnalogEmergencyTable(doc_.image())
        .at(static_cast<std::size_t>(row))
        .setName(utf8ToRadio(utf8), lang_);
    normaliseChannels(doc_.image(), std::nullopt);
    selected_ = row;
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

// A field is writable only if the last loaded form showed it and enabled it.
bool AnalogEmergencyModel::writable(F field) const {
    const FieldState& state = last_[field];
    return state.visible && state.enabled;
}

// Reloading first refreshes last_, selected_ and revertValues_ from the image. The checks below
// are therefore made against the current state.
ChangeResult AnalogEmergencyModel::choose(F field, int entry) {
    load();
    if (!writable(field) || entry < 0 ||
        static_cast<std::size_t>(entry) >= last_[field].options.size()) {
        return ChangeResult::refusedWith({});
    }
    const AnalogEmergencyRecord sys =
        AnalogEmergencyTable(doc_.image()).at(static_cast<std::size_t>(selected_));
    // Lists that start at 1 are stored as entry + 1. For example, entry 2 of the 10-second steps
    // ("30") is stored as 3.
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case F::AlarmType:
            sys.setAlarmType(v);
            break;
        case F::AlarmIdType:
            sys.setAlarmIdType(v);
            break;
        case F::SignallingSystem:
            sys.setSignallingSystem(v);
            break;
        case F::ImpoliteTransmissions:
            sys.setImpoliteTransmissions(v + 1);
            break;
        case F::PoliteTransmissions:
            sys.setPoliteTransmissions(v + 1);
            break;
        case F::AlarmMode:
            sys.setAlarmMode(v);
            break;
        case F::RevertChannel:
            // The entry picks the channel number from the list that load() just built.
            sys.setRevertChannel(revertValues_[v]);
            break;
        case F::AlarmDuration:
            sys.setAlarmDuration(v + 1);
            break;
        case F::AlarmCount:
            sys.setAlarmCount(v + 1);
            break;
        case F::AlarmSquelchMode:
            sys.setAlarmSquelchMode(v);
            break;
        case F::EmergencyCallCount:
            sys.setEmergencyCallCount(v + 1);
            break;
        case F::HotMicDuration:
            sys.setHotMicDuration(v + 1);
            break;
        case F::ReceiveDuration:
            sys.setReceiveDuration(v + 1);
            break;
        default:
            // Text and check fields fall through to here and are refused.
            return ChangeResult::refusedWith({});
    }
    // A stored change lists no other windows to refresh.
    return {};
}

ChangeResult AnalogEmergencyModel::check(F field, bool on) {
    load();
    if (!writable(field)) {
        return ChangeResult::refusedWith({});
    }
    const AnalogEmergencyRecord sys =
        AnalogEmergencyTable(doc_.image()).at(static_cast<std::size_t>(selected_));
    switch (field) {
        case F::LocalAlarm:
            sys.setLocalAlarm(on);
            break;
        case F::AutoEmergencyCall:
            sys.setAutoEmergencyCall(on);
            break;
        case F::BackgroundTone:
            sys.setBackgroundTone(on);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

ChangeResult AnalogEmergencyModel::enterText(F field, std::string_view text) {
    load();
    // Empty text is refused, and so is any field other than the alarm ID.
    if (field != F::EmergencyAlarmId || !writable(field) || text.empty()) {
        return ChangeResult::refusedWith({});
    }
    const AnalogEmergencyRecord sys =
        AnalogEmergencyTable(doc_.image()).at(static_cast<std::size_t>(selected_));
    if (!sys.setEmergencyAlarmId(text)) {
        return ChangeResult::refusedWith({});
    }
    // Leading zeros change nothing; a value held within the range does.
    std::string typed(text);
    // The typed text is brought to the stored form (upper-case, left-padded to four digits) so
    // that it can be compared. For example, "1a" becomes "001A".
    std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    typed.insert(0, 4 - typed.size(), '0');
    ChangeResult result;
    // When the record reads back something other than the padded text, the change is still stored,
    // but the result carries the range notice.
    if (typed != sys.emergencyAlarmId()) {
        result.messageKey = "IDS_ALARMID_RANGE";
    }
    return result;
}

}  // namespace dmrcps

/*
 * Builds the DMR emergency system form from the document image and writes the user's choices back.
 * load normalises the systems, clamps the selected row, fills each field's options and selected
 * entry, and derives which fields are enabled from the alarm type, the mode and the auto call
 * flag; it keeps that form in last_ and the revert channel numbers in revertValues_. choose and
 * check call load first, so these enable rules, not a form on screen that may be older, decide
 * whether a change is allowed. add, removeSelected and rename change the table and name the other
 * views to refresh.
 */
#include "editors/dmr_emergency_model.h"

#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/emergency_systems.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/emergency_form.h"
#include "editors/option_list.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using F = DmrEmergencyField;

constexpr unsigned kSilent = 3;      // alarm type whose call-only mode always calls
constexpr unsigned kCallOnly = 3;    // alarm mode without alarm transmissions
constexpr unsigned kAlarmOnly = 1;   // alarm mode without an emergency call
constexpr unsigned kNoCallType = 5;  // alarm type without mode or call

// Sets one field's option texts and selected entry; its enabled and visible flags are left as they
// are.
void set(DmrEmergencyForm& form, F field, std::vector<std::string> options, int entry) {
    FieldState& state = form[field];
    state.options = std::move(options);
    state.selected = entry;
}

}  // namespace

DmrEmergencyForm DmrEmergencyModel::load() {
    CodeplugImage& image = doc_.image();
    // The image is normalised first, so the form reads the values left after the upkeep.
    normaliseDmrEmergency(image, std::nullopt);
    const DmrEmergencyTable table(image);
    const std::size_t count = table.count();
    // A selection past the end falls back to the last system.
    selected_ = std::clamp(selected_, 0, static_cast<int>(count) - 1);
    const DmrEmergencyRecord sys = table.at(static_cast<std::size_t>(selected_));

    DmrEmergencyForm form;
    form.selected = selected_;
    for (std::size_t i = 0; i < count; ++i) {
        // Names are numbered from 1 in the list.
        form.names.push_back(listedName(table.at(i).name(), i + 1));
    }
    form.caption =
        std::to_string(selected_ + 1) + ": " + form.names[static_cast<std::size_t>(selected_)];

    // The revert channels the list offers; another stored one is cleared.
    const ChannelTable channels(image);
    // Entry 0 of the revert list always stands for the value 0, labelled Selected; the entries
    // after it hold the eligible channel numbers, which count from 1, hence number - 1 for the
    // channel table.
    revertValues_.assign(1, 0);
    std::vector<std::string> revertNames{langText(lang_, "IDS_Selected")};
    for (const unsigned number : eligibleDmrRevertChannels(image, true)) {
        revertValues_.push_back(number);
        revertNames.push_back(listedName(channels.at(number - 1).name(), number));
    }
    auto revert = std::find(revertValues_.begin(), revertValues_.end(), sys.revertChannel());
    // A stored channel that is not in the list is written back as 0, so load itself can change the
    // image.
    if (revert == revertValues_.end()) {
        sys.setRevertChannel(0);
        revert = revertValues_.begin();
    }

    const std::vector<std::string> types = optionList(lang_, "DMREmergencyAlarmType");
    const std::vector<std::string> modes = optionList(lang_, "DMREmergencyEmergencyMode");
    const std::vector<std::string> transmissions = numberEntries(1, 15);
    // For the lists read with offset 1, choose stores entry e as e + 1.
    const std::vector<std::string> durations = numberEntries(10, 120, 10);
    set(form, F::AlarmType, types, entryOfValue(sys.alarmType(), 0, types));
    set(form, F::AlarmMode, modes, entryOfValue(sys.alarmMode(), 1, modes));
    set(form, F::RevertChannel, std::move(revertNames),
        static_cast<int>(revert - revertValues_.begin()));
    set(form, F::ImpoliteTransmissions, transmissions,
        entryOfValue(sys.impoliteTransmissions(), 1, transmissions));
    set(form, F::PoliteTransmissions, transmissions,
        entryOfValue(sys.politeTransmissions(), 1, transmissions));
    set(form, F::HotMicDuration, durations, entryOfValue(sys.hotMicDuration(), 1, durations));
    // Auto call has no option texts; entry 1 means on.
    form[F::AutoEmergencyCall].selected = sys.autoEmergencyCall() ? 1 : 0;
    const std::vector<std::string> calls = numberEntries(1, 255);
    set(form, F::EmergencyCallCount, calls, entryOfValue(sys.emergencyCallCount(), 1, calls));
    set(form, F::ReceiveDuration, durations, entryOfValue(sys.receiveDuration(), 1, durations));

    const unsigned t = sys.alarmType();
    const unsigned m = sys.alarmMode();
    const bool a = sys.autoEmergencyCall();
    // Types below 2 make the system inactive and disable every field that depends on it. Example:
    // type 4 with mode 1 (kAlarmOnly) enables the mode, the revert channel and both transmission
    // counts, but calling is false, so auto call and the call fields stay disabled.
    const bool active = t >= 2;
    const bool calling = active && t != kNoCallType && m != kAlarmOnly;
    form[F::AlarmMode].enabled = active && t != kNoCallType;
    form[F::RevertChannel].enabled = active;
    // Transmission counts apply only to modes below call-only (3).
    form[F::ImpoliteTransmissions].enabled = active && m < kCallOnly;
    form[F::PoliteTransmissions].enabled = active && m < kCallOnly;
    // A silent alarm in call-only mode always calls (the upkeep set the flag).
    form[F::AutoEmergencyCall].enabled = calling && !(t == kSilent && m == kCallOnly);
    form[F::EmergencyCallCount].enabled = calling && a;
    form[F::HotMicDuration].enabled = calling && a;
    // The receive duration matters only when more than one emergency call is made.
    form[F::ReceiveDuration].enabled = calling && a && sys.emergencyCallCount() > 1;
    // choose and check decide with this copy.
    last_ = form;
    return form;
}

bool DmrEmergencyModel::selectRow(int row) {
    // Rows out of range are refused and leave the selection as it was.
    if (row < 0 || static_cast<std::size_t>(row) >= DmrEmergencyTable(doc_.image()).count()) {
        return false;
    }
    selected_ = row;
    return true;
}

bool DmrEmergencyModel::canAdd() const {
    return DmrEmergencyTable(doc_.image()).count() < DmrEmergencyTable::capacity();
}

bool DmrEmergencyModel::canDelete() const {
    // Deleting is offered only while more than one system exists.
    return DmrEmergencyTable(doc_.image()).count() > 1;
}

ChangeResult DmrEmergencyModel::add() {
    // No index from appendDmrEmergency means the system was not appended; the result is refused
    // with an empty message key.
    const auto index = appendDmrEmergency(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    normaliseChannels(doc_.image(), std::nullopt);
    selected_ = static_cast<int>(*index);
    // The channel editor lists the systems.
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

ChangeResult DmrEmergencyModel::removeSelected() {
    // deleteEntry returns the views its deletion touched; an empty list means it refused.
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::DmrEmergency, static_cast<std::size_t>(selected_),
                    doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    // The row of the deleted system now holds the next one, or the new last.
    selected_ = std::min(selected_, static_cast<int>(DmrEmergencyTable(doc_.image()).count()) - 1);
    ChangeResult result = ChangeResult::refreshing(changed);
    result.except(ViewKind::DmrEmergency);
    return result;
}

ChangeResult DmrEmergencyModel::rename(int row, std::string_view utf8) {
    const DmrEmergencyTable table(doc_.image());
    if (row < 0 || static_cast<std::size_t>(row) >= table.count()) {
        return ChangeResult::refusedWith({});
    }
    // The name is converted from UTF-8 for the radio, and the renamed row becomes the selected
    // one.
    table.at(static_cast<std::size_t>(row)).setName(utf8ToRadio(utf8), lang_);
    selected_ = row;
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

bool DmrEmergencyModel::writable(F field) const {
    const FieldState& state = last_[field];
    return state.visible && state.enabled;
}

ChangeResult DmrEmergencyModel::choose(F field, int entry) {
    // The form of the last load decides what may change.
    load();
    // Auto call is set through check; a field that is disabled or hidden, or an entry past its
    // options, is refused.
    if (field == F::AutoEmergencyCall || !writable(field) || entry < 0 ||
        static_cast<std::size_t>(entry) >= last_[field].options.size()) {
        return ChangeResult::refusedWith({});
    }
    const DmrEmergencyRecord sys =
        DmrEmergencyTable(doc_.image()).at(static_cast<std::size_t>(selected_));
    // The alarm type is stored as the entry itself, the revert channel through revertValues_
    // (entry 0 gives 0), and every other field as entry + 1, so mode entry 0 stores mode 1.
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case F::AlarmType:
            sys.setAlarmType(v);
            break;
        case F::AlarmMode:
            sys.setAlarmMode(v + 1);
            break;
        case F::RevertChannel:
            sys.setRevertChannel(revertValues_[v]);
            break;
        case F::ImpoliteTransmissions:
            sys.setImpoliteTransmissions(v + 1);
            break;
        case F::PoliteTransmissions:
            sys.setPoliteTransmissions(v + 1);
            break;
        case F::HotMicDuration:
            sys.setHotMicDuration(v + 1);
            break;
        case F::EmergencyCallCount:
            sys.setEmergencyCallCount(v + 1);
            break;
        case F::ReceiveDuration:
            sys.setReceiveDuration(v + 1);
            break;
        case F::AutoEmergencyCall:
            break;
    }
    // After any choice, a silent alarm in call-only mode forces auto call on, which matches load's
    // rule that keeps that box disabled.
    if (sys.alarmType() == kSilent && sys.alarmMode() == kCallOnly) {
        sys.setAutoEmergencyCall(true);
    }
    // An accepted choice returns a default ChangeResult.
    return {};
}

ChangeResult DmrEmergencyModel::check(F field, bool on) {
    load();
    // Only the auto call field is a check box, and it must be enabled in the form just loaded.
    if (field != F::AutoEmergencyCall || !writable(field)) {
        return ChangeResult::refusedWith({});
    }
    DmrEmergencyTable(doc_.image())
        .at(static_cast<std::size_t>(selected_))
        .setAutoEmergencyCall(on);
    return {};
}

}  // namespace dmrcps

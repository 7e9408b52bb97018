/*
 * Two settings-form models, lone worker and man down, read and write one LoneWorkerSettings view
 * of the document's image. Each gives a table of fields under one group caption. fill() first
 * repairs the stored values and then copies them into the form with their ranges, lengths and
 * enabled flags. The store methods write one field of a given kind back and return an empty
 * ChangeResult; a field of another kind is refused without a message.
 */
#include "editors/safety_model.h"

#include <algorithm>

#include "codeplug/lone_worker.h"
#include "document/cdmr_doc.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using K = SettingKind;
using L = LoneWorkerField;
using M = ManDownField;

// Each entry gives the field's index in the form, its kind, a caption identifier and an English
// caption; the index must match the enum value that fill() writes to.
constexpr SettingField kLoneWorker[] = {
    {static_cast<int>(L::On), K::Check, 1149, "Lone Worker"},
    {static_cast<int>(L::ResponseTime), K::Number, 1143, "Response Time [min]"},
    {static_cast<int>(L::ReminderTime), K::Number, 1146, "Reminder Time [s]"},
};
constexpr SettingGroup kLoneWorkerGroups[] = {{1141, "Lone Worker", kLoneWorker}};

// The man down captions have identifiers of their own: the radio
// information form already uses the numbers 1501, 1504 and 1507.
constexpr SettingField kManDown[] = {
    {static_cast<int>(M::On), K::Check, 1510, "Man Down"},
    {static_cast<int>(M::EntryDelay), K::Number, 23301, "Trigger Entry Delay [s]"},
    {static_cast<int>(M::ExitDelay), K::Choice, 23304, "Trigger Exit Delay [s]"},
    {static_cast<int>(M::PreAlert), K::Number, 23307, "Pre-alert Time [s]"},
};
constexpr SettingGroup kManDownGroups[] = {{1511, "Man Down", kManDown}};

template <typename E>
SettingState& at(SettingsForm& form, E field) {
    return form[static_cast<std::size_t>(field)];
}

}  // namespace

std::span<const SettingGroup> LoneWorkerModel::groups() const {
    return kLoneWorkerGroups;
}

void LoneWorkerModel::fill(SettingsForm& form) {
    const LoneWorkerSettings s(doc_.image());
    // Repairing before reading keeps every shown value inside the bounds given below.
    s.repair();
    const bool on = s.loneWorkerOn();
    at(form, L::On).value = on ? 1 : 0;
    SettingState& response = at(form, L::ResponseTime);
    response.value = static_cast<int>(s.responseTimeMinutes());
    response.spin = spinRange(1, 255);
    response.maxLength = 3;
    // While the switch is off, both times are shown but cannot be changed.
    response.enabled = on;
    SettingState& reminder = at(form, L::ReminderTime);
    reminder.value = static_cast<int>(s.reminderTimeSeconds());
    // The reminder's upper bound follows the stored response time.
    reminder.spin = spinRange(0, static_cast<int>(s.reminderTimeMaximum()));
    reminder.maxLength = 3;
    reminder.enabled = on;
}

ChangeResult LoneWorkerModel::storeCheck(int field, bool on) {
    // Only the switch is a check field here; any other index is refused.
    if (static_cast<L>(field) != L::On) {
        return ChangeResult::refusedWith({});
    }
    LoneWorkerSettings(doc_.image()).setLoneWorkerOn(on);
    return {};
}

ChangeResult LoneWorkerModel::storeNumber(int field, int value) {
    const LoneWorkerSettings s(doc_.image());
    // A negative value becomes 0 before the unsigned cast; for example, -5 is stored as 0.
    const auto v = static_cast<unsigned>(std::max(value, 0));
    switch (static_cast<L>(field)) {
        case L::ResponseTime:
            s.setResponseTimeMinutes(v);
            // A shorter response time lowers the reminder's bound.
            s.repair();
            return {};
        case L::ReminderTime:
            // No repair here: the reminder's spin range already follows the response time.
            s.setReminderTimeSeconds(v);
            return {};
        default:
            return ChangeResult::refusedWith({});
    }
}

std::span<const SettingGroup> ManDownModel::groups() const {
    return kManDownGroups;
}

void ManDownModel::fill(SettingsForm& form) {
    const LoneWorkerSettings s(doc_.image());
    s.repair();
    const bool on = s.manDownOn();
    at(form, M::On).value = on ? 1 : 0;
    SettingState& entry = at(form, M::EntryDelay);
    entry.value = static_cast<int>(s.triggerEntryDelaySeconds());
    entry.spin = spinRange(0, 70);
    entry.maxLength = 2;
    entry.enabled = on;
    SettingState& exit = at(form, M::ExitDelay);
    // The last option is the infinite entry; std::min shows any stored value above
    // kExitDelayInfinite as that entry.
    exit.options = countedNumbers(0, static_cast<int>(kExitDelayInfinite));
    exit.options.push_back(langText(lang_, "IDS_Infinite2"));
    exit.value = static_cast<int>(std::min(s.triggerExitDelay(), kExitDelayInfinite));
    exit.enabled = on;
    SettingState& preAlert = at(form, M::PreAlert);
    preAlert.value = static_cast<int>(s.preAlertSeconds());
    preAlert.spin = spinRange(0, static_cast<int>(s.preAlertMaximum()));
    // A single digit fits the pre-alert's upper bound.
    preAlert.maxLength = 1;
    preAlert.enabled = on;
}

ChangeResult ManDownModel::storeChoice(int field, unsigned entry) {
    if (static_cast<M>(field) != M::ExitDelay) {
        return ChangeResult::refusedWith({});
    }
    // The chosen entry's index is written as the exit delay itself, so the infinite entry stores
    // kExitDelayInfinite.
    LoneWorkerSettings(doc_.image()).setTriggerExitDelay(entry);
    return {};
}

ChangeResult ManDownModel::storeCheck(int field, bool on) {
    if (static_cast<M>(field) != M::On) {
        return ChangeResult::refusedWith({});
    }
    LoneWorkerSettings(doc_.image()).setManDownOn(on);
    return {};
}

ChangeResult ManDownModel::storeNumber(int field, int value) {
    const LoneWorkerSettings s(doc_.image());
    // Negative input is clamped to 0 as in the lone worker form.
    const auto v = static_cast<unsigned>(std::max(value, 0));
    switch (static_cast<M>(field)) {
        case M::EntryDelay:
            s.setTriggerEntryDelaySeconds(v);
            // A shorter entry delay lowers the pre-alert's bound.
            s.repair();
            return {};
        case M::PreAlert:
            // Stored as given; its spin range already follows the entry delay.
            s.setPreAlertSeconds(v);
            return {};
        default:
            return ChangeResult::refusedWith({});
    }
}

}  // namespace dmrcps

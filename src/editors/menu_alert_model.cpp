/*
 * Describes and backs two settings forms: the radio menu form and the alert-tone form. Each
 * constexpr table pairs a field number with a control kind, a numeric id and a caption, and the
 * group arrays gather those tables under headings. fill reads the image through MenuSettings or
 * AlertSettings into the form's per-field states. storeChoice and storeCheck write one changed
 * control back, refusing with an empty message any field they do not handle.
 */
#include "editors/menu_alert_model.h"

#include "document/cdmr_doc.h"

namespace dmrcps {
namespace {

using K = SettingKind;

// In the menu tables the field number is the menu entry number itself, because fill and storeCheck
// use the field directly as the entry index.
constexpr SettingField kRadioInfo[] = {
    {1, K::Check, 2201, "Radio ID"},
    {2, K::Check, 2202, "Firmware Version"},
};
constexpr SettingField kZone[] = {
    {3, K::Check, 2203, "Zone"},
};
constexpr SettingField kRadioSettings[] = {
    {4, K::Check, 2204, "Talkaround"},
    {5, K::Check, 2205, "Tones/Alerts"},
    {6, K::Check, 2206, "Power"},
    {7, K::Check, 2207, "Backlight"},
    {8, K::Check, 2208, "Keypad Light"},
    {9, K::Check, 2209, "Squelch"},
    {10, K::Check, 2210, "Power-on Screen"},
    {11, K::Check, 2211, "Keypad Lock"},
    {12, K::Check, 2212, "Language"},
    {13, K::Check, 2213, "LED Indicator"},
    {14, K::Check, 2214, "VOX"},
    {15, K::Check, 2215, "TX Time Limit"},
    {16, K::Check, 2216, "Clock"},
    {17, K::Check, 2217, "Private Call Match"},
    {18, K::Check, 2218, "Group Call Match"},
    {19, K::Check, 2219, "Recording"},
};
constexpr SettingField kToneSettings[] = {
    {20, K::Check, 2220, "Profile"},
    {21, K::Check, 2221, "Key Tone"},
    {22, K::Check, 2222, "Battery Alert Tone"},
    {23, K::Check, 2223, "Message Alert Tone"},
    {24, K::Check, 2224, "Private Call Tone"},
    {25, K::Check, 2225, "Group Call Tone"},
    {26, K::Check, 2226, "Call End Tone"},
    {27, K::Check, 2227, "Channel Announcement"},
};
// Entry 58 sits in the contacts table, out of number order. Entries 0, 28, 61 and 62 appear in no
// table.
constexpr SettingField kContacts[] = {
    {29, K::Check, 2229, "Contact Details"}, {30, K::Check, 2230, "Add Contact"},
    {31, K::Check, 2231, "Edit Contact"},    {32, K::Check, 2232, "Delete Contact"},
    {33, K::Check, 2233, "Send Message"},    {34, K::Check, 2234, "Applications"},
    {58, K::Check, 2258, "Manual Dial"},
};
constexpr SettingField kServices[] = {
    {35, K::Check, 2235, "Call Alert"},     {36, K::Check, 2236, "Radio Check"},
    {37, K::Check, 2237, "Remote Monitor"}, {38, K::Check, 2238, "Radio Activate"},
    {39, K::Check, 2239, "Radio Kill"},
};
constexpr SettingField kMessages[] = {
    {40, K::Check, 2240, "Inbox"},      {41, K::Check, 2241, "Write Message"},
    {42, K::Check, 2242, "Outbox"},     {43, K::Check, 2243, "Quick Texts"},
    {44, K::Check, 2244, "Delete All"}, {45, K::Check, 2245, "Drafts"},
};
constexpr SettingField kCallLog[] = {
    {46, K::Check, 2246, "Missed Calls"},
    {47, K::Check, 2247, "Answered Calls"},
    {48, K::Check, 2248, "Outgoing Calls"},
    {49, K::Check, 2249, "Delete Call Log"},
};
constexpr SettingField kScan[] = {
    {50, K::Check, 2250, "Scan On/Off"},
    {51, K::Check, 2251, "Scan List"},
};
constexpr SettingField kProgramming[] = {
    {52, K::Check, 2252, "Frequency"},   {53, K::Check, 2253, "Time Slot"},
    {54, K::Check, 2254, "Colour Code"}, {55, K::Check, 2255, "CTCSS/DCS"},
    {56, K::Check, 2256, "TX Contact"},  {57, K::Check, 2257, "RX Group List"},
    {59, K::Check, 2259, "Radio ID"},    {60, K::Check, 2260, "Radio Alias"},
};
// kMenuResetTimeField equals kMenuEntryCount, one past the last menu entry, so its state follows
// the entry states in the form. storeCheck refuses it through its range check.
constexpr SettingField kTiming[] = {
    {kMenuResetTimeField, K::Choice, 1901, "Menu Reset Time [s]"},
};

constexpr SettingGroup kMenuGroups[] = {
    {1900, "Menu", kTiming},
    {7100, "Radio Information", kRadioInfo},
    {7102, "Zone", kZone},
    {7103, "Radio Settings", kRadioSettings, 2},
    {7105, "Tone Settings", kToneSettings},
    {7107, "Contacts", kContacts},
    {7108, "Enhanced Services", kServices},
    {7109, "Messages", kMessages},
    {7110, "Call Log", kCallLog},
    {7111, "Scan", kScan},
    {7112, "Channel Programming", kProgramming},
};

using A = AlertField;
// Converts an AlertField into the int field number used by the tables and the form. The enum
// order, not the table order, fixes each state's index: KeyTone is field 0 although the tones
// table lists it fifth.
constexpr int a(A field) {
    return static_cast<int>(field);
}

constexpr SettingField kTones[] = {
    {a(A::MaximumVolume), K::Choice, 1414, "Maximum Volume"},
    {a(A::PrivateCallTonePattern), K::Choice, 1416, "Private Call Tone"},
    {a(A::GroupCallTonePattern), K::Choice, 1418, "Group Call Tone"},
    {a(A::CallEndTonePattern), K::Choice, 1420, "Call End Tone"},
    {a(A::KeyTone), K::Check, 1432, "Key Tone"},
    {a(A::BatteryTone), K::Check, 1446, "Battery Tone"},
    {a(A::LowBatteryTone), K::Check, 1428, "Low Battery Tone"},
    {a(A::CallEndTone), K::Check, 1429, "Call End Tone"},
    {a(A::PrivateCallTone), K::Check, 1430, "Private Call Tone"},
    {a(A::GroupCallTone), K::Check, 1433, "Group Call Tone"},
    {a(A::TextMessageTone), K::Check, 1431, "Text Message Tone"},
    {a(A::ChannelTone), K::Check, 1444, "Channel Tone"},
    {a(A::SignallingSideTone), K::Check, 1434, "Signalling Side Tone"},
};
constexpr SettingField kVibration[] = {
    {a(A::Vibration), K::Check, 1435, "Vibration"},
};
constexpr SettingGroup kAlertGroups[] = {
    {1400, "Tone Alerts", kTones},
    {1442, "Vibration", kVibration},
};

}  // namespace

std::span<const SettingGroup> MenuModel::groups() const {
    return kMenuGroups;
}

// Every menu entry gets a value (1 when available) and a visibility from isMenuEntryShown,
// including entries with no control.
void MenuModel::fill(SettingsForm& form) {
    const MenuSettings menu(doc_.image());
    for (unsigned n = 0; n < kMenuEntryCount; ++n) {
        SettingState& s = form[n];
        s.value = menu.entryAvailable(n) ? 1 : 0;
        s.visible = isMenuEntryShown(n);
    }
    SettingState& reset = form[kMenuResetTimeField];
    // The reset-time options start at 1, so the option index is seconds minus 1. For example, 4
    // seconds shows index 3, while a stored 0 or 11 shows no selection (-1).
    reset.options = countedNumbers(1, 10);
    const unsigned seconds = menu.resetTimeSeconds();
    reset.value = seconds >= 1 && seconds <= 10 ? static_cast<int>(seconds) - 1 : -1;
}

// The only choice on this form is the reset time. The 0-based option index is turned back into
// seconds, so entry 3 stores 4.
ChangeResult MenuModel::storeChoice(int field, unsigned entry) {
    if (field != kMenuResetTimeField) {
        return ChangeResult::refusedWith({});
    }
    MenuSettings(doc_.image()).setResetTimeSeconds(entry + 1);
    return {};
}

// Refuses fields outside the menu entries, which includes the reset-time field. It also refuses
// any entry for which menuEntryBit is false, so such an entry never reaches setEntryAvailable.
ChangeResult MenuModel::storeCheck(int field, bool on) {
    if (field < 0 || static_cast<unsigned>(field) >= kMenuEntryCount ||
        !menuEntryBit(static_cast<unsigned>(field))) {
        return ChangeResult::refusedWith({});
    }
    MenuSettings(doc_.image()).setEntryAvailable(static_cast<unsigned>(field), on);
    return {};
}

std::span<const SettingGroup> AlertModel::groups() const {
    return kAlertGroups;
}

// The at lambda indexes the form by AlertField. The check values are 1 or 0, and the vibration
// control is enabled only when the image reports vibration as available.
void AlertModel::fill(SettingsForm& form) {
    const AlertSettings alerts(doc_.image());
    auto at = [&form](A field) -> SettingState& { return form[static_cast<std::size_t>(field)]; };
    auto check = [&](A field, bool on) { at(field).value = on ? 1 : 0; };
    check(A::KeyTone, alerts.keyTone());
    check(A::BatteryTone, alerts.batteryTone());
    check(A::LowBatteryTone, alerts.lowBatteryTone());
    check(A::CallEndTone, alerts.callEndTone());
    check(A::PrivateCallTone, alerts.privateCallTone());
    check(A::GroupCallTone, alerts.groupCallTone());
    check(A::TextMessageTone, alerts.textMessageTone());
    check(A::ChannelTone, alerts.channelTone());
    check(A::SignallingSideTone, alerts.signallingSideTone());
    check(A::Vibration, alerts.vibration());
    at(A::Vibration).enabled = alerts.vibrationAvailable();

    // Volume uses the same mapping as the menu reset time: stored 1..10 becomes index 0..9, and
    // anything else becomes -1.
    const unsigned volume = alerts.maximumVolume();
    at(A::MaximumVolume).options = countedNumbers(1, 10);
    at(A::MaximumVolume).value = volume >= 1 && volume <= 10 ? static_cast<int>(volume) - 1 : -1;
    // For tone patterns the stored value is the option index itself. A stored value with no
    // matching option shows no selection.
    auto pattern = [&](A field, unsigned stored) {
        SettingState& s = at(field);
        s.options = countedNumbers(0, 5);
        s.value = stored < s.options.size() ? static_cast<int>(stored) : -1;
    };
    pattern(A::PrivateCallTonePattern, alerts.privateCallTonePattern());
    pattern(A::GroupCallTonePattern, alerts.groupCallTonePattern());
    pattern(A::CallEndTonePattern, alerts.callEndTonePattern());
}

// Volume converts the option index back by adding 1. Patterns store the index unchanged, mirroring
// fill. Check fields and Count fall to the refusal.
ChangeResult AlertModel::storeChoice(int field, unsigned entry) {
    const AlertSettings alerts(doc_.image());
    switch (static_cast<A>(field)) {
        case A::MaximumVolume:
            alerts.setMaximumVolume(entry + 1);
            break;
        case A::PrivateCallTonePattern:
            alerts.setPrivateCallTonePattern(entry);
            break;
        case A::GroupCallTonePattern:
            alerts.setGroupCallTonePattern(entry);
            break;
        case A::CallEndTonePattern:
            alerts.setCallEndTonePattern(entry);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

// Each check field maps to its own setter. The choice fields and Count are refused.
ChangeResult AlertModel::storeCheck(int field, bool on) {
    const AlertSettings alerts(doc_.image());
    switch (static_cast<A>(field)) {
        case A::KeyTone:
            alerts.setKeyTone(on);
            break;
        case A::BatteryTone:
            alerts.setBatteryTone(on);
            break;
        case A::LowBatteryTone:
            alerts.setLowBatteryTone(on);
            break;
        case A::CallEndTone:
            alerts.setCallEndTone(on);
            break;
        case A::PrivateCallTone:
            alerts.setPrivateCallTone(on);
            break;
        case A::GroupCallTone:
            alerts.setGroupCallTone(on);
            break;
        case A::TextMessageTone:
            alerts.setTextMessageTone(on);
            break;
        case A::ChannelTone:
            alerts.setChannelTone(on);
            break;
        case A::SignallingSideTone:
            alerts.setSignallingSideTone(on);
            break;
        case A::Vibration:
            alerts.setVibration(on);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

}  // namespace dmrcps

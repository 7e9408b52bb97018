/*
 * Adapts the codeplug's key settings and its two one-touch tables to form cells, and turns cell
 * choices back into stored values. The settings-form side (groups, fill, storeChoice, storeNumber)
 * maps fields 0..11 to key slots and the two later fields to the long-press duration and the
 * numeric input. loadOneTouch builds every one-touch cell from the image's contacts, quick texts,
 * 2-tone list and telegrams. It also records in contactValues_, callTypeValues_ and last_ which
 * stored value lies behind each list position. chooseOneTouch and chooseOneTouch2 call
 * loadOneTouch first, so those maps match the current image before an entry position is turned
 * back into a value.
 */
#include "editors/key_model.h"

#include <algorithm>

#include "codeplug/contacts.h"
#include "codeplug/five_tone.h"
#include "codeplug/quick_texts.h"
#include "codeplug/two_tone.h"
#include "document/cdmr_doc.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using K = SettingKind;

// Field numbers 0..11 double as key slot numbers in fill and storeChoice: for each key, the short
// press comes first and the long press second.
constexpr SettingField kKeys[] = {
    {0, K::Choice, 2800, "TK Short Press"},  {1, K::Choice, 2801, "TK Long Press"},
    {2, K::Choice, 2802, "SK1 Short Press"}, {3, K::Choice, 2803, "SK1 Long Press"},
    {4, K::Choice, 2804, "SK2 Short Press"}, {5, K::Choice, 2805, "SK2 Long Press"},
    {6, K::Choice, 2806, "SK3 Short Press"}, {7, K::Choice, 2807, "SK3 Long Press"},
    {8, K::Choice, 2808, "P1 Short Press"},  {9, K::Choice, 2809, "P1 Long Press"},
    {10, K::Choice, 2810, "P2 Short Press"}, {11, K::Choice, 2811, "P2 Long Press"},
};
// These two fields follow the key slots and are numbered by kLongPressField and
// kNumericInputField.
constexpr SettingField kOther[] = {
    {kLongPressField, K::Number, 1251, "Long Press Duration [s]"},
    {kNumericInputField, K::Choice, 1368, "Numeric Key Default Input"},
};
constexpr SettingGroup kGroups[] = {
    {16800, "Programmable Keys", kKeys, 2},
    {16801, "Key Settings", kOther},
};

// When loadOneTouch reads a contact number above this, it writes the number back as 0 in the
// image.
constexpr unsigned kMaxContact = 800;
// "CallType" entries a private-call contact offers, and those of the others.
constexpr unsigned kPrivateCallTypes[] = {0, 1, 3, 4, 5, 6, 7, 8};
// loadOneTouch keeps only the values that have a text in the CallType option list, and
// callTypeValues_ stores the kept values so that a chosen position maps back to its value.
constexpr unsigned kOtherCallTypes[] = {0, 2, 3};

// Gives the index of value in values, or -1 when it is absent; -1 makes a combo show no selection.
// Example: values {0, 5, 2} with value 2 gives 2, and value 7 gives -1.
int positionOf(const std::vector<unsigned>& values, unsigned value) {
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

// Builds a read-only cell whose single entry is already selected, for rows that offer nothing to
// choose.
OneTouchCell fixedCell(std::string text) {
    OneTouchCell cell;
    cell.editable = false;
    cell.options.push_back(std::move(text));
    cell.selected = 0;
    return cell;
}

}  // namespace

std::span<const SettingGroup> KeyModel::groups() const {
    return kGroups;
}

// Every key slot gets the same names list, made by looking up each offered function code in
// KEYFUNC. A slot's selection is the position of its stored code within offered. Example: with
// offered {0, 4, 9}, a slot storing 9 selects entry 2.
void KeyModel::fill(SettingsForm& form) {
    const KeySettings keys(doc_.image());
    const auto offered = offeredKeyFunctions();
    std::vector<std::string> names;
    names.reserve(offered.size());
    for (std::uint8_t code : offered) {
        names.push_back(langItem(lang_, "KEYFUNC", code));
    }
    for (std::size_t slot = 0; slot < kKeySlotCount; ++slot) {
        SettingState& s = form[slot];
        s.options = names;
        const auto found = std::find(offered.begin(), offered.end(), keys.keyFunction(slot));
        // A code the lists do not offer shows the first entry; the byte stays.
        s.value = found == offered.end() ? 0 : static_cast<int>(found - offered.begin());
        // A slot whose key the image reports as absent stays listed but is disabled.
        s.enabled = keys.keyExists(slot);
    }
    SettingState& duration = form[kLongPressField];
    // The stored value is shown unchanged. The spin runs from 5 to 50 in steps of 5, and at most
    // three characters can be typed.
    duration.value = static_cast<int>(keys.longPressDurationTenths());
    duration.spin = spinRange(5, 50, 5, true);
    duration.maxLength = 3;
    SettingState& input = form[kNumericInputField];
    input.options = optionList(lang_, "KeypadDefaultInputType");
    const unsigned stored = keys.defaultNumericInput();
    // A stored index past the option list shows no selection (-1) rather than reading past the
    // list.
    input.value = stored < input.options.size() ? static_cast<int>(stored) : -1;
    // On images without the second one-touch table, this field is hidden, not merely disabled.
    input.visible = keys.hasOneTouchTable2();
}

// A key slot's entry is a position in the same offered list that fill used, and it is turned back
// into a function code. Any field that is neither a key slot nor the numeric input is refused.
ChangeResult KeyModel::storeChoice(int field, unsigned entry) {
    const KeySettings keys(doc_.image());
    if (field >= 0 && field < static_cast<int>(kKeySlotCount)) {
        keys.setKeyFunction(static_cast<std::size_t>(field), offeredKeyFunctions()[entry]);
        return {};
    }
    if (field == kNumericInputField) {
        keys.setDefaultNumericInput(entry);
        return {};
    }
    return ChangeResult::refusedWith({});
}

ChangeResult KeyModel::storeNumber(int field, int value) {
    if (field != kLongPressField) {
        return ChangeResult::refusedWith({});
    }
    // Negative values are clamped to 0 before the unsigned cast, so they cannot wrap to a large
    // number.
    KeySettings(doc_.image()).setLongPressDurationTenths(static_cast<unsigned>(std::max(value, 0)));
    return {};
}

// Builds the shared lists first, then each row's cells. Reading also writes: contacts out of range
// are cleared in the image, and contact rows are made consistent.
OneTouchForm KeyModel::loadOneTouch() {
    CodeplugImage& image = doc_.image();
    const std::string none = langText(lang_, "IDS_NONE");

    // Contacts in name order, without the all-call contact.
    std::vector<std::string> contactNames{none};
    // Position 0 is the none entry and maps to contact number 0. Each later entry maps to its
    // table slot plus one, so stored contact numbers are 1-based. Example: the contact in slot 4
    // is stored as 5.
    contactValues_.assign(1, 0);
    const ContactTable contacts(image);
    const unsigned contactCount = contacts.count();
    for (std::size_t row = 0; row < contactCount; ++row) {
        // Rows without a slot are skipped, and so are all-call contacts. List positions therefore
        // differ from table slots, and contactValues_ holds the mapping between them.
        if (const auto slot = contacts.slotOfRow(ContactOrder::ByName, row)) {
            const ContactRecord contact = contacts.at(*slot);
            if (contact.callType() != kCallTypeAll) {
                contactNames.push_back(displayName(contact.name()));
                contactValues_.push_back(static_cast<unsigned>(*slot + 1));
            }
        }
    }
    const auto modes = optionList(lang_, "CallMode");
    const auto callTypes = optionList(lang_, "CallType");
    // Entry 0 is none and quick text i is entry i + 1, so a stored message value equals its list
    // position.
    std::vector<std::string> messages{none};
    const QuickTextTable quickTexts(image);
    const std::size_t quickTextCount = quickTexts.count();
    for (std::size_t i = 0; i < quickTextCount; ++i) {
        messages.push_back(displayName(quickTexts.at(i).text()));
    }
    // Unlike the message list, the 2-tone and telegram lists hold only real entries. A stored
    // target index is used directly as the list position.
    std::vector<std::string> twoTone;
    const TwoToneListTable twoToneList(image);
    for (std::size_t i = 0; i < twoToneList.count(); ++i) {
        twoTone.push_back(displayName(twoToneList.at(i).name()));
    }
    std::vector<std::string> telegrams;
    // Each telegram is named by the localized word and a 1-based number; the third telegram shows
    // the word followed by 3.
    const std::string telegram = langText(lang_, "ISDC_Telegram");
    const std::size_t telegramCount = EncoderTelegramTable(image).count();
    for (std::size_t i = 0; i < telegramCount; ++i) {
        telegrams.push_back(telegram + " " + std::to_string(i + 1));
    }

    OneTouchForm form;
    const OneTouchTable table(image);
    for (std::size_t r = 0; r < OneTouchTable::capacity(); ++r) {
        const OneTouchRecord call = table.at(r);
        // The record in the image is cleared, not just the display value.
        if (call.contact() > kMaxContact) {
            call.setContact(0);
        }
        const unsigned mode = call.callMode();
        // Only contact-mode rows are adjusted here; chooseOneTouch adjusts again after each
        // contact choice.
        if (mode == static_cast<unsigned>(CallMode::Contact)) {
            call.makeCallTypeConsistent();
        }
        auto& cells = form.calls[r];

        OneTouchCell& modeCell = cells[kCallModeColumn - 1];
        modeCell.options = modes;
        // A mode value past the CallMode list shows no selection.
        modeCell.selected = mode < modes.size() ? static_cast<int>(mode) : -1;

        OneTouchCell& target = cells[kTargetColumn - 1];
        // Every nonzero mode other than 2-tone and telegram is treated as a contact row.
        const bool contactRow = mode != 0 && mode != static_cast<unsigned>(CallMode::TwoTone) &&
                                mode != static_cast<unsigned>(CallMode::Telegram);
        if (mode == 0) {
            target = fixedCell(none);
        } else if (!contactRow) {
            target.options = mode == static_cast<unsigned>(CallMode::TwoTone) ? twoTone : telegrams;
            target.selected = call.targetIndex() < target.options.size()
                                  ? static_cast<int>(call.targetIndex())
                                  : -1;
        } else {
            target.options = contactNames;
            target.selected = positionOf(contactValues_, call.contact());
        }

        OneTouchCell& type = cells[kCallTypeColumn - 1];
        auto& typeValues = callTypeValues_[r];
        typeValues.clear();
        const unsigned storedType = call.callType();
        // The call type can be chosen only when a contact is set. The options depend on whether
        // that contact is a private call (kPrivateCallTypes) or not (kOtherCallTypes). Stored
        // contact n is read from table slot n - 1.
        if (contactRow && call.contact() != 0) {
            const bool privateCall = contacts.at(call.contact() - 1).callType() == kCallTypePrivate;
            for (unsigned v : privateCall ? std::span<const unsigned>(kPrivateCallTypes)
                                          : std::span<const unsigned>(kOtherCallTypes)) {
                if (v < callTypes.size()) {
                    type.options.push_back(callTypes[v]);
                    typeValues.push_back(v);
                }
            }
            // A stored type that is not among the offered values shows no selection.
            type.selected = positionOf(typeValues, storedType);
        } else {
            // Without a contact, the stored type is shown as a fixed cell, or as empty text when
            // it lies past the list.
            type = fixedCell(storedType < callTypes.size() ? callTypes[storedType] : std::string());
        }

        OneTouchCell& message = cells[kMessageColumn - 1];
        message.options = messages;
        message.selected = call.message() < messages.size() ? static_cast<int>(call.message()) : -1;
        // A message can be chosen in every mode except 0.
        message.editable = mode != 0;
    }

    const KeySettings keys(image);
    const bool table2 = keys.hasOneTouchTable2();
    // Table 2 always lists every entry but is editable only when the image has that table.
    // Contacts out of range are cleared as in table 1.
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        if (keys.oneTouch2Contact(i) > kMaxContact) {
            keys.setOneTouch2Contact(i, 0);
        }
        OneTouchCell& cell = form.contacts[i];
        cell.options = contactNames;
        cell.selected = positionOf(contactValues_, keys.oneTouch2Contact(i));
        cell.editable = table2;
    }
    // last_ keeps this form so the choose methods can check the cell as it was shown.
    last_ = form;
    return form;
}

// Checks the row and column, reloads to refresh the maps, then refuses an entry in a disabled cell
// or one past the cell's list. Only after that is the position written as the column's value.
ChangeResult KeyModel::chooseOneTouch(std::size_t row, int column, int entry) {
    if (row >= OneTouchTable::capacity() || column < kCallModeColumn || column > kMessageColumn) {
        return ChangeResult::refusedWith({});
    }
    loadOneTouch();
    const OneTouchCell& cell = last_.calls[row][static_cast<std::size_t>(column - 1)];
    if (!cell.editable || entry < 0 || static_cast<std::size_t>(entry) >= cell.options.size()) {
        return ChangeResult::refusedWith({});
    }
    const auto position = static_cast<unsigned>(entry);
    const OneTouchRecord call = OneTouchTable(doc_.image()).at(row);
    switch (column) {
        case kCallModeColumn:
            // The CallMode list position is the mode value itself.
            call.setCallMode(position);
            break;
        case kTargetColumn:
            // Position 0 of a target list clears the target, whatever the mode.
            if (position == 0) {
                call.clearTarget();
            } else if (call.callMode() == static_cast<unsigned>(CallMode::TwoTone) ||
                       call.callMode() == static_cast<unsigned>(CallMode::Telegram)) {
                call.setTargetIndex(position);
            } else {
                // The contact position maps back through contactValues_; the call type is then
                // made consistent with the new contact.
                call.setContact(contactValues_[position]);
                call.makeCallTypeConsistent();
            }
            break;
        case kCallTypeColumn:
            // The loadOneTouch call above filled callTypeValues_[row], so position indexes the
            // values offered for this row.
            call.setCallType(callTypeValues_[row][position]);
            break;
        default:
            // The message position is stored unchanged, and position 0 is none.
            call.setMessage(position);
            break;
    }
    return {};
}

// Follows the same order as chooseOneTouch: reload, check the cell, then store the contact number
// behind the position. Entry 0 stores 0.
ChangeResult KeyModel::chooseOneTouch2(std::size_t i, int entry) {
    if (i >= kOneTouch2Count) {
        return ChangeResult::refusedWith({});
    }
    loadOneTouch();
    const OneTouchCell& cell = last_.contacts[i];
    if (!cell.editable || entry < 0 || static_cast<std::size_t>(entry) >= cell.options.size()) {
        return ChangeResult::refusedWith({});
    }
    KeySettings(doc_.image())
        .setOneTouch2Contact(i, contactValues_[static_cast<std::size_t>(entry)]);
    return {};
}

}  // namespace dmrcps

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"
#include "resources/lang_reader.h"

// Programmable keys and one-touch calls. The key functions live in the
// general settings page; one-touch table 1 holds five 5-byte records at
// 0x5300, and a separate array of 15 contact numbers at 0x1e800 serves
// both tables (slots 0..4 for table 1, 5..14 for table 2).
namespace dmrcps {

// Key slots 0..11: TK, SK1, SK2, SK3, P1, P2, short press then long press.
inline constexpr std::size_t kKeySlotCount = 12;
// Codes 0..41; anything else is stored as 0.
inline constexpr unsigned kKeyFunctionCount = 42;
inline constexpr std::size_t kOneTouch2Count = 10;

// The key fields, relative to the general settings page at 0x5000 (part 0),
// and one-touch table 2's contact numbers (part 1, from slot 5 of the
// contact slot array). Key slots are numbered TK, SK1, SK2, SK3, P1, P2,
// short press then long press; 0x5156 between SK2 long and SK3 short holds
// the long-press duration.
namespace key_fields {
inline constexpr std::uint8_t kTable2Part = 1;
inline constexpr std::string_view kNumericInputWords[] = {"dial", "channel_selection"};
inline constexpr std::string_view kFunctionWords[] = {
    "unassigned",        "volume",
    "channel_up",        "channel_down",
    "zone_up",           "monitor",
    "permanent_monitor", "power_level",
    "talkaround",        "squelch_off",
    "scan_on_off",       "nuisance_channel_delete",
    "emergency_on",      "emergency_off",
    "keypad_lock",       "backlight",
    "vox_on_off",        "zone_selection",
    "zone_down",         "encryption_on_off",
    "call_alert",        "radio_check",
    "remote_monitor",    "one_touch_call_1",
    "radio_enable",      "radio_disable",
    "one_touch_call_2",  "one_touch_call_3",
    "one_touch_call_4",  "one_touch_call_5",
    "text_message",      "contacts",
    "call_log",          "repeater_talkaround",
    "telemetry",         "battery_indicator",
    "lone_worker",       "man_down",
    "recording",         "priority_scan",
    "squelch_level",     "dual_watch"};

inline constexpr Field kNumericInput =
    choice("default_numeric_input", 0x149, 0, 8, kNumericInputWords);
inline constexpr Field kFunctionsLow =
    repeated(choice("functions_tk_sk1_sk2", 0x150, 0, 8, kFunctionWords), 6, 1);
inline constexpr Field kLongPressDuration = byteField("long_press_duration", 0x156);  // 0.5 s
inline constexpr Field kFunctionsHigh =
    repeated(choice("functions_sk3_p1_p2", 0x157, 0, 8, kFunctionWords), 6, 1);
inline constexpr Field kOneTouch2Contacts = inPart(
    repeated(reference("one_touch_2_contacts", 0, 0, 16, List::Contacts), kOneTouch2Count, 2),
    kTable2Part);
}  // namespace key_fields

// The one-touch record's fields (part 0, 5 bytes) and its contact number in
// the contact slot array (part 1).
namespace one_touch_fields {
inline constexpr std::uint8_t kContactPart = 1;
inline constexpr std::string_view kCallModeWords[] = {"none", "digital_contact", "two_tone",
                                                      "five_tone_telegram"};
inline constexpr std::string_view kCallTypeWords[] = {
    "voice_call",     "call_alert", "group_alert",    "text_message",  "radio_check",
    "remote_monitor", "radio_kill", "radio_activate", "status_message"};

inline constexpr Field kMode = choice("call_mode", 0, 0, 8, kCallModeWords);
// 0-based entry of the 2-tone list or telegram, by the call mode.
inline constexpr Field kTarget = byteField("target", 1);
inline constexpr Field kCallType = choice("call_type", 2, 0, 8, kCallTypeWords);
inline constexpr Field kMessage = reference("message", 3, 0, 8, List::QuickTexts);
inline constexpr Field kContact =
    inPart(reference("contact", 0, 0, 16, List::Contacts), kContactPart);
}  // namespace one_touch_fields

const TableFields& keyTableFields();
const TableFields& oneTouchTableFields();

// Where key slot k is stored: 0x5156 between SK2 long and SK3 short holds
// the long-press duration. Throws std::out_of_range for k >= 12.
std::size_t keySlotOffset(std::size_t k);

// The codes every key list offers, ascending; the others are never offered.
std::span<const std::uint8_t> offeredKeyFunctions();
bool isKeyFunctionOffered(unsigned code);

class KeySettings : public RecordView {
public:
    explicit KeySettings(CodeplugImage& image) : RecordView(image, regions::kGeneralSettings) {}

    unsigned keyFunction(std::size_t slot) const;
    void setKeyFunction(std::size_t slot, unsigned code) const;  // 42 or more stores 0
    // Whether the model has the key of a slot (TK always).
    bool keyExists(std::size_t slot) const;
    // Whether the model has one-touch table 2 and the numeric-key input.
    bool hasOneTouchTable2() const;

    unsigned longPressDurationTenths() const;  // 5..50 in steps of 5
    void setLongPressDurationTenths(unsigned tenths) const;
    unsigned defaultNumericInput() const;  // list index
    void setDefaultNumericInput(unsigned index) const;

    // One-touch table 2: a contact number per entry (0 = none).
    unsigned oneTouch2Contact(std::size_t i) const;
    void setOneTouch2Contact(std::size_t i, unsigned contact) const;  // outside 0..800 stores 0
};

enum class CallMode : std::uint8_t { None = 0, Contact = 1, TwoTone = 2, Telegram = 3 };

inline constexpr unsigned kCallTypeWithMessage = 3;

class OneTouchRecord : public RecordView {
public:
    OneTouchRecord(CodeplugImage& image, std::size_t r);

    std::size_t index() const { return index_; }

    unsigned callMode() const;  // list index; 0..3 are the modes of CallMode
    // A new mode of 0, or one that differs from the stored mode, clears the
    // contact, target index, call type and message.
    void setCallMode(unsigned mode) const;
    unsigned targetIndex() const;  // 0-based 2-tone list entry or telegram
    void setTargetIndex(unsigned index) const;
    unsigned callType() const;
    // Any value but 3 also clears the message, which only that call type sends.
    void setCallType(unsigned type) const;
    unsigned message() const;                 // 0 = none, n = quick text n
    void setMessage(unsigned text) const;     // outside 0..20 stores 0
    unsigned contact() const;                 // 0 = none, n = contact slot n - 1
    void setContact(unsigned contact) const;  // outside 0..800 stores 0
    // Choosing "none" as the target: contact, target, call type and message go.
    void clearTarget() const;
    // The correction made before a contact row is shown: a contact above 800
    // becomes 0; then with no contact the call type becomes 0, with a private
    // contact type 2 is not allowed, with any other contact types 1 and above
    // 3 are not; a type not allowed becomes 0. Only rows in contact mode.
    void makeCallTypeConsistent() const;

private:
    std::size_t index_;
};

class OneTouchTable {
public:
    explicit OneTouchTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kOneTouchCount; }
    OneTouchRecord at(std::size_t r) const { return OneTouchRecord(*image_, r); }

private:
    CodeplugImage* image_;
};

// A new image leaves both one-touch tables empty (the key functions are
// part of the general settings defaults).
void buildKeyDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

// The key references after a load or a deletion. For every table-1 record
// in use (mode not 0): a deleted 2-tone list entry or telegram d clears a
// target index d of a row of that mode to 0 and lowers those above it;
// under any other deletion (or none) a contact above 800, the deleted
// contact or the all-call contact is cleared, and the message follows the
// quick-text deletion (cleared, those above lowered). Contacts are slot
// numbers: no other contact reference changes. Table 2 loses contacts above
// 800 and the deleted contact.
void normaliseKeys(CodeplugImage& image, const OptionalDeletion& deletion);

}  // namespace dmrcps

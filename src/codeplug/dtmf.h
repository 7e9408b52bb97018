#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/analog_table.h"
#include "image/codecs.h"
#include "image/record.h"
#include "image/regions.h"

// DTMF encode systems (tone timing and the access codes of the P1 and P2
// buttons) and the phone list (named DTMF numbers).
namespace dmrcps {

class LangReader;

// The button a DTMF code is sent from.
enum class DtmfButton : unsigned { None = 0, P1 = 1, P2 = 2 };

// The DTMF system record's fields (80 bytes). Durations are stored in 20 ms
// units less one (pretime: 20 ms units; hold time: 20 ms units less five;
// live dial: 25 ms units less one).
namespace dtmf_system_fields {
inline constexpr std::string_view kButtonWords[] = {"none", "p1", "p2"};

inline constexpr Field kName = text("name", 0, 16);
inline constexpr Field kDigitDuration = byteField("digit_duration", 0x11);
inline constexpr Field kDigitInterval = byteField("digit_interval", 0x12);
inline constexpr Field kPauseDigit = byteField("pause_digit_duration", 0x13);
inline constexpr Field kPretime = byteField("pretime", 0x14);
inline constexpr Field kHoldTime = byteField("hold_time", 0x15);
inline constexpr Field kLiveDial = byteField("live_dial_digit_duration", 0x16);
inline constexpr Field kAccessButton = choice("access_code_button", 0x1a, 0, 4, kButtonWords);
inline constexpr Field kDeaccessButton = choice("deaccess_code_button", 0x1a, 4, 4, kButtonWords);
inline constexpr Field kAccessCode = digits("access_code", 0x1b, codec::kDtmfWidth);
inline constexpr Field kDeaccessCode = digits("deaccess_code", 0x2b, codec::kDtmfWidth);
}  // namespace dtmf_system_fields

// The phone list record's fields (48 bytes).
namespace phone_list_fields {
inline constexpr Field kName = text("name", 0, 16);
inline constexpr Field kNumber = digits("number", 0x11, codec::kDtmfWidth);
}  // namespace phone_list_fields

const TableFields& dtmfSystemTableFields();
const TableFields& phoneListTableFields();

class DtmfSystemRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = dtmf_system_fields::kName.size;

    DtmfSystemRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_PHONE_SYSTEM %d" no other system in
    // use bears.
    void setName(std::string_view text, LangReader& lang) const;

    // Durations in milliseconds. The setters limit the value to the field's
    // range (digit, interval and pause 20..3000, pretime 0..5000, hold time
    // 100..5000, live dial 25..2500) before storing it in the field's units.
    unsigned digitDuration() const;
    void setDigitDuration(unsigned ms) const;
    unsigned digitIntervalDuration() const;
    void setDigitIntervalDuration(unsigned ms) const;
    unsigned pauseDigitDuration() const;
    void setPauseDigitDuration(unsigned ms) const;
    unsigned pretime() const;
    void setPretime(unsigned ms) const;
    unsigned holdTime() const;
    void setHoldTime(unsigned ms) const;
    unsigned liveDialDigitDuration() const;
    void setLiveDialDigitDuration(unsigned ms) const;

    // The buttons share one byte (access in the low nibble); a value that
    // names no button stores None.
    DtmfButton accessCodeButton() const;
    void setAccessCodeButton(DtmfButton button) const;
    DtmfButton deaccessCodeButton() const;
    void setDeaccessCodeButton(DtmfButton button) const;

    // DTMF digit strings of at most 16 symbols.
    std::string accessCode() const;
    void setAccessCode(std::string_view text) const;
    std::string deaccessCode() const;
    void setDeaccessCode(std::string_view text) const;

private:
    std::size_t index_;
};

class DtmfSystemTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kDtmfSystemCapacity;

    explicit DtmfSystemTable(CodeplugImage& image);
    DtmfSystemRecord at(std::size_t i) const;
};

class PhoneListRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = phone_list_fields::kName.size;

    PhoneListRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_PHONE_LIST %d" (1..256) no other
    // entry in use bears.
    void setName(std::string_view text, LangReader& lang) const;

    std::string number() const;
    void setNumber(std::string_view text) const;

private:
    std::size_t index_;
};

// The phone list's page holds 74 records; its count is kept within them (a
// stored count above 74 reads as 1), because a further record would overwrite
// the page's block tag and the channel page after it.
class PhoneListTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kPhoneListCapacity;

    explicit PhoneListTable(CodeplugImage& image);
    PhoneListRecord at(std::size_t i) const;
};

// Resets system i as a new one: default name, the shortest timings, no
// buttons, access code 7391 and de-access code 5629.
void resetDtmfSystem(CodeplugImage& image, std::size_t i, LangReader& lang);

// Appends a new system and returns its index; nothing when the table is full.
std::optional<std::size_t> addDtmfSystem(CodeplugImage& image, LangReader& lang);
// Removes system k (see removeRecord). The systems' dependants are the
// caller's to normalise with Deletion{List::DtmfSystems, k}.
bool removeDtmfSystemRecord(CodeplugImage& image, std::size_t k);

// Appends an entry with the default name and the number 1234; nothing when
// the page is full.
std::optional<std::size_t> addPhoneListEntry(CodeplugImage& image, LangReader& lang);
bool removePhoneListRecord(CodeplugImage& image, std::size_t k);

// New image: one system in use, all four reset as new ones; one phone list
// entry in use, every record of the page named and numbered 1234.
void buildDtmfDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

/*
 * Reads, writes, appends and removes the DTMF encode systems and phone list entries of a codeplug
 * image. Each record class is a RecordView over one fixed-size record. Its timing accessors
 * convert between milliseconds and the stored byte units, and its code and number accessors go
 * through the DTMF digit codec on the raw bytes. The two table classes are CountedTables whose
 * stored count tells how many records are in use, and at() passes the index through checkIndex
 * before building a view. New records are filled by an initialiser handed to appendRecord, and
 * removal passes each table's offset function and record size to removeRecord.
 */
#include "codeplug/dtmf.h"

#include <algorithm>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace sf = dtmf_system_fields;
namespace pf = phone_list_fields;

// Name is listed first, which is what nameField = 0 in dtmfSystemTableFields relies on; the same
// holds for kPhoneFields.
constexpr Field kSystemFields[] = {
    sf::kName,           sf::kDigitDuration, sf::kDigitInterval, sf::kPauseDigit,
    sf::kPretime,        sf::kHoldTime,      sf::kLiveDial,      sf::kAccessButton,
    sf::kDeaccessButton, sf::kAccessCode,    sf::kDeaccessCode,
};
constexpr Field kPhoneFields[] = {pf::kName, pf::kNumber};

constexpr std::string_view kSystemNameKey = "IDS_PHONE_SYSTEM";
constexpr std::string_view kPhoneNameKey = "IDS_PHONE_LIST";
// Phone list default names are numbered over 256, not over the page's capacity of 74.
constexpr std::size_t kPhoneNameNumbers = 256;

// Saturates at 255 instead of wrapping on the narrowing cast; the setters' clamped ranges give at
// most 250.
std::uint8_t toByte(unsigned v) {
    return static_cast<std::uint8_t>(std::min(v, 255U));
}

// Values above P2 become None, so the 4-bit nibble receives only 0, 1 or 2.
DtmfButton checkedButton(DtmfButton b) {
    return static_cast<unsigned>(b) <= static_cast<unsigned>(DtmfButton::P2) ? b : DtmfButton::None;
}

}  // namespace

DtmfSystemRecord::DtmfSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::dtmfSystemOffset(index)), index_(index) {}

std::string DtmfSystemRecord::name() const {
    return text(sf::kName.at, kNameSize);
}

void DtmfSystemRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(sf::kName.at, kNameSize, value);
        return;
    }
    const DtmfSystemTable table(image());
    setText(sf::kName.at, kNameSize,
            defaultName(langText(lang, kSystemNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned DtmfSystemRecord::digitDuration() const {
    // A stored value n means (n + 1) × 20 ms, so 0 is 20 ms and 149 is 3000 ms.
    return (get(sf::kDigitDuration) + 1U) * 20U;
}

// Stores (ms − 1) / 20, which rounds up to the next 20 ms step. For example, 100 stores 4 and
// reads back as 100, while 110 stores 5 and reads back as 120.
void DtmfSystemRecord::setDigitDuration(unsigned ms) const {
    set(sf::kDigitDuration, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

unsigned DtmfSystemRecord::digitIntervalDuration() const {
    return (get(sf::kDigitInterval) + 1U) * 20U;
}

void DtmfSystemRecord::setDigitIntervalDuration(unsigned ms) const {
    set(sf::kDigitInterval, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

unsigned DtmfSystemRecord::pauseDigitDuration() const {
    return (get(sf::kPauseDigit) + 1U) * 20U;
}

void DtmfSystemRecord::setPauseDigitDuration(unsigned ms) const {
    set(sf::kPauseDigit, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

// Pretime has no offset: stored 0 is 0 ms.
unsigned DtmfSystemRecord::pretime() const {
    return get(sf::kPretime) * 20U;
}

// Rounds down: 30 ms stores 1, which reads back as 20 ms.
void DtmfSystemRecord::setPretime(unsigned ms) const {
    set(sf::kPretime, toByte(std::min(ms, 5000U) / 20U));
}

// Stored 0 means 100 ms.
unsigned DtmfSystemRecord::holdTime() const {
    return (get(sf::kHoldTime) + 5U) * 20U;
}

// The lower clamp of 100 keeps 100 / 20 − 5 from going below zero. 5000 stores 245, and 110 stores
// 0, which reads back as 100.
void DtmfSystemRecord::setHoldTime(unsigned ms) const {
    set(sf::kHoldTime, toByte(std::clamp(ms, 100U, 5000U) / 20U - 5U));
}

// Uses 25 ms steps: stored 0 is 25 ms and 99 is 2500 ms.
unsigned DtmfSystemRecord::liveDialDigitDuration() const {
    return (get(sf::kLiveDial) + 1U) * 25U;
}

// 2500 stores (2500 − 1) / 25 = 99. As with the 20 ms fields, values between steps round up.
void DtmfSystemRecord::setLiveDialDigitDuration(unsigned ms) const {
    set(sf::kLiveDial, toByte((std::clamp(ms, 25U, 2500U) - 1U) / 25U));
}

DtmfButton DtmfSystemRecord::accessCodeButton() const {
    return static_cast<DtmfButton>(get(sf::kAccessButton));
}

void DtmfSystemRecord::setAccessCodeButton(DtmfButton button) const {
    set(sf::kAccessButton, static_cast<unsigned>(checkedButton(button)));
}

DtmfButton DtmfSystemRecord::deaccessCodeButton() const {
    return static_cast<DtmfButton>(get(sf::kDeaccessButton));
}

void DtmfSystemRecord::setDeaccessCodeButton(DtmfButton button) const {
    set(sf::kDeaccessButton, static_cast<unsigned>(checkedButton(button)));
}

// Digit strings are read through the codec on the raw field bytes rather than through get/set.
std::string DtmfSystemRecord::accessCode() const {
    return codec::dtmfLoadText(image().bytes(offset() + sf::kAccessCode.at, sf::kAccessCode.size));
}

void DtmfSystemRecord::setAccessCode(std::string_view text) const {
    codec::dtmfStoreText(text, image().bytes(offset() + sf::kAccessCode.at, sf::kAccessCode.size));
}

std::string DtmfSystemRecord::deaccessCode() const {
    return codec::dtmfLoadText(
        image().bytes(offset() + sf::kDeaccessCode.at, sf::kDeaccessCode.size));
}

void DtmfSystemRecord::setDeaccessCode(std::string_view text) const {
    codec::dtmfStoreText(text,
                         image().bytes(offset() + sf::kDeaccessCode.at, sf::kDeaccessCode.size));
}

DtmfSystemTable::DtmfSystemTable(CodeplugImage& image)
    : CountedTable(image, regions::kDtmfSystemCount, kCapacity) {}

DtmfSystemRecord DtmfSystemTable::at(std::size_t i) const {
    checkIndex(i);
    return DtmfSystemRecord(image(), i);
}

PhoneListRecord::PhoneListRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::phoneListOffset(index)), index_(index) {}

std::string PhoneListRecord::name() const {
    return text(pf::kName.at, kNameSize);
}

void PhoneListRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(pf::kName.at, kNameSize, value);
        return;
    }
    // A table view is built here only so otherNamesInUse can see the other entries; index_ leaves
    // this entry's own name out.
    const PhoneListTable table(image());
    setText(pf::kName.at, kNameSize,
            defaultName(langText(lang, kPhoneNameKey), NameForm::Spaced, kPhoneNameNumbers,
                        otherNamesInUse(table, index_), kNameSize));
}

std::string PhoneListRecord::number() const {
    return codec::dtmfLoadText(image().bytes(offset() + pf::kNumber.at, pf::kNumber.size));
}

void PhoneListRecord::setNumber(std::string_view text) const {
    codec::dtmfStoreText(text, image().bytes(offset() + pf::kNumber.at, pf::kNumber.size));
}

PhoneListTable::PhoneListTable(CodeplugImage& image)
    : CountedTable(image, regions::kPhoneListCount, kCapacity) {}

PhoneListRecord PhoneListTable::at(std::size_t i) const {
    checkIndex(i);
    return PhoneListRecord(image(), i);
}

// The name is set first. The fill then zeroes bytes 0x11 through 0x16, the six timing fields,
// giving 20, 20 and 20 ms, pretime 0, hold 100 ms and live dial 25 ms. The button byte 0x1a lies
// outside that span and is set separately, while bytes 0x17 to 0x19 are left as they were.
void resetDtmfSystem(CodeplugImage& image, std::size_t i, LangReader& lang) {
    const DtmfSystemRecord r = DtmfSystemTable(image).at(i);
    r.setName({}, lang);
    // Stored 0 is the shortest time of each field.
    image.fill(r.offset() + sf::kDigitDuration.at, sf::kLiveDial.at - sf::kDigitDuration.at + 1, 0);
    r.setAccessCodeButton(DtmfButton::None);
    r.setDeaccessCodeButton(DtmfButton::None);
    r.setAccessCode("7391");
    r.setDeaccessCode("5629");
}

std::optional<std::size_t> addDtmfSystem(CodeplugImage& image, LangReader& lang) {
    // The initialiser receives the index appendRecord chose and resets that record in place.
    return appendRecord(DtmfSystemTable(image),
                        [&](std::size_t i) { resetDtmfSystem(image, i, lang); });
}

bool removeDtmfSystemRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, DtmfSystemTable(image), k, regions::dtmfSystemOffset,
                        regions::kDtmfSystemSize);
}

std::optional<std::size_t> addPhoneListEntry(CodeplugImage& image, LangReader& lang) {
    const PhoneListTable table(image);
    // The table is captured by reference, so the lambda writes through the same view that
    // appendRecord is extending.
    return appendRecord(table, [&](std::size_t i) {
        const PhoneListRecord r = table.at(i);
        r.setName({}, lang);
        r.setNumber("1234");
    });
}

bool removePhoneListRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, PhoneListTable(image), k, regions::phoneListOffset,
                        regions::kPhoneListSize);
}

// Sets the counts first, then initialises every record up to capacity, not just the single counted
// one, so any record later brought into use already holds defaults.
void buildDtmfDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    const DtmfSystemTable systems(image);
    systems.setCount(1);
    for (std::size_t i = 0; i < systems.capacity(); ++i) {
        resetDtmfSystem(image, i, lang);
    }
    const PhoneListTable phones(image);
    phones.setCount(1);
    for (std::size_t i = 0; i < phones.capacity(); ++i) {
        const PhoneListRecord r = phones.at(i);
        r.setName({}, lang);
        r.setNumber("1234");
    }
}

// Built once on first call. Presence comes from the count at kDtmfSystemCount, and the offset
// lambda ignores its second argument.
const TableFields& dtmfSystemTableFields() {
    static const TableFields table{
        .name = "dtmf_systems",
        .recordWord = "DTMF system",
        .list = List::DtmfSystems,
        .capacity = regions::kDtmfSystemCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::dtmfSystemOffset(i); },
        .fields = kSystemFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kDtmfSystemCount,
        .partSizes = {regions::kDtmfSystemSize},
    };
    return table;
}

const TableFields& phoneListTableFields() {
    // Unlike the systems table, no .list is given here, so that member keeps its default value.
    static const TableFields table{
        .name = "phone_list",
        .recordWord = "phone list entry",
        .capacity = regions::kPhoneListCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::phoneListOffset(i); },
        .fields = kPhoneFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kPhoneListCount,
        .partSizes = {regions::kPhoneListSize},
    };
    return table;
}

}  // namespace dmrcps

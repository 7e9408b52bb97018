#include "codeplug/dtmf.h"

#include <algorithm>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Record layout of a DTMF encode system.
constexpr std::size_t kDigitDuration = 0x11;
constexpr std::size_t kDigitInterval = 0x12;
constexpr std::size_t kPauseDigit = 0x13;
constexpr std::size_t kPretime = 0x14;
constexpr std::size_t kHoldTime = 0x15;
constexpr std::size_t kLiveDial = 0x16;
constexpr std::size_t kButtons = 0x1a;
constexpr std::size_t kAccessCode = 0x1b;
constexpr std::size_t kDeaccessCode = 0x2b;

// Record layout of a phone list entry.
constexpr std::size_t kPhoneNumber = 0x11;

constexpr std::string_view kSystemNameKey = "IDS_PHONE_SYSTEM";
constexpr std::string_view kPhoneNameKey = "IDS_PHONE_LIST";
constexpr std::size_t kPhoneNameNumbers = 256;

std::uint8_t toByte(unsigned v) {
    return static_cast<std::uint8_t>(std::min(v, 255U));
}

DtmfButton checkedButton(DtmfButton b) {
    return static_cast<unsigned>(b) <= static_cast<unsigned>(DtmfButton::P2) ? b : DtmfButton::None;
}

}  // namespace

DtmfSystemRecord::DtmfSystemRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::dtmfSystemOffset(index)), index_(index) {}

std::string DtmfSystemRecord::name() const {
    return text(0, kNameSize);
}

void DtmfSystemRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const DtmfSystemTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kSystemNameKey), NameForm::Spaced, table.capacity(),
                        otherNamesInUse(table, index_), kNameSize));
}

unsigned DtmfSystemRecord::digitDuration() const {
    return (u8(kDigitDuration) + 1U) * 20U;
}

void DtmfSystemRecord::setDigitDuration(unsigned ms) const {
    setU8(kDigitDuration, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

unsigned DtmfSystemRecord::digitIntervalDuration() const {
    return (u8(kDigitInterval) + 1U) * 20U;
}

void DtmfSystemRecord::setDigitIntervalDuration(unsigned ms) const {
    setU8(kDigitInterval, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

unsigned DtmfSystemRecord::pauseDigitDuration() const {
    return (u8(kPauseDigit) + 1U) * 20U;
}

void DtmfSystemRecord::setPauseDigitDuration(unsigned ms) const {
    setU8(kPauseDigit, toByte((std::clamp(ms, 20U, 3000U) - 1U) / 20U));
}

unsigned DtmfSystemRecord::pretime() const {
    return u8(kPretime) * 20U;
}

void DtmfSystemRecord::setPretime(unsigned ms) const {
    setU8(kPretime, toByte(std::min(ms, 5000U) / 20U));
}

unsigned DtmfSystemRecord::holdTime() const {
    return (u8(kHoldTime) + 5U) * 20U;
}

void DtmfSystemRecord::setHoldTime(unsigned ms) const {
    setU8(kHoldTime, toByte(std::clamp(ms, 100U, 5000U) / 20U - 5U));
}

unsigned DtmfSystemRecord::liveDialDigitDuration() const {
    return (u8(kLiveDial) + 1U) * 25U;
}

void DtmfSystemRecord::setLiveDialDigitDuration(unsigned ms) const {
    setU8(kLiveDial, toByte((std::clamp(ms, 25U, 2500U) - 1U) / 25U));
}

DtmfButton DtmfSystemRecord::accessCodeButton() const {
    return static_cast<DtmfButton>(bits(kButtons, 0, 4));
}

void DtmfSystemRecord::setAccessCodeButton(DtmfButton button) const {
    setBits(kButtons, 0, 4, static_cast<unsigned>(checkedButton(button)));
}

DtmfButton DtmfSystemRecord::deaccessCodeButton() const {
    return static_cast<DtmfButton>(bits(kButtons, 4, 4));
}

void DtmfSystemRecord::setDeaccessCodeButton(DtmfButton button) const {
    setBits(kButtons, 4, 4, static_cast<unsigned>(checkedButton(button)));
}

std::string DtmfSystemRecord::accessCode() const {
    return codec::dtmfLoadText(image().bytes(offset() + kAccessCode, codec::kDtmfWidth));
}

void DtmfSystemRecord::setAccessCode(std::string_view text) const {
    codec::dtmfStoreText(text, image().bytes(offset() + kAccessCode, codec::kDtmfWidth));
}

std::string DtmfSystemRecord::deaccessCode() const {
    return codec::dtmfLoadText(image().bytes(offset() + kDeaccessCode, codec::kDtmfWidth));
}

void DtmfSystemRecord::setDeaccessCode(std::string_view text) const {
    codec::dtmfStoreText(text, image().bytes(offset() + kDeaccessCode, codec::kDtmfWidth));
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
    return text(0, kNameSize);
}

void PhoneListRecord::setName(std::string_view value, LangReader& lang) const {
    if (!value.empty()) {
        setText(0, kNameSize, value);
        return;
    }
    const PhoneListTable table(image());
    setText(0, kNameSize,
            defaultName(langText(lang, kPhoneNameKey), NameForm::Spaced, kPhoneNameNumbers,
                        otherNamesInUse(table, index_), kNameSize));
}

std::string PhoneListRecord::number() const {
    return codec::dtmfLoadText(image().bytes(offset() + kPhoneNumber, codec::kDtmfWidth));
}

void PhoneListRecord::setNumber(std::string_view text) const {
    codec::dtmfStoreText(text, image().bytes(offset() + kPhoneNumber, codec::kDtmfWidth));
}

PhoneListTable::PhoneListTable(CodeplugImage& image)
    : CountedTable(image, regions::kPhoneListCount, kCapacity) {}

PhoneListRecord PhoneListTable::at(std::size_t i) const {
    checkIndex(i);
    return PhoneListRecord(image(), i);
}

void resetDtmfSystem(CodeplugImage& image, std::size_t i, LangReader& lang) {
    const DtmfSystemRecord r = DtmfSystemTable(image).at(i);
    r.setName({}, lang);
    // Stored 0 is the shortest time of each field.
    image.fill(r.offset() + kDigitDuration, kLiveDial - kDigitDuration + 1, 0);
    image.setU8(r.offset() + kButtons, 0);
    r.setAccessCode("7391");
    r.setDeaccessCode("5629");
}

std::optional<std::size_t> addDtmfSystem(CodeplugImage& image, LangReader& lang) {
    return appendRecord(DtmfSystemTable(image),
                        [&](std::size_t i) { resetDtmfSystem(image, i, lang); });
}

bool removeDtmfSystemRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, DtmfSystemTable(image), k, regions::dtmfSystemOffset,
                        regions::kDtmfSystemSize);
}

std::optional<std::size_t> addPhoneListEntry(CodeplugImage& image, LangReader& lang) {
    const PhoneListTable table(image);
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

}  // namespace dmrcps

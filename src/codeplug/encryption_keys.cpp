/*
 * Manages encryption key records, each with a key ID, a name, a key type and a key packed as
 * hexadecimal digits. The count is the leading run of records with a non-zero ID, record 0 always
 * included, so adding writes a free non-zero ID into the first slot past the run, and removing
 * shifts later records down and zeroes the old last slot's ID.
 */
#include "codeplug/encryption_keys.h"

#include <algorithm>
#include <vector>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace ef = encryption_key_fields;

constexpr std::size_t kNameAt = ef::kName.at;
constexpr std::size_t kKeyAt = ef::kKey.at;

constexpr Field kEncryptionKeyFields[] = {ef::kKeyId, ef::kName, ef::kKeyType, ef::kKey};

// Key text of every new key; setKey packs it two digits per byte and leaves any later digits as F.
constexpr std::string_view kDefaultKey = "4817305926";

}  // namespace

EncryptionKeyRecord::EncryptionKeyRecord(CodeplugImage& image, std::size_t i)
    : RecordView(image, regions::encryptionKeyOffset(i)), index_(i) {}

std::uint8_t EncryptionKeyRecord::keyId() const {
    return static_cast<std::uint8_t>(get(ef::kKeyId));
}
void EncryptionKeyRecord::setKeyId(std::uint8_t id) const {
    set(ef::kKeyId, id);
}

std::string EncryptionKeyRecord::name() const {
    return text(kNameAt, kEncryptionKeyNameSize);
}

void EncryptionKeyRecord::setName(std::string_view text, LangReader& lang) const {
    if (!text.empty()) {
        setText(kNameAt, kEncryptionKeyNameSize, text);
        return;
    }
    const EncryptionKeyTable table(image());
    // The default name is numbered within the current count, not the capacity as the DMR emergency
    // names are.
    setText(kNameAt, kEncryptionKeyNameSize,
            defaultName(langText(lang, "IDS_ENCRYPTKEY"), NameForm::Spaced, table.count(),
                        otherNamesInUse(table, index_), kEncryptionKeyNameSize));
}

std::uint8_t EncryptionKeyRecord::keyType() const {
    return static_cast<std::uint8_t>(get(ef::kKeyType));
}
void EncryptionKeyRecord::setKeyType(std::uint8_t type) const {
    set(ef::kKeyType, std::clamp<std::uint8_t>(type, 1, 2));
}

std::size_t EncryptionKeyRecord::keyLength() const {
    return keyType() == 1 ? 8 : 14;
}

std::string EncryptionKeyRecord::key() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte gives two uppercase digits, high nibble first: 0x4A reads "4A" and an unwritten
    // 0xFF byte reads "FF".
    for (std::size_t b = 0; b < kEncryptionKeyBytes; ++b) {
        const std::uint8_t v = u8(kKeyAt + b);
        text += kDigits[v >> 4];
        text += kDigits[v & 0x0f];
    }
    return text;
}

void EncryptionKeyRecord::setKey(std::string_view text) const {
    image().fill(offset() + kKeyAt, kEncryptionKeyBytes, 0xff);
    // After the 0xFF fill, text past kEncryptionKeyDigits is ignored and the first non-hex
    // character ends the copy, so "12x4" stores only 1 and 2.
    for (std::size_t d = 0; d < kEncryptionKeyDigits && d < text.size(); ++d) {
        const int v = codec::hexDigitValue(text[d]);
        if (v < 0) {
            break;
        }
        const std::size_t at = kKeyAt + d / 2;
        // Even positions fill the high nibble of byte d / 2, odd ones the low nibble: "4A" stores
        // 0x4A.
        if (d % 2 == 0) {
            setBits(at, 4, 4, static_cast<unsigned>(v));
        } else {
            setBits(at, 0, 4, static_cast<unsigned>(v));
        }
    }
}

std::size_t EncryptionKeyTable::count() const {
    return encryptionKeyCount(*image_);
}

std::size_t encryptionKeyCount(const CodeplugImage& image) {
    // Record 0 counts whatever its ID; IDs 1, 3, 0, 5 give a count of 2.
    std::size_t n = 1;
    while (n < regions::kEncryptionKeyCapacity &&
           fieldValue(image, regions::encryptionKeyOffset(n), ef::kKeyId) != 0) {
        ++n;
    }
    return n;
}

std::optional<std::size_t> addEncryptionKeyRecord(CodeplugImage& image, LangReader& lang) {
    const EncryptionKeyTable table(image);
    const std::size_t i = table.count();
    if (i >= table.capacity()) {
        return std::nullopt;
    }
    // At most 15 keys come before it, so one of 1..16 is free.
    std::uint8_t id = 1;
    // The scan restarts after each bump: with earlier IDs 1, 2 and 4 the candidate goes 1, 2, 3
    // and stops at 3.
    for (bool clash = true; clash;) {
        clash = false;
        for (std::size_t j = 0; j < i; ++j) {
            if (table.at(j).keyId() == id) {
                clash = true;
                ++id;
                break;
            }
        }
    }
    const EncryptionKeyRecord key = table.at(i);
    // A non-zero ID brings this slot into the count, so writing it first lets the default name
    // below count the new key.
    key.setKeyId(id);
    key.setKeyType(1);
    key.setName({}, lang);
    key.setKey(kDefaultKey);
    return i;
}

bool removeEncryptionKeyRecord(CodeplugImage& image, std::size_t s) {
    const EncryptionKeyTable table(image);
    const std::size_t n = table.count();
    if (n < 2 || s >= n) {
        return false;
    }
    moveRecordsDown(image, regions::encryptionKeyOffset, regions::kEncryptionKeySize, s, n);
    // For n = 3 and s = 0, records 1 and 2 move to 0 and 1, and zeroing slot 2's ID ends the run
    // at 2.
    table.at(n - 1).setKeyId(0);
    return true;
}

void buildEncryptionKeyDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                                LangReader& lang) {
    const EncryptionKeyRecord key = EncryptionKeyTable(image).at(0);
    key.setKeyId(1);
    key.setName({}, lang);
    key.setKeyType(1);
    key.setKey(kDefaultKey);
}

const TableFields& encryptionKeyTableFields() {
    // nameField 1 points at kName, the second entry of kEncryptionKeyFields.
    static const TableFields table{
        .name = "encryption_keys",
        .recordWord = "encryption key",
        .list = List::EncryptionKeys,
        .capacity = regions::kEncryptionKeyCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::encryptionKeyOffset(i); },
        .fields = kEncryptionKeyFields,
        .nameField = 1,
        .presence = Presence::LeadingRun,
        .partSizes = {regions::kEncryptionKeySize},
    };
    return table;
}

}  // namespace dmrcps

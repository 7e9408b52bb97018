#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/regions.h"
#include "resources/lang_reader.h"

// Encryption keys: 16 records of 23 bytes. Record 0 is always in use; the
// records after it are in use up to the first one whose key ID is 0. Channels
// refer to a key by its record index + 1.
namespace dmrcps {

inline constexpr std::size_t kEncryptionKeyNameSize = 10;
// The key field holds 16 hexadecimal digits, two a byte, high nibble first.
inline constexpr std::size_t kEncryptionKeyBytes = 8;
inline constexpr std::size_t kEncryptionKeyDigits = 2 * kEncryptionKeyBytes;

// The key record's fields (23 bytes; the last three have no known meaning).
namespace encryption_key_fields {
// 1-based: 1 basic (8 digits), 2 enhanced (14 digits).
inline constexpr std::string_view kKeyTypeWords[] = {"0", "basic", "enhanced"};

inline constexpr Field kKeyId = byteField("key_id", 0);
inline constexpr Field kName = text("name", 1, kEncryptionKeyNameSize);
inline constexpr Field kKeyType = choice("key_type", 11, 0, 8, kKeyTypeWords);
inline constexpr Field kKey = hexBytes("key", 12, kEncryptionKeyBytes);
}  // namespace encryption_key_fields

const TableFields& encryptionKeyTableFields();

class EncryptionKeyRecord : public RecordView {
public:
    EncryptionKeyRecord(CodeplugImage& image, std::size_t i);

    std::size_t index() const { return index_; }

    // 1..255; 0 marks a free record.
    std::uint8_t keyId() const;
    void setKeyId(std::uint8_t id) const;

    std::string name() const;
    // A non-empty name is stored as given (10 bytes); an empty one becomes
    // the first "Key n" (n up to the number of keys in use) that no other key
    // in use bears.
    void setName(std::string_view text, LangReader& lang) const;

    // 1-based entry of the key type list (1 or 2; the setter clamps).
    std::uint8_t keyType() const;
    void setKeyType(std::uint8_t type) const;

    // How many digits the key has for its type: 8 for type 1, 14 otherwise.
    std::size_t keyLength() const;

    // The 16 stored nibbles as upper-case hexadecimal digits; digits after
    // the key's last one read F.
    std::string key() const;
    // Sets the field to FF, then stores the text's hexadecimal digits (at
    // most 16), stopping at the first other character.
    void setKey(std::string_view text) const;

private:
    std::size_t index_;
};

class EncryptionKeyTable {
public:
    explicit EncryptionKeyTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kEncryptionKeyCapacity; }

    // Keys in use: 1 + the run of records from record 1 with a non-zero key
    // ID (1..16).
    std::size_t count() const;
    bool isInUse(std::size_t i) const { return i < count(); }

    EncryptionKeyRecord at(std::size_t i) const { return EncryptionKeyRecord(*image_, i); }

private:
    CodeplugImage* image_;
};

// The number of keys in use, for tables that check key references.
std::size_t encryptionKeyCount(const CodeplugImage& image);

// Takes the first free record (1..15) into use: the lowest key ID that no
// key before it carries, type 1, a default name, the key 4817305926.
// Nothing when all 16 are in use. Returns the record's index.
std::optional<std::size_t> addEncryptionKeyRecord(CodeplugImage& image, LangReader& lang);

// Removes key s: the later keys in use move down one record and the old last
// one is freed (key ID 0). Nothing (false) when fewer than two keys are in
// use or s is not one of them. The caller then runs the channel upkeep with
// Deletion{List::EncryptionKeys, s}.
bool removeEncryptionKeyRecord(CodeplugImage& image, std::size_t s);

// The keys of a new image: record 0 in use with key ID 1, type 1, a default
// name and the key 4817305926.
void buildEncryptionKeyDefaults(CodeplugImage& image, const codec::BandLimits& limits,
                                LangReader& lang);

}  // namespace dmrcps

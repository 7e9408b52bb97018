#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"
#include "resources/lang_reader.h"

// RX group lists: up to 32 named lists of talkgroup IDs that a digital
// channel listens to. A bitmap at 0x8000 flags the lists in use (bit = 1);
// the add and delete operations keep them contiguous from list 0. Members are
// stored as call IDs, not as contact references.
namespace dmrcps {

inline constexpr std::size_t kRxGroupNameSize = 10;
inline constexpr std::size_t kRxGroupMemberCapacity = 32;

// The RX group list record's fields (109 bytes; byte 11 has no known
// meaning). Members are call IDs, 0 ending the list.
namespace rx_group_fields {
inline constexpr Field kRecordIndex = byteField("record_index", 0);
inline constexpr Field kName = text("name", 1, kRxGroupNameSize);
inline constexpr Field kMembers = repeated(number("members", 12, 0, 24), kRxGroupMemberCapacity, 3);
inline constexpr Field kRecordNumber = byteField("record_number", 108);
}  // namespace rx_group_fields

const TableFields& rxGroupTableFields();

class RxGroupRecord : public RecordView {
public:
    RxGroupRecord(CodeplugImage& image, std::size_t i);

    std::size_t index() const { return index_; }

    // The radio keeps the list's own index at offset 0 and its number at
    // offset 108; the program writes them only in a new image.
    std::uint8_t recordIndex() const;
    void setRecordIndex(std::uint8_t v) const;
    std::uint8_t recordNumber() const;
    void setRecordNumber(std::uint8_t v) const;

    std::string name() const;
    // A non-empty name is stored as given (10 bytes); an empty one becomes
    // the first "RX Group n" that no other list in use bears.
    void setName(std::string_view text, LangReader& lang) const;

    // Member c (0..31): a 24-bit call ID; 0 ends the list.
    std::uint32_t member(std::size_t c) const;
    void setMember(std::size_t c, std::uint32_t id) const;  // keeps the low 24 bits

    // Entries before the first zero one (0..32).
    std::size_t memberCount() const;

    // Removes member c: the later members move up by one and the freed last
    // member becomes 0. Nothing for c at or beyond the member count.
    void removeMember(std::size_t c) const;

private:
    std::size_t index_;
};

class RxGroupTable {
public:
    explicit RxGroupTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kRxGroupCapacity; }

    // The number of consecutive lists in use from list 0 (0..32). A zero
    // count is left alone: adding a list restores list 0.
    std::size_t count() const;

    bool isInUse(std::size_t i) const;
    void setInUse(std::size_t i, bool inUse) const;

    RxGroupRecord at(std::size_t i) const { return RxGroupRecord(*image_, i); }

private:
    CodeplugImage* image_;
};

// Read-only check for other tables: is list i (0-based) flagged in use.
bool isRxGroupInUse(const CodeplugImage& image, std::size_t i);

// Keeps in every list in use only the members that some contact in use with
// call type group carries. Run after loading and after a contact was deleted
// (the deleted contact is already free, so the deletion needs no handling).
void normaliseRxGroups(CodeplugImage& image, const OptionalDeletion& deletion);

// Takes list `count` into use with a default name and no members. Nothing
// when all 32 are in use. Returns the new list's index.
std::optional<std::size_t> addRxGroupRecord(CodeplugImage& image, LangReader& lang);

// Removes list s: the later lists (flag and whole record) move down by one,
// the old last list is freed, named by default and emptied. Nothing (false)
// when fewer than two lists are in use or s is not one of them. The caller
// then runs the channel upkeep with Deletion{List::RxGroups, s}.
bool removeRxGroupRecord(CodeplugImage& image, std::size_t s, LangReader& lang);

// The RX group lists of a new image: list 0 in use, all 32 named, numbered
// and empty.
void buildRxGroupDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

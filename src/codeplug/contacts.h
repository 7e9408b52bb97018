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

// DMR contacts: 800 fixed slots of 24 bytes, a presence bitmap (bit = 0: the
// slot is in use) and a directory at 0x7000 with the count, the numbers of
// group and all-call contacts and two order tables (by name, by call ID).
// Other tables refer to a contact by slot number + 1; removing a contact
// frees its slot and renumbers nothing.
namespace dmrcps {

inline constexpr std::uint8_t kCallTypePrivate = 3;
inline constexpr std::uint8_t kCallTypeGroup = 4;
inline constexpr std::uint8_t kCallTypeAll = 5;

// Call IDs of private and group contacts lie in 1..kMaxCallId; the all-call
// contact carries kAllCallId (FF FF FF).
inline constexpr std::uint32_t kMaxCallId = 16776415;
inline constexpr std::uint32_t kAllCallId = 0xFFFFFF;

inline constexpr std::size_t kContactNameSize = 16;

// The contact record's fields (24 bytes; bytes 0, 1, 18 and 23 have no known
// meaning).
namespace contact_fields {
// Stored 3, 4 and 5; lower values are no call type and read as numbers.
inline constexpr std::string_view kCallTypeWords[] = {"0", "1", "2", "private", "group", "all"};

inline constexpr Field kName = text("name", 2, kContactNameSize);
inline constexpr Field kCallId = number("call_id", 19, 0, 24);
inline constexpr Field kCallType = choice("call_type", 22, 0, 8, kCallTypeWords);
}  // namespace contact_fields

const TableFields& contactTableFields();

// Read-only helpers for the tables that look at contacts (RX group lists,
// emergency systems, keys). A slot outside 0..799 is not in use and has no
// call type or ID.
bool isContactInUse(const CodeplugImage& image, std::size_t k);
std::uint8_t contactCallType(const CodeplugImage& image, std::size_t k);
std::uint32_t contactCallId(const CodeplugImage& image, std::size_t k);

class ContactRecord : public RecordView {
public:
    ContactRecord(CodeplugImage& image, std::size_t k);

    std::size_t slot() const { return slot_; }

    std::string name() const;
    // A non-empty name is stored as given (16 bytes, zero-padded); an empty
    // one becomes the first "Contact n" that no other contact in use bears.
    void setName(std::string_view text, LangReader& lang) const;

    std::uint32_t callId() const;
    void setCallId(std::uint32_t id) const;  // keeps the low 24 bits

    std::uint8_t callType() const;
    void setCallType(std::uint8_t type) const;

private:
    std::size_t slot_;
};

// Which of the two order tables.
enum class ContactOrder { ByName, ById };

class ContactTable {
public:
    explicit ContactTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kContactCapacity; }

    // The number of slots in use as the bitmap tells it (0 or above 800 is
    // taken as 1), written to 0x7000.
    unsigned count() const;

    bool isInUse(std::size_t k) const;
    void setInUse(std::size_t k, bool inUse) const;

    ContactRecord at(std::size_t k) const { return ContactRecord(*image_, k); }

    // The stored numbers of group and all-call contacts.
    unsigned groupCount() const;
    unsigned allCallCount() const;

    // Recomputes the group and all-call numbers from the call types of the
    // contacts in use.
    void recountCallTypes() const;

    // Enters every slot in use, in slot order, and sorts the entries stably
    // by name (byte order) or by call ID; the entries after them are zero.
    void rebuildOrder(ContactOrder order) const;
    void rebuildOrderTables() const;

    // The slot of row `row` of an order table, nothing for an empty entry.
    // An entry naming a slot above 800 is rewritten as 0 when read.
    std::optional<std::size_t> slotOfRow(ContactOrder order, std::size_t row) const;

    // The lowest call ID from 1 that no contact in use of `type` carries,
    // `except` left out.
    std::uint32_t lowestFreeCallId(std::uint8_t type,
                                   std::optional<std::size_t> except = std::nullopt) const;

private:
    CodeplugImage* image_;
};

// Count, call-type numbers and both order tables recomputed from the bitmap
// and the records: what every change to the contacts ends with.
void recountContacts(CodeplugImage& image);

// Takes the first free slot into use as a group contact with a default name
// and the lowest free group ID (searched up to 800). Nothing when all 800
// slots are used. Returns the slot.
std::optional<std::size_t> addContactRecord(CodeplugImage& image, LangReader& lang);

// Frees slot k and recounts; its record bytes stay as they were. Nothing
// happens (false) when k is not in use or it is the only contact. The caller
// then runs the upkeep of the tables that refer to contacts with
// Deletion{List::Contacts, k}.
bool removeContactRecord(CodeplugImage& image, std::size_t k);

// The contacts of a new image: every slot counts as in use (the bitmap is
// zero), contact 0 is a group contact with ID 1 and a default name.
void buildContactDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

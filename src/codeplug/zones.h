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

// Zones: named groups of channels, each with two ordered member lists (A
// and B) of channel numbers.
namespace dmrcps {

class LangReader;

enum class ZoneList { A, B };

// The zone record's fields: the name, then each list's count byte and its
// 64 channel numbers (index + 1).
namespace zone_fields {
inline constexpr std::size_t kMemberCapacity = 64;
inline constexpr Field kName = text("name", 0, 16);
inline constexpr Field kCountA = byteField("count_a", 16);
inline constexpr Field kChannelsA =
    repeated(reference("channels_a", 17, 0, 16, List::Channels), kMemberCapacity, 2);
inline constexpr Field kCountB = byteField("count_b", 145);
inline constexpr Field kChannelsB =
    repeated(reference("channels_b", 146, 0, 16, List::Channels), kMemberCapacity, 2);
}  // namespace zone_fields

const TableFields& zoneTableFields();

// One zone record (274 bytes): 16-byte name, then list A (count byte and 64
// 16-bit channel numbers), then list B in the same form.
class ZoneRecord : public RecordView {
public:
    static constexpr std::size_t kMemberCapacity = zone_fields::kMemberCapacity;

    ZoneRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }

    // An empty text stores the first default name that no other zone below
    // the zone count bears.
    std::string name() const { return text(zone_fields::kName.at, zone_fields::kName.size); }
    void setName(std::string_view text, LangReader& lang) const;

    // The stored member count, as it is (see memberCountRepaired).
    unsigned memberCount(ZoneList list) const { return get(countField(list)); }
    // Values 1..64; others store 1.
    void setMemberCount(ZoneList list, long n) const;
    // The member count with 0 or above 64 rewritten as 1.
    unsigned memberCountRepaired(ZoneList list) const;

    // Member `pos` (0..63): a channel number (index + 1).
    unsigned member(ZoneList list, std::size_t pos) const;
    // Values 1..1024; others store 1.
    void setMember(ZoneList list, std::size_t pos, long channelNumber) const;

private:
    static const Field& countField(ZoneList list) {
        return list == ZoneList::A ? zone_fields::kCountA : zone_fields::kCountB;
    }
    static const Field& membersField(ZoneList list) {
        return list == ZoneList::A ? zone_fields::kChannelsA : zone_fields::kChannelsB;
    }
    static void checkPosition(std::size_t pos);

    std::size_t index_;
};

class ZoneTable {
public:
    explicit ZoneTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return 250; }

    // Byte at 0x6000; 0 or above 250 is rewritten as 1.
    std::size_t count() const;
    // Values outside 1..250 store 1.
    void setCount(std::size_t n) const;

    ZoneRecord at(std::size_t index) const { return ZoneRecord(*image_, index); }

    // Whether a zone below the count other than `except` bears `name`.
    bool nameTaken(std::string_view name, std::size_t except) const;

private:
    CodeplugImage* image_;
};

// The default zone: a default name and both lists holding channel 1 only.
void resetZone(CodeplugImage& image, std::size_t index, LangReader& lang);

// Appends a default zone and returns its index; nothing when the table is
// full.
std::optional<std::size_t> appendZone(CodeplugImage& image, LangReader& lang);

// Removes zone k: later zones move down by one record and the count drops by
// one; the old last slot keeps its bytes. Nothing happens (false) with one
// zone left or when k is not below the count.
bool removeZoneRecord(CodeplugImage& image, std::size_t k);

// The zones of a new image: count 1, zone 0 a default zone.
void buildZoneDefaults(CodeplugImage& image, const codec::BandLimits& bands, LangReader& lang);

// The zone upkeep over the zones below the count, both lists: repaired member
// counts, members naming no channel removed (a list never ends up empty: it
// holds channel 1 instead), and during a channel deletion the deleted
// channel's members removed and later ones renumbered. Reads the channel
// count from the image, which a deletion has already lowered.
void normaliseZones(CodeplugImage& image, const OptionalDeletion& deletion);

}  // namespace dmrcps

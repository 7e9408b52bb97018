/*
 * Handles zone records, each with a name and two member lists, A and B, of 1-based channel
 * numbers, each list with its own count. ZoneRecord reads and writes these fields and rewrites
 * out-of-range counts and member numbers as 1, while ZoneTable's count byte limits the zones in
 * use. The reset, append, remove and build functions manage whole records. normaliseZones walks
 * every zone in use and, through upkeepList, drops members that name no channel or the deleted
 * channel, renumbers the later ones and never leaves a list empty. zoneTableFields describes the
 * layout to generic table code.
 */
#include "codeplug/zones.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "codeplug/channels.h"
#include "image/naming.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace zf = zone_fields;

constexpr std::size_t kNameSize = zf::kName.size;
constexpr unsigned kMaxChannelNumber = 1024;

// Byte offset of the chosen member list within a zone record.
std::size_t membersAt(ZoneList list) {
    return list == ZoneList::A ? zf::kChannelsA.at : zf::kChannelsB.at;
}

// Raw access to one member list, for the upkeep: moves keep the stored values.
struct MemberList {
    CodeplugImage& image;
    std::size_t base;  // image offset of member 0

    // Members are 16-bit little-endian words, two bytes apart.
    unsigned get(std::size_t pos) const { return image.u16le(base + 2 * pos); }
    void set(std::size_t pos, unsigned v) const {
        image.setU16le(base + 2 * pos, static_cast<std::uint16_t>(v));
    }
    // Removes member pos of n: the later ones move up by one.
    void remove(std::size_t pos, std::size_t n) const {
        // The old last slot keeps its value: removing position 0 from [3, 5, 7] leaves [5, 7, 7],
        // and the caller lowers n to 2.
        for (std::size_t j = pos; j + 1 < n; ++j) {
            set(j, get(j + 1));
        }
    }
};

// During a deletion, numbers 0 or above 1024 first become 1. Members above channelCount + 1 or
// equal to the deleted number (*deleted + 1) are dropped, and later numbers shift down. With
// channelCount 4, deleted index 1 and members [2, 5, 6, 0], the result is [4, 1]. Without a
// deletion, only members above channelCount are dropped.
void upkeepList(const ZoneRecord& zone, ZoneList list, std::size_t channelCount,
                std::optional<std::size_t> deleted) {
    std::size_t n = zone.memberCountRepaired(list);
    const MemberList members{zone.image(), zone.offset() + membersAt(list)};
    const std::size_t before = n;
    std::size_t pos = 0;
    // pos advances only when a member stays, because a removal moves the next member into pos.
    while (pos < n) {
        unsigned m = members.get(pos);
        bool remove = false;
        if (deleted) {
            if (m == 0 || m > kMaxChannelNumber) {
                m = 1;
                members.set(pos, m);
            }
            remove = m > channelCount + 1 || m == *deleted + 1;
        } else {
            remove = m > channelCount;
        }
        if (remove) {
            members.remove(pos, n);
            --n;
        } else {
            ++pos;
        }
    }
    if (n == 0) {
        // A list is never left empty; it falls back to channel 1.
        n = 1;
        members.set(0, 1);
    }
    // memberCountRepaired has already fixed a bad stored count, so the count is written only when
    // members were dropped.
    if (n != before) {
        zone.setMemberCount(list, static_cast<long>(n));
    }
    if (deleted) {
        for (pos = 0; pos < n; ++pos) {
            const unsigned m = members.get(pos);
            if (m > *deleted + 1) {
                // Numbers above the deleted one move down by one to follow the shifted channels,
                // so 5 becomes 4 when channel 2 is deleted.
                members.set(pos, m < 2 || m > kMaxChannelNumber + 1 ? 1 : m - 1);
            }
        }
    }
}

}  // namespace

ZoneRecord::ZoneRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::zoneOffset(index)), index_(index) {}

// An empty name gets a default from the "IDS_Zone" text that avoids the names of the other zones
// in use.
void ZoneRecord::setName(std::string_view name, LangReader& lang) const {
    if (!name.empty()) {
        setText(zf::kName.at, kNameSize, name);
        return;
    }
    const ZoneTable table(image());
    const std::vector<std::string> taken = otherNamesInUse(table, index_);
    setText(zf::kName.at, kNameSize,
            defaultName(langText(lang, "IDS_Zone"), NameForm::Spaced, ZoneTable::capacity(), taken,
                        kNameSize));
}

// Takes a long so that negative input reaches the check. Any value outside 1..kMemberCapacity is
// stored as 1.
void ZoneRecord::setMemberCount(ZoneList list, long n) const {
    set(countField(list),
        n <= 0 || n > static_cast<long>(kMemberCapacity) ? 1 : static_cast<unsigned>(n));
}

// Reading a count of 0 or above capacity also rewrites it as 1 in the image.
unsigned ZoneRecord::memberCountRepaired(ZoneList list) const {
    const unsigned n = memberCount(list);
    if (n == 0 || n > kMemberCapacity) {
        set(countField(list), 1);
        return 1;
    }
    return n;
}

void ZoneRecord::checkPosition(std::size_t pos) {
    if (pos >= kMemberCapacity) {
        throw std::out_of_range("zone member " + std::to_string(pos));
    }
}

unsigned ZoneRecord::member(ZoneList list, std::size_t pos) const {
    checkPosition(pos);
    return get(membersField(list), pos);
}

// Channel numbers outside 1..1024 are stored as 1.
void ZoneRecord::setMember(ZoneList list, std::size_t pos, long channelNumber) const {
    checkPosition(pos);
    set(membersField(list),
        channelNumber <= 0 || channelNumber > static_cast<long>(kMaxChannelNumber)
            ? 1
            : static_cast<unsigned>(channelNumber),
        pos);
}

std::size_t ZoneTable::count() const {
    // Reads through repairCountU8, with the zone count byte and the capacity as its bound.
    return repairCountU8(*image_, regions::kZoneCount, capacity());
}

void ZoneTable::setCount(std::size_t n) const {
    // 0 or above capacity is stored as 1.
    image_->setU8(regions::kZoneCount, n == 0 || n > capacity() ? 1 : static_cast<std::uint8_t>(n));
}

bool ZoneTable::nameTaken(std::string_view name, std::size_t except) const {
    const std::size_t n = count();
    // Only zones below the count are compared, the one at except is skipped, and names must match
    // exactly.
    for (std::size_t i = 0; i < n; ++i) {
        if (i != except && at(i).name() == name) {
            return true;
        }
    }
    return false;
}

void resetZone(CodeplugImage& image, std::size_t index, LangReader& lang) {
    const ZoneRecord zone(image, index);
    zone.setName("", lang);
    for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
        // Each list gets one member, channel 1.
        zone.setMemberCount(list, 1);
        zone.setMember(list, 0, 1);
    }
}

std::optional<std::size_t> appendZone(CodeplugImage& image, LangReader& lang) {
    return appendRecord(ZoneTable(image), [&](std::size_t i) { resetZone(image, i, lang); });
}

bool removeZoneRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, ZoneTable(image), k, regions::zoneOffset, regions::kZoneSize);
}

// Only zone 0 is reset here; the other slots keep their bytes until appendZone resets them. The
// band limits are not used.
void buildZoneDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    ZoneTable(image).setCount(1);
    resetZone(image, 0, lang);
}

namespace {
constexpr Field kZoneFields[] = {
    zf::kName, zf::kCountA, zf::kChannelsA, zf::kCountB, zf::kChannelsB,
};
}  // namespace

const TableFields& zoneTableFields() {
    // list is nullopt, so zones are not named as a list in this description.
    static const TableFields table{
        .name = "zones",
        .recordWord = "zone",
        .list = std::nullopt,
        .capacity = regions::kZoneCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::zoneOffset(i); },
        .fields = kZoneFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kZoneCount,
        .partSizes = {regions::kZoneSize},
    };
    return table;
}

void normaliseZones(CodeplugImage& image, const OptionalDeletion& deletion) {
    const std::size_t channelCount = ChannelTable(image).count();
    // Yields an index only when the deletion concerns channels; otherwise the upkeep only trims
    // members above the channel count.
    const auto deleted = deletedIndex(deletion, List::Channels);
    const ZoneTable table(image);
    const std::size_t count = table.count();
    for (std::size_t z = 0; z < count; ++z) {
        const ZoneRecord zone = table.at(z);
        upkeepList(zone, ZoneList::A, channelCount, deleted);
        upkeepList(zone, ZoneList::B, channelCount, deleted);
    }
}

}  // namespace dmrcps

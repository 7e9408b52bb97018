/*
 * Maintains the scan lists of the image. ScanListRecord gives range-checked access to one list's
 * name, priority channels, entries and per-entry type bits. ScanListTable handles the list count
 * byte, name lookups and the scan back status byte at kScanMarker. Entries and priority channels
 * hold 1-based channel numbers. When channels change, normaliseScanLists runs upkeepList on every
 * counted list: it drops entries that no longer name a channel, renumbers the later ones after a
 * deletion, moves the designated TX channel, and clears priority modes whose channel is not an
 * entry. Entry 0 is rewritten rather than removed.
 */
#include "codeplug/scan_lists.h"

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

namespace sf = scan_list_fields;

constexpr std::size_t kNameSize = sf::kName.size;
constexpr unsigned kMaxChannelNumber = 1024;
// The status byte holds exactly this value for entry 0; any other stored value reads as entry 1.
constexpr std::uint8_t kScanBackEntry0 = 0xa5;
// The scan back status byte: kScanBackEntry0 is "on", any other value off.
constexpr Field kScanBackStatus = byteField("scan_back_status", 0);

void checkEntry(std::size_t k) {
    if (k >= ScanListRecord::kEntryCapacity) {
        throw std::out_of_range("scan list entry " + std::to_string(k));
    }
}

// Negative values and values above 1024 are stored as 0; -1 and 1025 both give 0, while 1024 is
// kept.
std::uint16_t priorityValue(long v) {
    return v < 0 || v > static_cast<long>(kMaxChannelNumber) ? 0 : static_cast<std::uint16_t>(v);
}

// Entry pos of n removed: later entries and their type bits move up by one.
void removeEntry(const ScanListRecord& list, std::size_t pos, std::size_t n) {
    // The last of the n slots keeps its old value; the caller lowers the count so that slot falls
    // outside the list.
    for (std::size_t j = pos; j + 1 < n; ++j) {
        list.setEntry(j, list.entry(j + 1));
        list.setMemberType(j, list.memberType(j + 1));
    }
}

// The type bit of an entry naming channel `number`: set for a channel that is
// not analog.
bool isDigitalMember(CodeplugImage& image, unsigned number) {
    // Channel number 0 gives false before the index is used, and numbers beyond kChannelRecords
    // also give false.
    const std::size_t index = number - 1;
    return number != 0 && index < regions::kChannelRecords &&
           ChannelRecord(image, index).channelType() != kChannelAnalog;
}

bool holdsEntry(const ScanListRecord& list, std::size_t n, unsigned channelNumber) {
    for (std::size_t k = 0; k < n; ++k) {
        if (list.entry(k) == channelNumber) {
            return true;
        }
    }
    return false;
}

void upkeepList(CodeplugImage& image, const ScanListRecord& list, std::size_t channelCount,
                std::optional<std::size_t> deleted) {
    // A count of 0, or one above the entry capacity, is forced to 1 before any entry is read, so
    // the loop never reads past the record.
    std::size_t n = list.entryCount();
    if (n == 0 || n > ScanListRecord::kEntryCapacity) {
        // No entry 0, or beyond the record's 16 entries; taken as 1 like
        // other broken counts.
        n = 1;
        list.setEntryCount(1);
    }
    const std::size_t before = n;
    std::size_t pos = 0;
    while (pos < n) {
        const unsigned e = list.entry(pos);
        // Without a deletion, entries above channelCount go. With one, entries up to channelCount
        // + 1 survive, because the renumbering further down still has to lower them; the entry
        // naming the deleted channel goes either way.
        const bool remove = deleted ? e > channelCount + 1 || e == *deleted + 1 : e > channelCount;
        if (!remove) {
            ++pos;
        } else if (pos == 0) {
            // Entry 0 is the list's "selected channel" row, never a member:
            // removing it would turn the first member into that row and lose
            // it. It names channel 1 instead.
            list.setEntry(0, 1);
            list.setMemberType(0, isDigitalMember(image, 1));
            ++pos;
        } else {
            removeEntry(list, pos, n);
            --n;
        }
    }
    // The count byte is written only when an entry was actually removed.
    if (n != before) {
        list.setEntryCount(static_cast<unsigned>(n));
    }

    if (deleted) {
        const unsigned d1 = static_cast<unsigned>(*deleted + 1);
        for (pos = 0; pos < n; ++pos) {
            const unsigned e = list.entry(pos);
            if (e > d1) {
                list.setEntry(pos, e - 1);
                list.setMemberType(pos, isDigitalMember(image, e - 1));  // the channel it now names
            }
        }
        // The designated TX channel is only followed while the scan TX mode is non-zero; if it
        // named the deleted channel, the mode drops to 0 and the channel becomes 1.
        if (list.scanTxMode() != 0) {
            const unsigned des = list.designatedTxChannel();
            if (des == d1) {
                list.setScanTxMode(0);
                list.setDesignatedTxChannel(1);
            } else if (des > d1) {
                list.setDesignatedTxChannel(des - 1);
            }
        }
    }

    // Priority channels: raw values above 1024 go; in member mode they
    // follow the deletion.
    list.setPriorityChannel1(list.priorityChannel1());
    // Each priority value is read through its getter, which maps a raw 2000 to 0, and written
    // back, so out-of-range values become 0 in the image.
    list.setPriorityChannel2(list.priorityChannel2());
    if (deleted) {
        const unsigned d1 = static_cast<unsigned>(*deleted + 1);
        // Only member mode is tied to a channel number; a priority channel equal to the deleted
        // one loses its mode, and a higher one moves down by one.
        if (list.priority1Mode() == kPriorityMember) {
            const unsigned p = list.priorityChannel1();
            if (p == d1) {
                list.setPriority1Mode(kPriorityNone);
            } else if (p > d1) {
                list.setPriorityChannel1(static_cast<long>(p) - 1);
            }
        }
        if (list.priority2Mode() == kPriorityMember) {
            const unsigned p = list.priorityChannel2();
            if (p == d1) {
                list.setPriority2Mode(kPriorityNone);
            } else if (p > d1) {
                list.setPriorityChannel2(static_cast<long>(p) - 1);
            }
        }
    }
    // Priority channel 2 is chosen relative to priority channel 1, so losing
    // the first loses both.
    if (list.priority1Mode() == kPriorityMember && !holdsEntry(list, n, list.priorityChannel1())) {
        list.setPriority1Mode(kPriorityNone);
        list.setPriority2Mode(kPriorityNone);
    }
    // This runs after the check above, so priority 2 is tested only when it still has member mode.
    if (list.priority2Mode() == kPriorityMember && !holdsEntry(list, n, list.priorityChannel2())) {
        list.setPriority2Mode(kPriorityNone);
    }
}

}  // namespace

ScanListRecord::ScanListRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::scanListOffset(index)), index_(index) {}

// A typed name is stored as given; an empty one gets a Joined-form default that avoids the names
// otherNamesInUse returns for this table.
void ScanListRecord::setName(std::string_view name, LangReader& lang) const {
    if (!name.empty()) {
        setText(sf::kName.at, kNameSize, name);
        return;
    }
    const ScanListTable table(image());
    const std::vector<std::string> taken = otherNamesInUse(table, index_);
    setText(sf::kName.at, kNameSize,
            defaultName(langText(lang, "IDS_SCANLIST"), NameForm::Joined, ScanListTable::capacity(),
                        taken, kNameSize));
}

unsigned ScanListRecord::priorityChannel1() const {
    const unsigned v = get(sf::kPriorityChannel1);
    // Raw values above 1024 read as 0, the same rule that priorityValue applies when writing.
    return v > kMaxChannelNumber ? 0 : v;
}

void ScanListRecord::setPriorityChannel1(long v) const {
    set(sf::kPriorityChannel1, priorityValue(v));
}

unsigned ScanListRecord::priorityChannel2() const {
    const unsigned v = get(sf::kPriorityChannel2);
    return v > kMaxChannelNumber ? 0 : v;
}

void ScanListRecord::setPriorityChannel2(long v) const {
    set(sf::kPriorityChannel2, priorityValue(v));
}

bool ScanListRecord::memberType(std::size_t k) const {
    checkEntry(k);
    // Entry k's type is bit k % 8 of byte k / 8 from kMemberTypes; entry 9 is bit 1 of the second
    // byte.
    return bit(sf::kMemberTypes.at + k / 8, static_cast<unsigned>(k % 8));
}

void ScanListRecord::setMemberType(std::size_t k, bool digital) const {
    checkEntry(k);
    setBit(sf::kMemberTypes.at + k / 8, static_cast<unsigned>(k % 8), digital);
}

unsigned ScanListRecord::entry(std::size_t k) const {
    checkEntry(k);
    return get(sf::kEntries, k);
}

void ScanListRecord::setEntry(std::size_t k, unsigned channelNumber) const {
    checkEntry(k);
    set(sf::kEntries, channelNumber, k);
}

std::size_t ScanListTable::count() const {
    return repairCountU8(*image_, regions::kScanListCount, capacity());
}

void ScanListTable::setCount(std::size_t n) const {
    // Unlike a clamp, any out-of-range count becomes 1: setCount(0) and setCount(500) both store
    // 1.
    image_->setU8(regions::kScanListCount,
                  n == 0 || n > capacity() ? 1 : static_cast<std::uint8_t>(n));
}

// Only lists below the count are compared, and the list at except is skipped so a list does not
// clash with its own name.
bool ScanListTable::nameTaken(std::string_view name, std::size_t except) const {
    const std::size_t n = count();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != except && at(i).name() == name) {
            return true;
        }
    }
    return false;
}

unsigned ScanListTable::scanBackStatus() const {
    return fieldValue(*image_, regions::kScanMarker, kScanBackStatus) == kScanBackEntry0 ? 0 : 1;
}

void ScanListTable::setScanBackStatus(unsigned entry) const {
    // Entry 0 writes the marker value; any other entry writes 1.
    setFieldValue(*image_, regions::kScanMarker, kScanBackStatus, entry == 0 ? kScanBackEntry0 : 1);
}

void resetScanList(CodeplugImage& image, std::size_t index, LangReader& lang) {
    // Brings the list back to its starting values: a default name, one entry naming channel 1, and
    // both priority modes off.
    const ScanListRecord list(image, index);
    list.setName("", lang);
    list.setEntryCount(1);
    list.setCtcssScanMode(3);
    list.setScanTxMode(0);
    list.setDwellTime(6);  // 3.0 s
    list.setPriority1Mode(kPriorityNone);
    list.setPriority2Mode(kPriorityNone);
    list.setDesignatedTxChannel(1);
    list.setPriorityChannel1(0);
    list.setPriorityChannel2(0);
    list.setPriorityRevertTime(2);  // 1.1 s
    list.setTalkback(true);
    list.setHiddenFlag(false);
    // The type bit of entry 0 is cleared without looking at channel 1's type.
    list.setMemberType(0, false);
    list.setEntry(0, 1);
}

std::optional<std::size_t> appendScanList(CodeplugImage& image, LangReader& lang) {
    // appendRecord picks the index, and the new list is fully reset.
    return appendRecord(ScanListTable(image),
                        [&](std::size_t i) { resetScanList(image, i, lang); });
}

bool removeScanListRecord(CodeplugImage& image, std::size_t k) {
    // Later lists move down one whole record of kScanListSize bytes, and the count goes down by
    // one.
    return removeRecord(image, ScanListTable(image), k, regions::scanListOffset,
                        regions::kScanListSize);
}

void buildScanSettingsDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader&) {
    // Writes fixed starting values into the scan settings bytes at kScanSettings, then sets the
    // scan back status to entry 0.
    const std::size_t at = regions::kScanSettings;
    image.setBits(at, 0, 2, 0);
    image.setU8(at + 1, 0);
    image.setU8(at + 2, 0);
    image.setU8(at + 3, 1);
    image.setU8(at + 4, 1);
    image.setU8(at + 5, 0);
    image.setU8(at + 6, 0);
    ScanListTable(image).setScanBackStatus(0);
}

void buildScanListDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    // Only one list is counted, but every slot up to the capacity is reset, so lists added later
    // start from defaults.
    ScanListTable(image).setCount(1);
    for (std::size_t i = 0; i < ScanListTable::capacity(); ++i) {
        resetScanList(image, i, lang);
    }
}

namespace {

constexpr Field kScanListFields[] = {
    sf::kName,
    sf::kEntryCount,
    sf::kCtcssScanMode,
    sf::kScanTxMode,
    sf::kDwellTime,
    sf::kPriority1Mode,
    sf::kPriority2Mode,
    sf::kDesignatedTxChannel,
    sf::kPriorityChannel1,
    sf::kPriorityChannel2,
    sf::kPriorityRevertTime,
    sf::kTalkback,
    sf::kHiddenFlag,
    sf::kMemberTypes,
    sf::kEntries,
};

constexpr Field kScanSettingsFields[] = {kScanBackStatus};

}  // namespace

const TableFields& scanListTableFields() {
    // nameField 0 points at kName, the first entry of kScanListFields; presence comes from the
    // count byte at kScanListCount.
    static const TableFields table{
        .name = "scan_lists",
        .recordWord = "scan list",
        .list = List::ScanLists,
        .capacity = regions::kScanListCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::scanListOffset(i); },
        .fields = kScanListFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kScanListCount,
        .partSizes = {regions::kScanListSize},
    };
    return table;
}

const TableFields& scanSettingsTableFields() {
    // A one-byte part at kScanMarker, holding only the scan back status field.
    static const TableFields table{
        .name = "scan_settings",
        .recordWord = "scan settings",
        .offset = [](std::size_t, std::uint8_t) { return regions::kScanMarker; },
        .fields = kScanSettingsFields,
        .partSizes = {1},
    };
    return table;
}

void normaliseScanLists(CodeplugImage& image, const OptionalDeletion& deletion) {
    const std::size_t channelCount = ChannelTable(image).count();
    // deletedIndex yields an index only for a channel deletion; any other deletion leaves
    // upkeepList doing range checks alone.
    const auto deleted = deletedIndex(deletion, List::Channels);
    const ScanListTable table(image);
    const std::size_t count = table.count();
    // Only the counted lists are kept up to date; the slots beyond the count are not touched.
    for (std::size_t i = 0; i < count; ++i) {
        upkeepList(image, table.at(i), channelCount, deleted);
    }
}

}  // namespace dmrcps

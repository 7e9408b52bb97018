/*
 * Keeps the zone editor's state over the document's codeplug image: the shown zone names, the
 * selected zone and, for each of its two member lists, a MemberGrids of available channels,
 * members, row selections and button flags. refresh() runs the zone upkeep and rebuilds
 * everything, while member edits write straight into the selected ZoneRecord and then rebuild only
 * that list's grids through fillGrids(list). Channel numbers stored in a zone are 1-based, and
 * channel indexes in availableChannels are 0-based. Every edit returns a ChangeResult, either
 * refused with an optional message key or naming the views to refresh.
 */
#include "editors/zone_editor_model.h"

#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/general_settings.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/named_entries.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Byte limit handed to storedName when a typed zone name is cut to fit.
constexpr std::size_t kZoneNameSize = 16;

}  // namespace

ZoneEditorModel::ZoneEditorModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

// Upkeep runs before anything is read, so the count, names and member lists taken below come from
// the repaired image.
void ZoneEditorModel::refresh() {
    CodeplugImage& image = doc_.image();
    normaliseZones(image, std::nullopt);
    const ZoneTable zones(image);
    const std::size_t count = zones.count();
    names_.clear();
    names_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names_.push_back(shownName(zones.at(i).name(), i + 1));
    }
    // Keeps the selection on a real row after zones vanish, e.g. selected 5 with a new count of 4
    // gives 3.
    selected_ = std::min(selected_, count - 1);
    channelNames_ = channelNames(ChannelTable(image));
    fillGrids();
}

std::string ZoneEditorModel::zoneName(std::size_t zone) const {
    return zone < names_.size() ? names_[zone] : std::string();
}

std::vector<std::string> ZoneEditorModel::zoneColumnTitles() const {
    return optionList(lang_, "Zone_List", 2);
}

std::string ZoneEditorModel::memberColumnTitle() const {
    return langText(lang_, "IDS_ALIAS");
}

// Row selections are reset only when the zone actually changes, so selecting the current zone
// again keeps them.
bool ZoneEditorModel::selectZone(std::size_t zone) {
    if (zone >= names_.size()) {
        return false;
    }
    if (zone != selected_) {
        selected_ = zone;
        for (MemberGrids& grids : grids_) {
            grids.availableRow = -1;
            grids.memberRow = -1;
        }
        fillGrids();
    }
    return true;
}

std::string ZoneEditorModel::heading() const {
    return numberedName(selected_ + 1, zoneName(selected_));
}

bool ZoneEditorModel::canAdd() const {
    return names_.size() < ZoneTable::capacity();
}

bool ZoneEditorModel::canDelete() const {
    return names_.size() > 1;
}

// appendZone yields the new zone's index, or nothing when the zone cannot be added; the old rows
// are cleared because they belonged to the previous zone's lists.
ChangeResult ZoneEditorModel::add() {
    const auto zone = appendZone(doc_.image(), lang_);
    if (!zone) {
        return ChangeResult::refusedWith({});
    }
    selected_ = *zone;
    for (MemberGrids& grids : grids_) {
        grids.availableRow = -1;
        grids.memberRow = -1;
    }
    refresh();
    // The general settings offer the zones as the current zone.
    return ChangeResult::refreshing({ViewKind::Parameter});
}

// The current zone is a 1-based number and s is 0-based. Example with s = 2 (zone 3): current 5
// becomes 4, and current 3 with only 2 zones left becomes 2.
ChangeResult ZoneEditorModel::removeSelected() {
    CodeplugImage& image = doc_.image();
    const std::size_t s = selected_;
    if (deleteEntry(image, DeletableList::Zones, s, doc_.bandLimits(), lang_).empty()) {
        return ChangeResult::refusedWith({});
    }
    // The radio's current zone keeps naming the same zone: a later one moves
    // up with it; when the current zone itself went, the zone that took its
    // place (or the new last one) becomes current.
    const GeneralSettings settings(image);
    const unsigned current = settings.currentZone();
    const std::size_t count = ZoneTable(image).count();
    if (current > s + 1) {
        settings.setCurrentZone(current - 1);
    } else if (current == s + 1 && current > count) {
        settings.setCurrentZone(static_cast<unsigned>(count));
    }
    for (MemberGrids& grids : grids_) {
        grids.availableRow = -1;
        grids.memberRow = -1;
    }
    refresh();
    return ChangeResult::refreshing({ViewKind::Parameter});
}

ChangeResult ZoneEditorModel::rename(std::size_t zone, std::string_view utf8) {
    if (zone >= names_.size()) {
        return ChangeResult::refusedWith({});
    }
    const ZoneTable zones(doc_.image());
    const std::string name = storedName(utf8, kZoneNameSize);
    // An empty name skips the duplicate check.
    if (!name.empty() && zones.nameTaken(name, zone)) {
        return ChangeResult::refusedWith("IDS_NAME_EXIST");
    }
    zones.at(zone).setName(name, lang_);
    refresh();
    return ChangeResult::refreshing({ViewKind::Parameter});
}

// Reads the count through memberCountRepaired, the same call fillGrids uses, so the numbers line
// up with the member grid rows.
std::vector<unsigned> ZoneEditorModel::members(ZoneList list) const {
    const ZoneRecord zone = ZoneTable(doc_.image()).at(selected_);
    std::vector<unsigned> numbers;
    const unsigned n = zone.memberCountRepaired(list);
    numbers.reserve(n);
    for (std::size_t m = 0; m < n; ++m) {
        numbers.push_back(zone.member(list, m));
    }
    return numbers;
}

// fillGrids runs again so the can-add and move flags follow the new selection.
void ZoneEditorModel::selectAvailable(ZoneList list, int row) {
    MemberGrids& grids = grids_[at(list)];
    grids.availableRow = validRow(row, grids.available.size());
    fillGrids(list);
}

void ZoneEditorModel::selectMember(ZoneList list, int row) {
    MemberGrids& grids = grids_[at(list)];
    grids.memberRow = validRow(row, grids.members.size());
    fillGrids(list);
}

// The available row maps to a 0-based channel index, which is stored as its 1-based number: index
// 4 is written as 5 in slot n before the count grows to n + 1.
ChangeResult ZoneEditorModel::addMember(ZoneList list) {
    MemberGrids& grids = grids_[at(list)];
    if (grids.availableRow < 0) {
        return ChangeResult::refusedWith({});
    }
    const ZoneRecord zone = ZoneTable(doc_.image()).at(selected_);
    const unsigned n = zone.memberCountRepaired(list);
    if (n >= ZoneRecord::kMemberCapacity) {
        return ChangeResult::refusedWith("IDS_ZONE_FULL");
    }
    const std::size_t channel =
        grids.availableChannels[static_cast<std::size_t>(grids.availableRow)];
    zone.setMember(list, n, static_cast<long>(channel + 1));
    zone.setMemberCount(list, static_cast<long>(n + 1));
    grids.memberRow = -1;
    fillGrids(list);
    return ChangeResult::refreshing({});
}

// Later members shift down over the removed slot. With n = 4 and row 1, slot 1 takes slot 2, slot
// 2 takes slot 3, and the count becomes 3.
ChangeResult ZoneEditorModel::removeMember(ZoneList list) {
    MemberGrids& grids = grids_[at(list)];
    if (grids.memberRow < 0) {
        return ChangeResult::refusedWith({});
    }
    const ZoneRecord zone = ZoneTable(doc_.image()).at(selected_);
    const unsigned n = zone.memberCountRepaired(list);
    if (n <= 1) {
        return ChangeResult::refusedWith("IDS_ZONE_LAST_MEMBER");
    }
    for (std::size_t m = static_cast<std::size_t>(grids.memberRow); m + 1 < n; ++m) {
        zone.setMember(list, m, zone.member(list, m + 1));
    }
    zone.setMemberCount(list, static_cast<long>(n - 1));
    // The removed channel goes back into the available grid and shifts its rows, so any old
    // available selection no longer matches.
    grids.availableRow = -1;
    fillGrids(list);
    return ChangeResult::refreshing({});
}

ChangeResult ZoneEditorModel::moveUp(ZoneList list) {
    const MemberGrids& grids = grids_[at(list)];
    if (!grids.canUp) {
        return ChangeResult::refusedWith({});
    }
    return swapMembers(list, grids.memberRow, grids.memberRow - 1);
}

ChangeResult ZoneEditorModel::moveDown(ZoneList list) {
    const MemberGrids& grids = grids_[at(list)];
    if (!grids.canDown) {
        return ChangeResult::refusedWith({});
    }
    return swapMembers(list, grids.memberRow, grids.memberRow + 1);
}

// Callers reach this only through canUp or canDown, so both rows are already inside the list; the
// selection follows the moved member.
ChangeResult ZoneEditorModel::swapMembers(ZoneList list, int from, int to) {
    const ZoneRecord zone = ZoneTable(doc_.image()).at(selected_);
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    const unsigned moved = zone.member(list, a);
    zone.setMember(list, a, zone.member(list, b));
    zone.setMember(list, b, moved);
    grids_[at(list)].memberRow = to;
    fillGrids(list);
    return ChangeResult::refreshing({});
}

void ZoneEditorModel::fillGrids() {
    fillGrids(ZoneList::A);
    fillGrids(ZoneList::B);
}

// A stored number of 0 or above the channel table's capacity is rewritten as 1 in the image
// itself. inList is indexed by 1-based number and has one extra slot for that reason. A number
// beyond the loaded channel names still shows as a member but marks nothing.
void ZoneEditorModel::fillGrids(ZoneList list) {
    MemberGrids& grids = grids_[at(list)];
    const ZoneRecord zone = ZoneTable(doc_.image()).at(selected_);
    const unsigned n = zone.memberCountRepaired(list);
    const std::size_t channels = channelNames_.size();

    std::vector<bool> inList(channels + 1, false);
    grids.members.clear();
    grids.members.reserve(n);
    for (std::size_t m = 0; m < n; ++m) {
        unsigned number = zone.member(list, m);
        if (number == 0 || number > ChannelTable::capacity()) {
            zone.setMember(list, m, 1);
            number = 1;
        }
        if (number <= channels) {
            inList[number] = true;
        }
        grids.members.push_back(channelName(channelNames_, number));
    }
    grids.available.clear();
    grids.availableChannels.clear();
    grids.available.reserve(channels);
    grids.availableChannels.reserve(channels);
    // available and availableChannels stay parallel, one entry per channel not already in the
    // list.
    for (std::size_t i = 0; i < channels; ++i) {
        if (!inList[i + 1]) {
            grids.available.push_back(channelNames_[i]);
            grids.availableChannels.push_back(i);
        }
    }
    // Clamps the selections to the rebuilt grid sizes; the button flags below are derived from
    // these rows, and canRemove needs at least two members, which matches removeMember's refusal.
    grids.availableRow = clampRow(grids.availableRow, grids.available.size());
    grids.memberRow = clampRow(grids.memberRow, grids.members.size());
    grids.canAdd = grids.availableRow >= 0 && n < ZoneRecord::kMemberCapacity;
    grids.canRemove = grids.memberRow >= 0 && n >= 2;
    grids.canUp = grids.memberRow > 0;
    grids.canDown = grids.memberRow >= 0 && static_cast<unsigned>(grids.memberRow) + 1 < n;
}

}  // namespace dmrcps

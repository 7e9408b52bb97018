#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "codeplug/zones.h"
#include "editors/change_result.h"
#include "editors/member_lists.h"

// The zone editor: the zone grid (number and name) with Add and Delete, and
// for the selected zone its two member lists, A and B, each as a grid of
// the channels that can still be added and a grid of the members. Texts are
// UTF-8 as the screen shows them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class ZoneEditorModel {
public:
    // The name field's input limit in characters (the stored field has 16
    // bytes).
    static constexpr int kNameInput = 16;

    // Refreshes at once (see refresh()).
    ZoneEditorModel(CDMRDoc& doc, LangReader& lang);

    // Runs the zone upkeep over all zones, keeps the selections within the
    // new row counts and fills the zone rows and both member lists.
    void refresh();

    // The zone grid.
    std::size_t zoneCount() const { return names_.size(); }
    // The name as shown (the zone number when the stored name is empty).
    std::string zoneName(std::size_t zone) const;
    // Column titles of the zone grid ("Zone_List" 0 and 1) and of the member
    // grids ("IDS_ALIAS").
    std::vector<std::string> zoneColumnTitles() const;
    std::string memberColumnTitle() const;

    std::size_t selected() const { return selected_; }
    // Selects a zone below the count and fills its member lists; false for
    // any other index.
    bool selectZone(std::size_t zone);
    // "%d: %s" of the selected zone, above the member grids.
    std::string heading() const;

    bool canAdd() const;
    bool canDelete() const;
    // Appends a default zone (default name, both lists holding channel 1)
    // and selects it.
    ChangeResult add();
    // Deletes the selected zone; later zones move up. The selection stays on
    // the same row, or moves to the new last zone.
    ChangeResult removeSelected();
    // A typed name for a zone: another zone's name is refused with
    // "IDS_NAME_EXIST"; an empty one becomes the first free default name.
    ChangeResult rename(std::size_t zone, std::string_view utf8);

    // The member lists of the selected zone.
    const MemberGrids& grids(ZoneList list) const { return grids_[at(list)]; }
    // The channel numbers of a list, as stored.
    std::vector<unsigned> members(ZoneList list) const;
    // Row selections; a row outside the grid clears the selection.
    void selectAvailable(ZoneList list, int row);
    void selectMember(ZoneList list, int row);

    // "->": appends the selected available channel; refused at 64 members
    // ("IDS_ZONE_FULL") or without a selection. The member selection is
    // cleared.
    ChangeResult addMember(ZoneList list);
    // "<-": removes the selected member; the last one stays
    // ("IDS_ZONE_LAST_MEMBER"). The available selection is cleared.
    ChangeResult removeMember(ZoneList list);
    // "^" and "v": the selected member changes places with its neighbour and
    // stays selected.
    ChangeResult moveUp(ZoneList list);
    ChangeResult moveDown(ZoneList list);

private:
    static std::size_t at(ZoneList list) { return list == ZoneList::A ? 0 : 1; }
    void fillGrids();
    void fillGrids(ZoneList list);
    ChangeResult swapMembers(ZoneList list, int from, int to);

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
    std::vector<std::string> names_;         // shown zone names
    std::vector<std::string> channelNames_;  // shown channel names, by index
    std::array<MemberGrids, 2> grids_;
};

}  // namespace dmrcps

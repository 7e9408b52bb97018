#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/change_result.h"
#include "editors/channel_editor_model.h"
#include "editors/member_lists.h"

// The scan list editor: the list grid (number and name) with Add and Delete;
// for the selected list the grid of channels that can be added, the member
// grid (the "selected channel" row first, then up to 15 member channels)
// and the list's scan parameters. Texts are UTF-8 as the screen shows them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

// The parameter controls of the form, in the order the form lays them out.
enum class ScanField {
    CtcssScanMode,      // "CTCSSScanModel"
    ScanTxMode,         // "ScanTXMode"
    DesignatedChannel,  // every channel by name; enabled with transmit mode 2
    DwellTime,          // tenths of a second, 0.5 to 10.0 s in steps of 0.5 s
    Priority1,          // none, the selected channel, or a member channel
    Priority2,          // the same; enabled while priority channel 1 is set
    RevertTime,         // "%d.%d" seconds, 0.5 to 19.4
    Talkback,
    ScanBackStatus,  // "ScanBackStatus", one setting for all lists
};
inline constexpr std::size_t kScanFieldCount =
    static_cast<std::size_t>(ScanField::ScanBackStatus) + 1;

// Dwell time limits and step, in tenths of a second.
inline constexpr int kDwellMinimum = 5;
inline constexpr int kDwellMaximum = 100;
inline constexpr int kDwellStep = 5;

// The priority revert time list: 64 entries "%d.%d" for 0.5, 0.8 ... 19.4 s.
std::vector<std::string> revertTimeTexts();

struct ScanForm {
    // FieldState as the channel editor uses it; the dwell time's `selected`
    // is its value in tenths of a second.
    std::array<FieldState, kScanFieldCount> fields;

    const FieldState& operator[](ScanField f) const { return fields[static_cast<std::size_t>(f)]; }
    FieldState& operator[](ScanField f) { return fields[static_cast<std::size_t>(f)]; }
};

class ScanEditorModel {
public:
    // The name field's input limit in characters (the stored field has 10
    // bytes).
    static constexpr int kNameInput = 10;

    // Refreshes at once (see refresh()).
    ScanEditorModel(CDMRDoc& doc, LangReader& lang);

    // Runs the scan list upkeep over all lists, keeps the selections within
    // the new row counts, fills the list rows, the member grids and the form.
    // The form's corrections (priority channels the lists no longer offer, a
    // designated channel that names no channel) are stored.
    void refresh();

    // The list grid.
    std::size_t listCount() const { return names_.size(); }
    std::string listName(std::size_t list) const;
    // Column titles of the list grid ("Scan_List") and of the channel grids.
    std::vector<std::string> listColumnTitles() const;
    std::string memberColumnTitle() const;

    std::size_t selected() const { return selected_; }
    bool selectList(std::size_t list);
    // "%d: %s" of the selected list.
    std::string heading() const;

    bool canAdd() const;
    bool canDelete() const;
    // Appends a default list and selects it; the channels' scan list
    // references are checked again.
    ChangeResult add();
    // Deletes the selected list: later lists move up, and the channels that
    // named it lose it while those naming a later list follow it.
    ChangeResult removeSelected();
    // Another list's name is refused with "IDS_NAME_EXIST"; an empty name
    // becomes the first free default name ("Scan1").
    ChangeResult rename(std::size_t list, std::string_view utf8);

    // The channel grids of the selected list. Member row 0 is the selected
    // channel ("IDS_SelectedChannel"); row k is entry k.
    const MemberGrids& grids() const { return grids_; }
    // Entries 0 .. count-1 as stored, and their type bits.
    std::vector<unsigned> entries() const;
    std::vector<bool> entryTypes() const;
    void selectAvailable(int row);
    void selectMember(int row);
    // "->": appends the selected channel as the last entry (its type bit set
    // from the channel); refused at 15 members ("IDS_SCAN_FULL").
    ChangeResult addMember();
    // "<-": removes the selected entry with its type bit; the selected
    // channel row never goes ("IDS_SCAN_SELECTED_ROW").
    ChangeResult removeMember();
    // "^" and "v": the entry and its type bit change places with the
    // neighbour; the selected channel row never moves.
    ChangeResult moveUp();
    ChangeResult moveDown();

    // The parameters of the selected list, as refresh() left them.
    const ScanForm& form() const { return form_; }
    // A change to a disabled control or to an entry the list does not offer
    // is refused without a message.
    ChangeResult choose(ScanField field, int entry);
    ChangeResult check(ScanField field, bool on);
    // The dwell time in tenths of a second (5 to 100, a multiple of 5).
    ChangeResult setDwellTime(int tenths);

private:
    void fillGrids();
    void fillForm();
    ChangeResult swapEntries(int from, int to);
    ChangeResult stored();

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
    std::vector<std::string> names_;
    std::vector<std::string> channelNames_;
    MemberGrids grids_;
    ScanForm form_;
    // The (mode, channel) behind each entry of the two priority lists.
    std::vector<std::pair<unsigned, unsigned>> priority1Values_;
    std::vector<std::pair<unsigned, unsigned>> priority2Values_;
};

}  // namespace dmrcps

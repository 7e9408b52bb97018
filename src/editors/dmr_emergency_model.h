#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"
#include "editors/channel_editor_model.h"

// The DMR emergency systems: up to 8, listed by name, the selected one's
// alarm, revert channel and emergency call settings in a form beside them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class DmrEmergencyField {
    AlarmType,              // "DMREmergencyAlarmType"
    AlarmMode,              // "DMREmergencyEmergencyMode"
    RevertChannel,          // "IDS_Selected", then the eligible channels by name
    ImpoliteTransmissions,  // 1..15
    PoliteTransmissions,    // 1..15
    HotMicDuration,         // 10..120 s
    AutoEmergencyCall,      // check
    EmergencyCallCount,     // 1..255
    ReceiveDuration,        // 10..120 s
};
inline constexpr std::size_t kDmrEmergencyFieldCount =
    static_cast<std::size_t>(DmrEmergencyField::ReceiveDuration) + 1;

struct DmrEmergencyForm {
    std::vector<std::string> names;  // one per system, UTF-8
    int selected = 0;
    std::string caption;  // "%d: %s" of the selected system
    std::array<FieldState, kDmrEmergencyFieldCount> fields;

    const FieldState& operator[](DmrEmergencyField f) const {
        return fields[static_cast<std::size_t>(f)];
    }
    FieldState& operator[](DmrEmergencyField f) { return fields[static_cast<std::size_t>(f)]; }
};

class DmrEmergencyModel {
public:
    static constexpr int kNameInput = 10;

    DmrEmergencyModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // Runs the emergency upkeep over all systems and fills the form. The
    // revert channel list offers only digital channels that transmit to a
    // group: an alarm is DMR signalling, and an analog channel cannot carry
    // it. A stored revert channel the list does not offer is cleared to the
    // selected channel in the image.
    DmrEmergencyForm load();

    int selected() const { return selected_; }
    // Turns the form to system `row`; false for a row that is not a system.
    bool selectRow(int row);

    bool canAdd() const;
    bool canDelete() const;
    // Appends a system with the defaults and selects it.
    ChangeResult add();
    // Deletes the selected system; channels that used it use none, channels
    // that used a later one follow it down.
    ChangeResult removeSelected();

    // A name typed into the list: empty becomes the first free default name.
    ChangeResult rename(int row, std::string_view utf8);

    // One change of the selected system's form. A change to a disabled
    // control or to an entry the list does not offer is refused silently.
    ChangeResult choose(DmrEmergencyField field, int entry);
    ChangeResult check(DmrEmergencyField field, bool on);

private:
    bool writable(DmrEmergencyField field) const;

    CDMRDoc& doc_;
    LangReader& lang_;
    int selected_ = 0;
    std::vector<unsigned> revertValues_;  // channel number behind each entry
    DmrEmergencyForm last_;
};

}  // namespace dmrcps

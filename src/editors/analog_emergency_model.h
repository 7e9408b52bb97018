#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"
#include "editors/channel_editor_model.h"

// The four analog emergency systems: listed by name, the selected one's
// alarm, its signalling code, revert channel and emergency call settings in
// a form beside them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class AnalogEmergencyField {
    AlarmType,              // "EmergencyAlarmType"
    AlarmIdType,            // "IDType"
    SignallingSystem,       // "IDS_QDC1200SYSTEM" 1..4
    EmergencyAlarmId,       // text, four hexadecimal digits
    ImpoliteTransmissions,  // 1..15
    PoliteTransmissions,    // 1..14, then "IDS_Infinite2"
    AlarmMode,              // "DMREmergencyEmergencyMode"
    RevertChannel,          // channels that transmit, by name
    LocalAlarm,             // check
    AlarmDuration,          // 1..255 s
    AlarmCount,             // 1..254, then "IDS_Infinite2"
    AutoEmergencyCall,      // check
    AlarmSquelchMode,       // "MonitorSquelchMode"
    EmergencyCallCount,     // 1..254, then "IDS_Infinite2"
    HotMicDuration,         // 10..120 s
    ReceiveDuration,        // 10..120 s
    BackgroundTone,         // check
};
inline constexpr std::size_t kAnalogEmergencyFieldCount =
    static_cast<std::size_t>(AnalogEmergencyField::BackgroundTone) + 1;

struct AnalogEmergencyForm {
    std::vector<std::string> names;  // the four systems, UTF-8
    int selected = 0;
    std::string caption;  // "%d: %s" of the selected system
    std::array<FieldState, kAnalogEmergencyFieldCount> fields;

    const FieldState& operator[](AnalogEmergencyField f) const {
        return fields[static_cast<std::size_t>(f)];
    }
    FieldState& operator[](AnalogEmergencyField f) { return fields[static_cast<std::size_t>(f)]; }
};

class AnalogEmergencyModel {
public:
    static constexpr int kNameInput = 16;
    static constexpr int kAlarmIdInput = 4;

    AnalogEmergencyModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // Fills the form. A stored revert channel the list does not offer is
    // replaced in the image by the first one listed.
    AnalogEmergencyForm load();

    int selected() const { return selected_; }
    bool selectRow(int row);

    // A name typed into the list: empty becomes "Emergency n" with the
    // system's own number.
    ChangeResult rename(int row, std::string_view utf8);

    // One change of the selected system's form; a change to a disabled
    // control or an entry the list does not offer is refused silently.
    ChangeResult choose(AnalogEmergencyField field, int entry);
    ChangeResult check(AnalogEmergencyField field, bool on);
    // The emergency alarm ID: shorter texts get leading zeros; a value
    // outside 0001..DEEE is stored as the nearest end of that range, and the
    // result then carries "IDS_ALARMID_RANGE" to tell the user.
    ChangeResult enterText(AnalogEmergencyField field, std::string_view text);

private:
    bool writable(AnalogEmergencyField field) const;

    CDMRDoc& doc_;
    LangReader& lang_;
    int selected_ = 0;
    std::vector<unsigned> revertValues_;
    AnalogEmergencyForm last_;
};

}  // namespace dmrcps

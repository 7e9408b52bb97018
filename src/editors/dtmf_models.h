#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The DTMF editors: the encode systems (tone timing and the access codes of
// the P1 and P2 buttons) and the phone list. Texts are UTF-8 as the screen
// shows them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

// A whole-number spin field: its range and step.
struct SpinRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
};

enum class DtmfTiming : int {
    DigitDuration,
    DigitInterval,
    PauseDigit,
    Pretime,
    HoldTime,
    LiveDialDigit,
};
inline constexpr int kDtmfTimingCount = 6;

// Milliseconds: digit, interval and pause 20..3000, pretime 0..5000, hold
// time 100..5000 (steps of 20), live dial 25..2500 (steps of 25).
SpinRange dtmfTimingRange(DtmfTiming timing);

struct DtmfSystemForm {
    std::vector<std::string> names;  // one row per system, never blank
    std::size_t selected = 0;
    std::string caption;  // "%d: %s" of the selected system
    std::array<int, kDtmfTimingCount> timings{};
    std::vector<std::string> buttons;  // "IDS_NONE", "P1", "P2"
    int accessButton = 0;
    int deaccessButton = 0;
    std::string accessCode;
    std::string deaccessCode;
    bool canAdd = false;
    bool canDelete = false;
};

class DtmfSystemModel {
public:
    DtmfSystemModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // The systems and the selected one's fields (the selection kept within
    // the systems in use).
    DtmfSystemForm load();

    std::size_t selected() const { return selected_; }
    void select(std::size_t index);

    // Renames system `index`; a name another system bears is refused.
    ChangeResult rename(std::size_t index, std::string_view utf8);
    // A duration in milliseconds; it is limited to the range and stored in
    // the field's units (3010 ms stores 3000 ms).
    ChangeResult setTiming(DtmfTiming timing, int ms);
    // The button entry (0 none, 1 P1, 2 P2) of the access or de-access code.
    ChangeResult chooseButton(bool deaccess, int entry);
    // The access or de-access code: at most 16 of "0"-"9", "A"-"F" and "P"
    // (lower-case letters taken as capitals); any other text is refused.
    ChangeResult enterCode(bool deaccess, std::string_view text);

    // Appends a system (while fewer than 4) and selects it.
    ChangeResult add();
    // Deletes the selected system (while more than 1) with the channels' and
    // keys' upkeep; the selection keeps its place or moves to the new last.
    ChangeResult removeSelected();

private:
    std::size_t count() const;

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
};

class PhoneListModel {
public:
    enum Column : int { kNumber = 0, kName = 1, kPhone = 2, kColumnCount = 3 };

    PhoneListModel(CDMRDoc& doc, LangReader& lang);

    // Re-reads the entries in use; the selection stays within them.
    void refresh();

    int rowCount() const { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, int column) const;
    // Section "Phone_List", keys "0" to "2".
    std::vector<std::string> columnTitles() const;

    std::size_t selected() const { return selected_; }
    void selectRow(int row);

    // Add is possible while the page has room (74 entries), Delete while more
    // than one entry exists.
    bool canAdd() const;
    bool canDelete() const;
    ChangeResult add();
    ChangeResult removeSelected();

    // The name (at most 16 bytes) or the number (as enterCode above) of a
    // row; the number column refuses.
    ChangeResult setCellText(int row, int column, std::string_view text);

private:
    struct Row {
        std::string name;
        std::string number;
    };

    CDMRDoc& doc_;
    LangReader& lang_;
    std::vector<Row> rows_;
    std::size_t selected_ = 0;
};

// A DTMF digit string as the 16-byte field stores it: upper-cased, or
// nothing when it is too long or holds a character the field cannot store.
bool validDtmfCode(std::string_view text, std::string* upper = nullptr);

}  // namespace dmrcps

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"
#include "editors/dtmf_models.h"

// The 2-tone editors: the systems (tone timing, tones A to D and four decode
// definitions) and the list of named tone pairs. Times are tenths of a
// second, frequencies tenths of a hertz; texts are UTF-8.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class TwoToneTime : int {
    PreCarrier,
    FirstTone,
    SecondTone,
    LongTone,
    Interval,
    // Shares its byte with the interval; both fields show that byte, each
    // limited to its own range.
    PoliteWait,
};
inline constexpr int kTwoToneTimeCount = 6;
inline constexpr int kTwoToneDecodeCount = 4;
inline constexpr int kTwoToneToneCount = 4;

// Tenths of a second: pre-carrier 0..50, first and second tone 5..40, long
// tone 50..100, interval 0..20, polite wait 0..50, in steps of a tenth.
SpinRange twoToneTimeRange(TwoToneTime time);
// Tenths of a hertz, 288.5 to 3106.8 Hz, in steps of 0.1 Hz.
SpinRange twoToneFrequencyRange();

struct TwoToneDecodeState {
    int format = 0;  // entry of "2TSystemDecodeFormat", 0 = none
    int callType = 0;
    bool callTypeEnabled = false;  // only with a format
    bool reply = false;
    bool replyEnabled = false;  // only with a call type
};

struct TwoToneSystemForm {
    std::vector<std::string> names;
    std::size_t selected = 0;
    std::string caption;
    std::array<int, kTwoToneTimeCount> times{};
    std::array<int, kTwoToneToneCount> tones{};
    bool idleReply = false;
    bool idleReplyEnabled = false;  // only while a decode replies
    std::array<TwoToneDecodeState, kTwoToneDecodeCount> decodes{};
    std::vector<std::string> formats;    // "2TSystemDecodeFormat"
    std::vector<std::string> callTypes;  // "2TSystemCallType"
    bool canAdd = false;
    bool canDelete = false;
};

class TwoToneSystemModel {
public:
    TwoToneSystemModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // Runs the decode chain of the systems first (a decode without format
    // has no call type, one without call type no reply) and stores it.
    TwoToneSystemForm load();

    std::size_t selected() const { return selected_; }
    void select(std::size_t index);

    ChangeResult rename(std::size_t index, std::string_view utf8);
    // Limited to the time's range and stored in 20 ms units.
    ChangeResult setTime(TwoToneTime time, int tenths);
    ChangeResult setTone(int tone, int tenthsHz);
    // Refused while no decode replies (the box is disabled).
    ChangeResult checkIdleReply(bool on);
    // A format another decode of the system uses is refused with
    // "IDS_Can_not_select_this_item" and the decode keeps its format.
    // Format 0 clears the decode's call type and reply.
    ChangeResult chooseDecodeFormat(int decode, int entry);
    ChangeResult chooseCallType(int decode, int entry);
    ChangeResult checkReply(int decode, bool on);

    ChangeResult add();
    ChangeResult removeSelected();

private:
    std::size_t count() const;

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
    std::size_t formatCount_ = 0;
    std::size_t callTypeCount_ = 0;
};

class TwoToneListModel {
public:
    enum Column : int {
        kNumber = 0,
        kName = 1,
        kFormat = 2,  // "2TListEncodeFormat"
        kSystem = 3,  // the systems' names
        kFirstTone = 4,
        kSecondTone = 5,  // read-only with encode format 1 (a single tone)
        kColumnCount = 6,
    };

    TwoToneListModel(CDMRDoc& doc, LangReader& lang);

    void refresh();

    int rowCount() const { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, int column) const;
    bool isReadOnly(int row, int column) const;
    std::vector<std::string> columnTitles() const;  // "2TList_List"

    // The entries of the drop-down columns; empty for others.
    std::vector<std::string> options(int column) const;
    int selectedOption(int row, int column) const;

    std::size_t selected() const { return selected_; }
    void selectRow(int row);

    bool canAdd() const;
    bool canDelete() const;
    ChangeResult add();
    ChangeResult removeSelected();

    // The name, or a tone as "%d.%d" Hz (limited to the tone range).
    ChangeResult setCellText(int row, int column, std::string_view text);
    // An entry of the format or system column.
    ChangeResult chooseOption(int row, int column, int entry);

private:
    struct Row {
        std::string name;
        int format = 0;
        int system = 0;
        int firstTone = 0;
        int secondTone = 0;
    };

    CDMRDoc& doc_;
    LangReader& lang_;
    std::vector<Row> rows_;
    std::vector<std::string> formats_;
    std::vector<std::string> systems_;
    std::size_t selected_ = 0;
};

// "%d.%d" of a value in tenths.
std::string tenthsText(int tenths);
// A number with at most one decimal ("500", "500.0", "288.5") in tenths;
// -1 when the text is not such a number.
int parseTenths(std::string_view text);

}  // namespace dmrcps

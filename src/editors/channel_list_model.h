#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The paged channel list: 25 channels a page, quick edits of the most used
// fields, and the only place where channels are added and deleted. Texts are
// UTF-8 as the screen shows them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class ChannelListModel {
public:
    static constexpr int kRowsPerPage = 25;

    enum Column : int {
        kNumber = 0,  // channel number (index + 1)
        kName = 1,
        kRxFrequency = 2,
        kTxFrequency = 3,
        kRxGroup = 4,  // "IDS_NONE" or the RX group list's name
        kPower = 5,    // "TXPOWER"
        kType = 6,     // "Channel Type"
        kOpen = 7,     // ">>": opens the channel editor on the row's channel
        kColumnCount = 8,
    };

    // Refreshes at once (see refresh()).
    ChannelListModel(CDMRDoc& doc, LangReader& lang);

    // Runs the channel rules over all channels, recounts the pages, keeps the
    // page and the selection within them and fills the rows of the page.
    void refresh();

    std::size_t channelCount() const { return count_; }
    int pageCount() const { return pages_; }
    int page() const { return page_; }  // 0-based
    int rowCount() const { return static_cast<int>(rows_.size()); }

    // The channel index of a row of the page.
    std::size_t channelOfRow(int row) const;
    std::string cellText(int row, int column) const;
    // Number and ">>" cells never open a field; for an RX-only channel the
    // transmit frequency and power cells are read-only too (and drawn grey).
    bool isReadOnly(int row, int column) const;
    bool isGrey(int row, int column) const;

    // Titles and widths of the columns ("DCH_GRID_COL", "DCH_GRID_COL_Length").
    std::vector<std::string> columnTitles() const;
    std::vector<int> columnWidths() const;

    // Paging. Changing the page selects the first row of the new page.
    void setPage(int page);  // clamped into 0..pageCount()-1
    // A page number typed into the page field (1-based, clamped into
    // 1..pageCount()); returns the number the field then shows.
    int enterPage(std::string_view text);
    void firstPage() { setPage(0); }
    void previousPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }
    void lastPage() { setPage(pages_ - 1); }
    bool canGoBack() const { return page_ > 0; }
    bool canGoForward() const { return page_ + 1 < pages_; }
    // "/%d" beside the page field.
    std::string pageTotalText() const;

    // The selected channel (an index below the count).
    std::size_t selected() const { return selected_; }
    int selectedRow() const;  // -1 when it is not on this page
    void selectRow(int row);
    // Selects a channel and turns to its page; false for an index that is
    // not a channel of the list (the VFOs are not).
    bool showChannel(std::size_t index);

    bool canAdd() const;
    bool canDelete() const;
    // Appends a channel (the default channel at U low) and selects it.
    ChangeResult add();
    // Deletes the selected channel with the upkeep of the tables that name
    // channels by number; the selection stays on the same row, or moves to
    // the new last channel.
    ChangeResult removeSelected();

    // The entries of the drop-down columns (RX group, power, type); empty
    // for other columns.
    std::vector<std::string> options(int column) const;
    // The entry a drop-down cell shows, -1 when none.
    int selectedOption(int row, int column) const;

    // In-place edits of a row: text for the name and frequency columns, an
    // entry for the drop-down columns. A read-only cell refuses.
    ChangeResult setCellText(int row, int column, std::string_view text);
    ChangeResult chooseOption(int row, int column, int entry);

private:
    struct Row {
        std::size_t index = 0;
        bool rxOnly = false;
        int rxGroup = 0;
        int power = 0;
        int type = 0;
        std::array<std::string, kColumnCount> cells;
    };

    void fillRows();
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    ChangeResult rename(std::size_t index, std::string_view utf8);
    ChangeResult enterFrequency(std::size_t index, bool receive, std::string_view text);

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t count_ = 1;
    int pages_ = 1;
    int page_ = 0;
    std::size_t selected_ = 0;
    std::vector<Row> rows_;
    // Texts the rows use, read once a refresh.
    std::string none_;
    std::vector<std::string> rxGroupNames_;  // "IDS_NONE", then the lists in use
    std::vector<std::string> powerNames_;
    std::vector<std::string> typeNames_;
};

}  // namespace dmrcps

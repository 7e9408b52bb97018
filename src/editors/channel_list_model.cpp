/*
 * Shows the channel table of the document's image as pages of 25 rows and handles the quick edits,
 * additions and deletions made from that list. refresh() first applies the channel corrections to
 * the image, then recounts the channels, clamps the page and the selection, rereads the language
 * entry lists and rebuilds the cached rows of the current page. The getters answer only from those
 * cached rows, so every change to the image is followed by a refresh. Each edit writes straight
 * into a ChannelRecord and returns a ChangeResult that names the other views that must reload, or
 * a refusal.
 */
#include "editors/channel_list_model.h"

#include <algorithm>
#include <charconv>

#include "codeplug/channels.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/rx_groups.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "image/codecs.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// The entry's text, or the stored number when the list has no such entry.
std::string entryText(const std::vector<std::string>& entries, unsigned value) {
    // Falls back to the number when the stored value has no entry; for example, value 7 with three
    // power names shows "7".
    return value < entries.size() ? entries[value] : std::to_string(value);
}

// -1 makes the drop-down show no entry, while the cell text still shows the stored number.
int entryIndex(const std::vector<std::string>& entries, unsigned value) {
    return value < entries.size() ? static_cast<int>(value) : -1;
}

}  // namespace

ChannelListModel::ChannelListModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    // The rows must be filled before any getter is asked, so the constructor refreshes at once.
    refresh();
}

void ChannelListModel::refresh() {
    CodeplugImage& image = doc_.image();
    // The corrections are applied before counting, so the rows show the values as corrected.
    normaliseChannels(image, std::nullopt);
    count_ = ChannelTable(image).count();
    // Rounds up: 25 channels give 1 page, 26 give 2, and 1000 give 40.
    pages_ = static_cast<int>((count_ + kRowsPerPage - 1) / kRowsPerPage);
    // A deletion can leave the selection past the end; for example, selection 30 with 28 channels
    // left becomes 27.
    selected_ = std::min(selected_, count_ - 1);
    // With at least one page, a page past the end moves back to the last one.
    page_ = std::clamp(page_, 0, pages_ - 1);

    none_ = langText(lang_, "IDS_NONE");
    const RxGroupTable rxGroups(image);
    const std::size_t lists = rxGroups.count();
    // Entry 0 is the none text, so stored value n lands on entry n: 0 means no list, and 1 means
    // the first list of the table.
    rxGroupNames_.assign(1, none_);
    for (std::size_t i = 0; i < lists; ++i) {
        rxGroupNames_.push_back(displayName(rxGroups.at(i).name()));
    }
    // The power and type names are indexed directly by the stored value.
    powerNames_ = optionList(lang_, "TXPOWER");
    typeNames_ = optionList(lang_, "Channel Type");
    fillRows();
}

void ChannelListModel::fillRows() {
    const ChannelTable table(doc_.image());
    // Page 2 covers indexes 50..74, or 50..count-1 when the table ends sooner.
    const std::size_t first = static_cast<std::size_t>(page_) * kRowsPerPage;
    const std::size_t last = std::min(first + kRowsPerPage, count_);
    rows_.clear();
    rows_.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const ChannelRecord ch = table.at(i);
        Row row;
        row.index = i;
        row.rxOnly = ch.rxOnly();
        const unsigned group = ch.rxGroupList();
        // The drop-down index and the cell text are kept apart, so an out-of-range value shows its
        // number but selects no entry.
        row.rxGroup = entryIndex(rxGroupNames_, group);
        row.power = entryIndex(powerNames_, ch.powerLevel());
        row.type = entryIndex(typeNames_, ch.channelType());
        row.cells[kNumber] = std::to_string(i + 1);
        row.cells[kName] = displayName(ch.name());
        // Frequencies come from the record already as text.
        row.cells[kRxFrequency] = ch.rxFrequency();
        row.cells[kTxFrequency] = ch.txFrequency();
        row.cells[kRxGroup] = entryText(rxGroupNames_, group);
        row.cells[kPower] = entryText(powerNames_, ch.powerLevel());
        row.cells[kType] = entryText(typeNames_, ch.channelType());
        row.cells[kOpen] = ">>";
        rows_.push_back(std::move(row));
    }
}

std::size_t ChannelListModel::channelOfRow(int row) const {
    // An invalid row answers channel 0, not an error.
    return validRow(row) ? rows_[static_cast<std::size_t>(row)].index : 0;
}

std::string ChannelListModel::cellText(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= kColumnCount) {
        return {};
    }
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

bool ChannelListModel::isReadOnly(int row, int column) const {
    // Rows off the page count as read-only, so no edit can reach them.
    if (!validRow(row) || column == kNumber || column == kOpen) {
        return true;
    }
    return isGrey(row, column);
}

bool ChannelListModel::isGrey(int row, int column) const {
    // An RX-only channel does not transmit: its transmit frequency and power
    // cannot be edited here.
    return validRow(row) && rows_[static_cast<std::size_t>(row)].rxOnly &&
           (column == kTxFrequency || column == kPower);
}

std::vector<std::string> ChannelListModel::columnTitles() const {
    return optionList(lang_, "DCH_GRID_COL", kColumnCount);
}

std::vector<int> ChannelListModel::columnWidths() const {
    std::vector<int> widths;
    // A width text that does not parse leaves 0, and a negative one is raised to 0; the view keeps
    // its default width for 0.
    for (const std::string& text : optionList(lang_, "DCH_GRID_COL_Length", kColumnCount)) {
        int width = 0;
        std::from_chars(text.data(), text.data() + text.size(), width);
        widths.push_back(std::max(width, 0));
    }
    return widths;
}

void ChannelListModel::setPage(int page) {
    // The selection moves to the first channel of the new page; for example, page 3 selects index
    // 75.
    page_ = std::clamp(page, 0, pages_ - 1);
    selected_ = static_cast<std::size_t>(page_) * kRowsPerPage;
    fillRows();
}

int ChannelListModel::enterPage(std::string_view text) {
    // Read as far as it is a number; anything else counts as page 1.
    long number = 0;
    const auto first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        const std::string_view digits = text.substr(first);
        // from_chars does not skip spaces, which is why they are stripped first. It stops at the
        // first non-digit, so "12a" reads 12, and text without digits leaves 0.
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    }
    // The number is clamped to 1..pages_ and made 0-based; for example, "99" with 4 pages turns to
    // page 3 and returns 4, and "0" or "-3" gives 1.
    setPage(static_cast<int>(std::clamp<long>(number, 1, pages_)) - 1);
    return page_ + 1;
}

std::string ChannelListModel::pageTotalText() const {
    return "/" + std::to_string(pages_);
}

int ChannelListModel::selectedRow() const {
    const std::size_t first = static_cast<std::size_t>(page_) * kRowsPerPage;
    // The selection can lie on another page after showChannel or setPage, so -1 tells the view to
    // mark no row.
    if (selected_ < first || selected_ >= first + rows_.size()) {
        return -1;
    }
    return static_cast<int>(selected_ - first);
}

void ChannelListModel::selectRow(int row) {
    // An invalid row leaves the selection as it was.
    if (validRow(row)) {
        selected_ = rows_[static_cast<std::size_t>(row)].index;
    }
}

bool ChannelListModel::showChannel(std::size_t index) {
    // Indexes at or past the count, the VFOs among them, are refused without changing the
    // selection.
    if (index >= count_) {
        return false;
    }
    selected_ = index;
    const int page = static_cast<int>(index / kRowsPerPage);
    // The rows are rebuilt only when the page changes; on the same page only the selection moves.
    if (page != page_) {
        page_ = page;
        fillRows();
    }
    return true;
}

bool ChannelListModel::canAdd() const {
    return count_ < ChannelTable::capacity();
}

bool ChannelListModel::canDelete() const {
    return count_ > 1;
}

ChangeResult ChannelListModel::add() {
    // No index back means the append was refused; the refusal carries no message.
    const auto index = appendChannel(doc_.image(), doc_.bandLimits(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    // The refresh comes first, so that the count includes the new channel before showChannel
    // checks it.
    refresh();
    showChannel(*index);
    // Zones, scan lists, the DMR emergency systems and the GPS view offer
    // the channels; the editor's channel selector lists them.
    return ChangeResult::refreshing({ViewKind::ChannelEdit, ViewKind::Zone, ViewKind::Accessories,
                                     ViewKind::DmrEmergency, ViewKind::Scan});
}

ChangeResult ChannelListModel::removeSelected() {
    // The selection is copied before the refresh moves it.
    const std::size_t s = selected_;
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::Channels, s, doc_.bandLimits(), lang_);
    // An empty list of changed views signals that deleteEntry refused.
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    ChangeResult result = ChangeResult::refreshing(changed);
    // This list refreshes itself below, so it is removed from the views to reload, while the
    // editor and the GPS view are added.
    result.except(ViewKind::ChannelList);
    result.add(ViewKind::ChannelEdit);
    result.add(ViewKind::Accessories);
    refresh();
    // The row of the deleted channel now holds the next one; after the last
    // channel the new last one is selected.
    showChannel(std::min(s, count_ - 1));
    return result;
}

std::vector<std::string> ChannelListModel::options(int column) const {
    switch (column) {
        case kRxGroup:
            // Returns copies of the lists read at the last refresh.
            return rxGroupNames_;
        case kPower:
            return powerNames_;
        case kType:
            return typeNames_;
        default:
            return {};
    }
}

int ChannelListModel::selectedOption(int row, int column) const {
    if (!validRow(row)) {
        return -1;
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case kRxGroup:
            return r.rxGroup;
        case kPower:
            return r.power;
        case kType:
            return r.type;
        default:
            return -1;
    }
}

ChangeResult ChannelListModel::setCellText(int row, int column, std::string_view text) {
    // Number, ">>", grey and off-page cells are refused without a message.
    if (isReadOnly(row, column)) {
        return ChangeResult::refusedWith({});
    }
    const std::size_t index = channelOfRow(row);
    ChangeResult result;
    switch (column) {
        case kName:
            // The list itself is excluded from the views to reload because the refresh below
            // redraws it.
            result = renameChannel(doc_, index, text, lang_).except(ViewKind::ChannelList);
            break;
        case kRxFrequency:
            result = enterFrequency(index, true, text);
            break;
        case kTxFrequency:
            result = enterFrequency(index, false, text);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    // The refresh runs only when the change was stored, so a refused edit leaves rows and
    // selection alone.
    if (!result.refused) {
        selected_ = index;
        refresh();
    }
    return result;
}

ChangeResult ChannelListModel::enterFrequency(std::size_t index, bool receive,
                                              std::string_view text) {
    CodeplugImage& image = doc_.image();
    const codec::BandLimits& bands = doc_.bandLimits();
    const ChannelRecord ch = ChannelTable(image).at(index);
    // A non-empty fitted text is stored as it is; an empty one takes the fallback below.
    const std::string fitted = fitFrequencyToBands(text, bands);
    if (!fitted.empty()) {
        if (receive) {
            ch.setRxFrequency(fitted);
        } else {
            ch.setTxFrequency(fitted);
        }
        return ChangeResult::refreshing({ViewKind::ChannelEdit});
    }
    if (!receive) {
        // A transmit frequency that cannot be fitted falls back to the lower limit of band U.
        ch.setTxFrequency(codec::freqToText(bands.uLow));
        return ChangeResult::refreshing({ViewKind::ChannelEdit});
    }
    // An emptied receive frequency starts the channel afresh: the default
    // channel (with a default name) at U low. Its type and contact changed,
    // and so did its name.
    resetChannelAtULow(image, index, bands, lang_);
    // The reset changed the channel type, which the DMR emergency revert channels depend on.
    normaliseDmrEmergency(image, std::nullopt);
    return ChangeResult::refreshing({ViewKind::ChannelEdit, ViewKind::Zone, ViewKind::Scan,
                                     ViewKind::DmrEmergency, ViewKind::Accessories});
}

ChangeResult ChannelListModel::chooseOption(int row, int column, int entry) {
    // The entry is checked against the lists of the last refresh, so a stale or negative entry is
    // refused.
    if (isReadOnly(row, column) || entry < 0 ||
        static_cast<std::size_t>(entry) >= options(column).size()) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const std::size_t index = channelOfRow(row);
    const ChannelRecord ch = ChannelTable(image).at(index);
    // The entry index is stored as the value itself; for an RX group, entry 0 stores 0 (none) and
    // entry 3 stores the third list.
    const auto v = static_cast<unsigned>(entry);
    ChangeResult result = ChangeResult::refreshing({ViewKind::ChannelEdit});
    switch (column) {
        case kRxGroup:
            ch.setRxGroupList(v);
            break;
        case kPower:
            ch.setPowerLevel(v);
            break;
        case kType:
            // Also writes the type's copy in the channel contact table; the
            // DMR emergency revert channels and the GPS view depend on it.
            ch.setChannelType(v);
            normaliseDmrEmergency(image, std::nullopt);
            result.add(ViewKind::DmrEmergency);
            result.add(ViewKind::Accessories);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    // The selection follows the edited row, so it survives the refresh.
    selected_ = index;
    refresh();
    return result;
}

}  // namespace dmrcps

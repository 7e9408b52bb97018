/*
 * Edits the scan lists: the names of all lists and, for the selected one, a member grid beside the
 * channels it does not hold, plus a form of its settings. refresh() normalises the lists and
 * rebuilds everything. Each edit writes to the selected ScanListRecord and ends in stored(), which
 * rebuilds the grids and the form. Entries hold 1-based channel numbers; member row 0 is shown as
 * the selected channel and cannot be removed or moved. fillForm() also corrects the stored
 * designated channel and priority choices, so building the form can write to the image.
 */
#include "editors/scan_editor_model.h"

#include <algorithm>

#include "codeplug/channels.h"
#include "codeplug/scan_lists.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/named_entries.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Longest name that rename() stores; storedName() shortens input to this size.
constexpr std::size_t kScanNameSize = 10;
constexpr int kRevertTimes = 64;
// Number of scan-back options taken from the language list.
constexpr int kScanBackEntries = 2;

using PriorityValues = std::vector<std::pair<unsigned, unsigned>>;

// One priority channel as stored.
struct Priority {
    // A priority defaults to none, with no channel.
    unsigned mode = kPriorityNone;
    unsigned channel = 0;
};

Priority priority1(const ScanListRecord& list) {
    return {list.priority1Mode(), list.priorityChannel1()};
}

Priority priority2(const ScanListRecord& list) {
    return {list.priority2Mode(), list.priorityChannel2()};
}

// The entry of a priority list that stands for `p`, or -1. The channel
// counts only for a member channel.
int priorityEntry(const PriorityValues& values, Priority p) {
    // With values {none,0}, {selected,0}, {member,5}: {member,5} gives 2, {member,7} gives -1, and
    // {selected,3} gives 1, because the channel only counts for a member.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].first == p.mode &&
            (p.mode != kPriorityMember || values[i].second == p.channel)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// Builds 64 texts of t tenths, where t = 5 + 3 i: entry 0 is "0.5", entry 1 is "0.8", entry 63 is
// 194 tenths, "19.4". The entry index is the stored revert time.
std::vector<std::string> revertTimeTexts() {
    std::vector<std::string> texts;
    texts.reserve(kRevertTimes);
    for (int i = 0; i < kRevertTimes; ++i) {
        const int t = 5 + 3 * i;
        texts.push_back(std::to_string(t / 10) + "." + std::to_string(t % 10));
    }
    return texts;
}

ScanEditorModel::ScanEditorModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

void ScanEditorModel::refresh() {
    CodeplugImage& image = doc_.image();
    // Normalising first means the names, grids and form below are read from lists that are already
    // in order.
    normaliseScanLists(image, std::nullopt);
    const ScanListTable table(image);
    const std::size_t count = table.count();
    names_.clear();
    names_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names_.push_back(shownName(table.at(i).name(), i + 1));
    }
    // Keeps the selection on the last list when lists have gone; for example, a selection of 5
    // with 3 lists becomes 2.
    selected_ = std::min(selected_, count - 1);
    channelNames_ = channelNames(ChannelTable(image));
    fillGrids();
    fillForm();
}

std::string ScanEditorModel::listName(std::size_t list) const {
    return list < names_.size() ? names_[list] : std::string();
}

std::vector<std::string> ScanEditorModel::listColumnTitles() const {
    return optionList(lang_, "Scan_List", 2);
}

std::string ScanEditorModel::memberColumnTitle() const {
    return langText(lang_, "IDS_ALIAS");
}

bool ScanEditorModel::selectList(std::size_t list) {
    // An index past the lists is refused; choosing the list already selected keeps its row
    // selections.
    if (list >= names_.size()) {
        return false;
    }
    if (list != selected_) {
        selected_ = list;
        grids_.availableRow = -1;
        grids_.memberRow = -1;
        fillGrids();
        fillForm();
    }
    return true;
}

std::string ScanEditorModel::heading() const {
    // The heading numbers the list from 1.
    return numberedName(selected_ + 1, listName(selected_));
}

bool ScanEditorModel::canAdd() const {
    return names_.size() < ScanListTable::capacity();
}

bool ScanEditorModel::canDelete() const {
    // The last remaining list cannot be deleted.
    return names_.size() > 1;
}

ChangeResult ScanEditorModel::add() {
    CodeplugImage& image = doc_.image();
    const auto list = appendScanList(image, lang_);
    // No index back from appendScanList() means the list could not be added.
    if (!list) {
        return ChangeResult::refusedWith({});
    }
    // Channels are normalised once the new list exists, before the model rebuilds.
    normaliseChannels(image, std::nullopt);
    selected_ = *list;
    grids_.availableRow = -1;
    grids_.memberRow = -1;
    refresh();
    // The channel editor offers the lists by name.
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

ChangeResult ScanEditorModel::removeSelected() {
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::ScanLists, selected_, doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    grids_.availableRow = -1;
    grids_.memberRow = -1;
    refresh();
    ChangeResult result = ChangeResult::refreshing(changed);
    // The scan editor is taken out of the views to refresh, since this model has just rebuilt
    // itself.
    result.except(ViewKind::Scan);
    return result;
}

ChangeResult ScanEditorModel::rename(std::size_t list, std::string_view utf8) {
    if (list >= names_.size()) {
        return ChangeResult::refusedWith({});
    }
    const ScanListTable table(doc_.image());
    const std::string name = storedName(utf8, kScanNameSize);
    // An empty name skips the duplicate check; a name used by another list is refused with a
    // message.
    if (!name.empty() && table.nameTaken(name, list)) {
        return ChangeResult::refusedWith("IDS_NAME_EXIST");
    }
    table.at(list).setName(name, lang_);
    refresh();
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

std::vector<unsigned> ScanEditorModel::entries() const {
    // Every stored entry is returned, entry 0 included, in stored order.
    const ScanListRecord list = ScanListTable(doc_.image()).at(selected_);
    std::vector<unsigned> values;
    for (std::size_t k = 0; k < list.entryCount(); ++k) {
        values.push_back(list.entry(k));
    }
    return values;
}

std::vector<bool> ScanEditorModel::entryTypes() const {
    const ScanListRecord list = ScanListTable(doc_.image()).at(selected_);
    std::vector<bool> types;
    for (std::size_t k = 0; k < list.entryCount(); ++k) {
        types.push_back(list.memberType(k));
    }
    return types;
}

void ScanEditorModel::selectAvailable(int row) {
    // fillGrids() recomputes the move flags for the new row.
    grids_.availableRow = validRow(row, grids_.available.size());
    fillGrids();
}

void ScanEditorModel::selectMember(int row) {
    grids_.memberRow = validRow(row, grids_.members.size());
    fillGrids();
}

// The new member is appended at index n with its channel number stored 1-based; for example, an
// available row that maps to channel index 4 stores 5.
ChangeResult ScanEditorModel::addMember() {
    if (grids_.availableRow < 0) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const ScanListRecord list = ScanListTable(image).at(selected_);
    const unsigned n = list.entryCount();
    if (n >= ScanListRecord::kEntryCapacity) {
        return ChangeResult::refusedWith("IDS_SCAN_FULL");
    }
    const std::size_t channel =
        grids_.availableChannels[static_cast<std::size_t>(grids_.availableRow)];
    list.setEntry(n, static_cast<unsigned>(channel + 1));
    // The type bit a removed entry left in this place is not the new
    // channel's: the radio reads it to know how to receive the channel.
    list.setMemberType(n, ChannelRecord(image, channel).channelType() != kChannelAnalog);
    list.setEntryCount(n + 1);
    grids_.memberRow = -1;
    return stored();
}

ChangeResult ScanEditorModel::removeMember() {
    if (grids_.memberRow < 0) {
        return ChangeResult::refusedWith({});
    }
    // Row 0 is the fixed selected-channel row and is refused with its own message.
    if (grids_.memberRow == 0) {
        return ChangeResult::refusedWith("IDS_SCAN_SELECTED_ROW");
    }
    const ScanListRecord list = ScanListTable(doc_.image()).at(selected_);
    const unsigned n = list.entryCount();
    // Each later entry moves down one place together with its type bit; with four entries,
    // removing row 1 moves entries 2 and 3 to 1 and 2 and leaves three.
    for (auto k = static_cast<std::size_t>(grids_.memberRow); k + 1 < n; ++k) {
        list.setEntry(k, list.entry(k + 1));
        list.setMemberType(k, list.memberType(k + 1));
    }
    list.setEntryCount(n - 1);
    grids_.availableRow = -1;
    return stored();
}

ChangeResult ScanEditorModel::moveUp() {
    // The flag from fillGrids() rules out row 0 and row 1, so no entry moves into the fixed row.
    if (!grids_.canUp) {
        return ChangeResult::refusedWith({});
    }
    return swapEntries(grids_.memberRow, grids_.memberRow - 1);
}

ChangeResult ScanEditorModel::moveDown() {
    // The flag rules out row 0 and the last row.
    if (!grids_.canDown) {
        return ChangeResult::refusedWith({});
    }
    return swapEntries(grids_.memberRow, grids_.memberRow + 1);
}

ChangeResult ScanEditorModel::swapEntries(int from, int to) {
    const ScanListRecord list = ScanListTable(doc_.image()).at(selected_);
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    // The entry value and its type bit move together, and the selection follows the moved entry.
    const unsigned entry = list.entry(a);
    const bool type = list.memberType(a);
    list.setEntry(a, list.entry(b));
    list.setMemberType(a, list.memberType(b));
    list.setEntry(b, entry);
    list.setMemberType(b, type);
    grids_.memberRow = to;
    return stored();
}

ChangeResult ScanEditorModel::stored() {
    fillGrids();
    fillForm();
    // Only this model's own grids and form change, so no other view is named.
    return ChangeResult::refreshing({});
}

ChangeResult ScanEditorModel::choose(ScanField field, int entry) {
    const FieldState& state = form_[field];
    // Talkback and dwell time have their own setters, and an entry outside the shown options is
    // refused.
    if (!state.enabled || field == ScanField::Talkback || field == ScanField::DwellTime ||
        entry < 0 || static_cast<std::size_t>(entry) >= state.options.size()) {
        return ChangeResult::refusedWith({});
    }
    const ScanListTable table(doc_.image());
    const ScanListRecord list = table.at(selected_);
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case ScanField::CtcssScanMode:
            list.setCtcssScanMode(v);
            break;
        case ScanField::ScanTxMode:
            list.setScanTxMode(v);
            break;
        case ScanField::DesignatedChannel:
            // Channel choices are 0-based, while the stored designated channel is 1-based.
            list.setDesignatedTxChannel(v + 1);
            break;
        case ScanField::Priority1:
            // Priority entries are mapped through the value tables that the last fillForm() built
            // for these options.
            list.setPriority1Mode(priority1Values_[v].first);
            list.setPriorityChannel1(priority1Values_[v].second);
            break;
        case ScanField::Priority2:
            list.setPriority2Mode(priority2Values_[v].first);
            list.setPriorityChannel2(priority2Values_[v].second);
            break;
        case ScanField::RevertTime:
            list.setPriorityRevertTime(v);
            break;
        case ScanField::ScanBackStatus:
            // Scan-back status is stored once for the table, not per list.
            table.setScanBackStatus(v);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult ScanEditorModel::check(ScanField field, bool on) {
    if (field != ScanField::Talkback) {
        return ChangeResult::refusedWith({});
    }
    ScanListTable(doc_.image()).at(selected_).setTalkback(on);
    return stored();
}

ChangeResult ScanEditorModel::setDwellTime(int tenths) {
    // Accepts only multiples of kDwellStep tenths within the bounds and stores the number of
    // steps.
    if (tenths < kDwellMinimum || tenths > kDwellMaximum || tenths % kDwellStep != 0) {
        return ChangeResult::refusedWith({});
    }
    ScanListTable(doc_.image())
        .at(selected_)
        .setDwellTime(static_cast<unsigned>(tenths / kDwellStep));
    return stored();
}

void ScanEditorModel::fillGrids() {
    const ScanListRecord list = ScanListTable(doc_.image()).at(selected_);
    const unsigned n = list.entryCount();
    const std::size_t channels = channelNames_.size();

    // Indexed by 1-based channel number; an entry outside 1 to the channel count marks nothing,
    // but it is still listed as a member.
    std::vector<bool> isMember(channels + 1, false);
    grids_.members.clear();
    grids_.members.reserve(n);
    // Row 0 shows the selected channel whatever entry 0 holds, and the member loop starts at entry
    // 1.
    grids_.members.push_back(langText(lang_, "IDS_SelectedChannel"));
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned number = list.entry(k);
        if (number >= 1 && number <= channels) {
            isMember[number] = true;
        }
        grids_.members.push_back(channelName(channelNames_, number));
    }
    grids_.available.clear();
    grids_.availableChannels.clear();
    grids_.available.reserve(channels);
    grids_.availableChannels.reserve(channels);
    for (std::size_t i = 0; i < channels; ++i) {
        if (!isMember[i + 1]) {
            grids_.available.push_back(channelNames_[i]);
            grids_.availableChannels.push_back(i);
        }
    }
    grids_.availableRow = clampRow(grids_.availableRow, grids_.available.size());
    grids_.memberRow = clampRow(grids_.memberRow, grids_.members.size());
    const int row = grids_.memberRow;
    const int last = static_cast<int>(n) - 1;
    grids_.canAdd = grids_.availableRow >= 0 && n < ScanListRecord::kEntryCapacity;
    grids_.canRemove = n >= 2 && row >= 1;
    // With four entries, row 1 can move down but not up, row 3 up but not down, and row 0 neither.
    grids_.canUp = row > 1;
    grids_.canDown = row >= 1 && row < last;
}

void ScanEditorModel::fillForm() {
    const ScanListTable table(doc_.image());
    const ScanListRecord list = table.at(selected_);
    const std::string none = langText(lang_, "IDS_NONE");
    const std::string selectedChannel = langText(lang_, "IDS_SelectedChannel");
    const unsigned n = list.entryCount();

    ScanForm form;
    auto choice = [&form](ScanField field, std::vector<std::string> options, unsigned value) {
        FieldState& state = form[field];
        // A stored value beyond the options shows no selection (-1).
        state.selected = value < options.size() ? static_cast<int>(value) : -1;
        state.options = std::move(options);
    };
    choice(ScanField::CtcssScanMode, optionList(lang_, "CTCSSScanModel"), list.ctcssScanMode());
    choice(ScanField::ScanTxMode, optionList(lang_, "ScanTXMode"), list.scanTxMode());

    // A designated channel that names no channel turns into channel 1, its
    // default, so that the list never shows an empty choice.
    unsigned designated = list.designatedTxChannel();
    if (designated == 0 || designated > channelNames_.size()) {
        designated = 1;
        list.setDesignatedTxChannel(designated);
    }
    choice(ScanField::DesignatedChannel, channelNames_, designated - 1);
    // The designated channel can only be chosen while the transmit mode is the designated one.
    form[ScanField::DesignatedChannel].enabled = list.scanTxMode() == kScanTxDesignated;

    const unsigned dwell = list.dwellTime() * kDwellStep;
    // The dwell time is kept in tenths; for example, 25 tenths is shown as "2.5".
    form[ScanField::DwellTime].selected = static_cast<int>(dwell);
    form[ScanField::DwellTime].text = std::to_string(dwell / 10) + "." + std::to_string(dwell % 10);

    // The two priority lists leave out what the other one chose. A stored
    // choice that its list does not offer is cleared; clearing one can give
    // the other list an entry back, so they are built again until neither
    // changes.
    for (bool changed = true; changed;) {
        changed = false;
        const Priority p1 = priority1(list);
        const Priority p2 = priority2(list);
        auto build = [&](const Priority& other, PriorityValues& values,
                         std::vector<std::string>& texts) {
            // Entry 0 is none, and the selected channel is offered unless the other priority holds
            // it. Member entries follow from entry 1 on, leaving out the other priority's member
            // channel. For example, with priority 1 on member 5 and members 5 and 7, priority 2
            // offers none, the selected channel and 7.
            values.assign(1, {kPriorityNone, 0});
            texts.assign(1, none);
            if (other.mode != kPrioritySelected) {
                values.emplace_back(kPrioritySelected, 0);
                texts.push_back(selectedChannel);
            }
            for (std::size_t k = 1; k < n; ++k) {
                const unsigned number = list.entry(k);
                if (other.mode == kPriorityMember && number == other.channel) {
                    continue;
                }
                values.emplace_back(kPriorityMember, number);
                texts.push_back(channelName(channelNames_, number));
            }
        };
        std::vector<std::string> texts1;
        std::vector<std::string> texts2;
        build(p2, priority1Values_, texts1);
        build(p1, priority2Values_, texts2);
        int entry1 = priorityEntry(priority1Values_, p1);
        // A choice that its list no longer offers is cleared, and the loop runs again.
        if (entry1 < 0) {
            list.setPriority1Mode(kPriorityNone);
            list.setPriorityChannel1(0);
            entry1 = 0;
            changed = true;
        } else if (p1.mode != kPriorityMember && p1.channel != 0) {
            list.setPriorityChannel1(0);
        }
        // Priority 2 can be set only while priority 1 is set; otherwise any stored priority 2 is
        // cleared.
        const bool p2Enabled = list.priority1Mode() != kPriorityNone;
        int entry2 = p2Enabled ? priorityEntry(priority2Values_, p2) : -1;
        if (entry2 < 0) {
            if (p2.mode != kPriorityNone || p2.channel != 0) {
                list.setPriority2Mode(kPriorityNone);
                list.setPriorityChannel2(0);
                changed = true;
            }
            entry2 = 0;
        } else if (p2.mode != kPriorityMember && p2.channel != 0) {
            list.setPriorityChannel2(0);
        }
        form[ScanField::Priority1].options = std::move(texts1);
        form[ScanField::Priority1].selected = entry1;
        form[ScanField::Priority2].options = std::move(texts2);
        form[ScanField::Priority2].selected = entry2;
        form[ScanField::Priority2].enabled = p2Enabled;
    }

    choice(ScanField::RevertTime, revertTimeTexts(), list.priorityRevertTime());
    // Talkback is shown as 1 for on and 0 for off.
    form[ScanField::Talkback].selected = list.talkback() ? 1 : 0;
    choice(ScanField::ScanBackStatus, optionList(lang_, "ScanBackStatus", kScanBackEntries),
           table.scanBackStatus());
    // The form is replaced as a whole, so readers never see a half-built form.
    form_ = std::move(form);
}

}  // namespace dmrcps

/*
 * Turns the image's 2-tone system and 2-tone list tables into editor state and writes edits back.
 * TwoToneSystemModel keeps the selected system; load normalises the systems, builds the whole form
 * and caches the sizes of the format and call-type option lists, so the choose and check methods
 * call load before validating. TwoToneListModel keeps a row cache that refresh rebuilds from the
 * image, and every edit that stores calls refresh, so cellText, isReadOnly and options show the
 * image. Edits return an empty ChangeResult when stored, refusedWith when refused, or refreshing
 * with the other windows that must reload. The free helpers convert tenths to and from "w.d" text.
 */
#include "editors/two_tone_models.h"

#include <algorithm>
#include <charconv>

#include "codeplug/two_tone.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/named_entries.h"
#include "editors/option_list.h"

namespace dmrcps {
namespace {

// isReadOnly compares a row's encode format with this value to lock its second-tone column.
constexpr unsigned kSingleToneFormat = 1;  // the list entry sends its first tone only

// The channel editor and the 2-tone list offer the systems by name.
const std::vector<ViewKind> kSystemReaders{ViewKind::TwoToneList, ViewKind::ChannelEdit};
// The one-touch calls of the keys and the personality window name the list.
const std::vector<ViewKind> kListReaders{ViewKind::Key, ViewKind::Personality};

// Reads the stored value behind one time field; the switch covers all six times, so 0 is returned
// only for a value outside the enum.
int shownTime(const TwoToneSystemRecord& r, TwoToneTime time) {
    switch (time) {
        case TwoToneTime::PreCarrier:
            return static_cast<int>(r.preCarrierTime());
        case TwoToneTime::FirstTone:
            return static_cast<int>(r.firstToneDuration());
        case TwoToneTime::SecondTone:
            return static_cast<int>(r.secondToneDuration());
        case TwoToneTime::LongTone:
            return static_cast<int>(r.longToneDuration());
        case TwoToneTime::Interval:
            return static_cast<int>(r.intervalTime());
        case TwoToneTime::PoliteWait:
            return static_cast<int>(r.politeWaitTime());
    }
    return 0;
}

// True only for 0..count-1; with count 3, entry 3 and entry -1 are both false, and with count 0
// every entry is false.
bool validEntry(int entry, std::size_t count) {
    return entry >= 0 && static_cast<std::size_t>(entry) < count;
}

}  // namespace

// Limits in tenths of a second; a value outside the enum gets a value-initialised SpinRange.
SpinRange twoToneTimeRange(TwoToneTime time) {
    switch (time) {
        case TwoToneTime::PreCarrier:
        case TwoToneTime::PoliteWait:
            return {0, 50, 1};
        case TwoToneTime::FirstTone:
        case TwoToneTime::SecondTone:
            return {5, 40, 1};
        case TwoToneTime::LongTone:
            return {50, 100, 1};
        case TwoToneTime::Interval:
            return {0, 20, 1};
    }
    return {};
}

// The frequency limits as tenths of a hertz, with a step of one tenth.
SpinRange twoToneFrequencyRange() {
    return {static_cast<int>(kTwoToneMinFrequency), static_cast<int>(kTwoToneMaxFrequency), 1};
}

// Splits at the last digit: 2885 gives "288.5" and 500 gives "50.0".
std::string tenthsText(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Accepts one to five digits before an optional point and at most one digit after it. Examples:
// "288.5" gives 2885, "500" and "500." give 5000, "1.25", "-3" and "2.5.1" give -1.
int parseTenths(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimal =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // The leading-digit test rejects a sign that from_chars would accept, and five digits keep
    // value * 10 within int.
    if (whole.empty() || whole.size() > 5 || whole[0] < '0' || whole[0] > '9' ||
        decimal.size() > 1) {
        return -1;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
    // The end check rejects trailing characters, so "12a" gives -1 instead of 120.
    if (ec != std::errc() || end != whole.data() + whole.size()) {
        return -1;
    }
    int tenth = 0;
    if (!decimal.empty()) {
        if (decimal[0] < '0' || decimal[0] > '9') {
            return -1;
        }
        tenth = decimal[0] - '0';
    }
    // 288 and 5 give 2880 + 5 = 2885.
    return value * 10 + tenth;
}

// ---------------------------------------------------------------------------
// TwoToneSystemModel

std::size_t TwoToneSystemModel::count() const {
    return TwoToneSystemTable(doc_.image()).count();
}

// An index past the end selects the last system: with 5 systems, select(9) selects 4.
void TwoToneSystemModel::select(std::size_t index) {
    selected_ = std::min(index, count() - 1);
}

TwoToneSystemForm TwoToneSystemModel::load() {
    // Normalising first means the form shows the image after the decode chain has been enforced.
    normaliseTwoToneSystems(doc_.image(), std::nullopt);
    const TwoToneSystemTable table(doc_.image());
    const std::size_t n = table.count();
    // Clamped again because the table may have shrunk since the selection was made.
    selected_ = std::min(selected_, n - 1);
    TwoToneSystemForm form;
    for (std::size_t i = 0; i < n; ++i) {
        form.names.push_back(entryText(table.at(i).name(), i));
    }
    const TwoToneSystemRecord r = table.at(selected_);
    form.selected = selected_;
    form.caption = entryCaption(r.name(), selected_);
    // Out-of-range stored times are shown at the nearest limit: a stored first-tone time of 3
    // shows as 5.
    for (int t = 0; t < kTwoToneTimeCount; ++t) {
        const auto time = static_cast<TwoToneTime>(t);
        const SpinRange range = twoToneTimeRange(time);
        // The interval and the polite wait share a byte: each shows it
        // within its own range.
        form.times[static_cast<std::size_t>(t)] =
            std::clamp(shownTime(r, time), range.minimum, range.maximum);
    }
    for (std::size_t k = 0; k < TwoToneSystemRecord::kTones; ++k) {
        form.tones[k] = static_cast<int>(r.toneFrequency(k));
    }
    // The option counts are cached here because chooseDecodeFormat and chooseCallType validate
    // entries against them.
    form.formats = optionList(lang_, "2TSystemDecodeFormat");
    form.callTypes = optionList(lang_, "2TSystemCallType");
    formatCount_ = form.formats.size();
    callTypeCount_ = form.callTypes.size();
    bool anyReply = false;
    // A decode's call type is enabled only when its format is not 0, and its reply only when its
    // call type is not 0; anyReply collects whether any decode replies.
    for (std::size_t k = 0; k < TwoToneSystemRecord::kDecodes; ++k) {
        TwoToneDecodeState& d = form.decodes[k];
        d.format = static_cast<int>(r.decodeFormat(k));
        d.callType = static_cast<int>(r.decodeCallType(k));
        d.callTypeEnabled = d.format != 0;
        d.reply = r.decodeReply(k);
        d.replyEnabled = d.callType != 0;
        anyReply = anyReply || d.reply;
    }
    form.idleReply = r.idleReply();
    form.idleReplyEnabled = anyReply;
    // Add needs room in the table; Delete keeps at least one system.
    form.canAdd = n < table.capacity();
    form.canDelete = n > 1;
    return form;
}

ChangeResult TwoToneSystemModel::rename(std::size_t index, std::string_view utf8) {
    // The field has room for 32 bytes; names are entered up to 16.
    return renameEntry(TwoToneSystemTable(doc_.image()), index, utf8, 16, lang_, kSystemReaders);
}

// Values outside the range are clamped, not refused: 60 for the first tone is stored as 40. The
// empty result reloads no other window.
ChangeResult TwoToneSystemModel::setTime(TwoToneTime time, int tenths) {
    const SpinRange range = twoToneTimeRange(time);
    const auto v = static_cast<unsigned>(std::clamp(tenths, range.minimum, range.maximum));
    const TwoToneSystemRecord r = TwoToneSystemTable(doc_.image()).at(selected_);
    switch (time) {
        case TwoToneTime::PreCarrier:
            r.setPreCarrierTime(v);
            break;
        case TwoToneTime::FirstTone:
            r.setFirstToneDuration(v);
            break;
        case TwoToneTime::SecondTone:
            r.setSecondToneDuration(v);
            break;
        case TwoToneTime::LongTone:
            r.setLongToneDuration(v);
            break;
        case TwoToneTime::Interval:
            r.setIntervalTime(v);
            break;
        case TwoToneTime::PoliteWait:
            r.setPoliteWaitTime(v);
            break;
    }
    return {};
}

// The tone index must be 0..3 (A to D); an invalid index is refused without a message, an
// out-of-range frequency is clamped.
ChangeResult TwoToneSystemModel::setTone(int tone, int tenthsHz) {
    if (tone < 0 || tone >= kTwoToneToneCount) {
        return ChangeResult::refusedWith({});
    }
    const SpinRange range = twoToneFrequencyRange();
    TwoToneSystemTable(doc_.image())
        .at(selected_)
        .setToneFrequency(
            static_cast<std::size_t>(tone),
            static_cast<unsigned>(std::clamp(tenthsHz, range.minimum, range.maximum)));
    return {};
}

ChangeResult TwoToneSystemModel::checkIdleReply(bool on) {
    // load recomputes the enabled state from the image, so a stale checkbox click is refused.
    if (!load().idleReplyEnabled) {
        return ChangeResult::refusedWith({});
    }
    TwoToneSystemTable(doc_.image()).at(selected_).setIdleReply(on);
    return {};
}

ChangeResult TwoToneSystemModel::chooseDecodeFormat(int decode, int entry) {
    // Refreshes formatCount_, which the entry check below relies on.
    load();  // the formats the list offers
    if (decode < 0 || decode >= kTwoToneDecodeCount || !validEntry(entry, formatCount_)) {
        return ChangeResult::refusedWith({});
    }
    const TwoToneSystemRecord r = TwoToneSystemTable(doc_.image()).at(selected_);
    const auto k = static_cast<std::size_t>(decode);
    // Entry 0 (no format) may be shared by several decodes; only a non-zero format must be unique
    // within the system.
    if (entry != 0) {
        for (std::size_t other = 0; other < TwoToneSystemRecord::kDecodes; ++other) {
            if (other != k && r.decodeFormat(other) == static_cast<unsigned>(entry)) {
                return ChangeResult::refusedWith("IDS_Can_not_select_this_item");
            }
        }
    }
    r.setDecodeFormat(k, static_cast<unsigned>(entry));
    // After the format changes the record reconciles the decode's dependent fields.
    r.normaliseDecodes();
    return {};
}

ChangeResult TwoToneSystemModel::chooseCallType(int decode, int entry) {
    // The form supplies callTypeEnabled, so a decode without a format refuses a call type.
    const TwoToneSystemForm form = load();
    if (decode < 0 || decode >= kTwoToneDecodeCount || !validEntry(entry, callTypeCount_) ||
        !form.decodes[static_cast<std::size_t>(decode)].callTypeEnabled) {
        return ChangeResult::refusedWith({});
    }
    const TwoToneSystemRecord r = TwoToneSystemTable(doc_.image()).at(selected_);
    r.setDecodeCallType(static_cast<std::size_t>(decode), static_cast<unsigned>(entry));
    // Re-runs the decode chain over all systems after the call type changes.
    normaliseTwoToneSystems(doc_.image(), std::nullopt);
    return {};
}

ChangeResult TwoToneSystemModel::checkReply(int decode, bool on) {
    // A reply is refused unless the decode has a call type.
    const TwoToneSystemForm form = load();
    if (decode < 0 || decode >= kTwoToneDecodeCount ||
        !form.decodes[static_cast<std::size_t>(decode)].replyEnabled) {
        return ChangeResult::refusedWith({});
    }
    TwoToneSystemTable(doc_.image())
        .at(selected_)
        .setDecodeReply(static_cast<std::size_t>(decode), on);
    normaliseTwoToneSystems(doc_.image(), std::nullopt);
    return {};
}

ChangeResult TwoToneSystemModel::add() {
    // An empty optional means no system was added, which is refused.
    const auto index = addTwoToneSystem(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    // The new system becomes the selection, so the reload shows it.
    selected_ = *index;
    // Nothing is removed: every reference to the systems stays as it was.
    normaliseKind(doc_.image(), ViewKind::ChannelEdit, std::nullopt);
    normaliseTwoToneList(doc_.image(), std::nullopt);
    return ChangeResult::refreshing(kSystemReaders);
}

ChangeResult TwoToneSystemModel::removeSelected() {
    // deleteEntry returns the kinds of window it changed; an empty list means nothing was deleted.
    const std::vector<ViewKind> changed = deleteEntry(doc_.image(), DeletableList::TwoToneSystems,
                                                      selected_, doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    selected_ = std::min(selected_, count() - 1);
    ChangeResult result = ChangeResult::refreshing(changed);
    // This window's own kind is dropped from the list, since apply reloads this window anyway.
    return result.except(ViewKind::TwoToneSystem);
}

// ---------------------------------------------------------------------------
// TwoToneListModel

TwoToneListModel::TwoToneListModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    // Fills the cache at once so the row queries work before the first reload.
    refresh();
}

// Rebuilds the format and system option lists and one Row per list entry, then clamps the
// selection to the new row count.
void TwoToneListModel::refresh() {
    normaliseTwoToneList(doc_.image(), std::nullopt);
    formats_ = optionList(lang_, "2TListEncodeFormat");
    const TwoToneSystemTable systems(doc_.image());
    systems_.clear();
    for (std::size_t i = 0; i < systems.count(); ++i) {
        systems_.push_back(entryText(systems.at(i).name(), i));
    }
    const TwoToneListTable table(doc_.image());
    const std::size_t n = table.count();
    rows_.clear();
    rows_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TwoToneListRecord r = table.at(i);
        rows_.push_back({entryText(r.name(), i), static_cast<int>(r.encodeFormat()),
                         static_cast<int>(r.twoToneSystem()),
                         static_cast<int>(r.firstToneFrequency()),
                         static_cast<int>(r.secondToneFrequency())});
    }
    selected_ = std::min(selected_, n - 1);
}

// Rows outside the cache give empty text; the number column is 1-based; an option value outside
// its list shows as the bare number, so system 7 with 3 systems shows "7".
std::string TwoToneListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const auto entryOf = [](const std::vector<std::string>& list, int i) {
        return validEntry(i, list.size()) ? list[static_cast<std::size_t>(i)] : std::to_string(i);
    };
    switch (column) {
        case kNumber:
            return std::to_string(row + 1);
        case kName:
            return r.name;
        case kFormat:
            return entryOf(formats_, r.format);
        case kSystem:
            return entryOf(systems_, r.system);
        case kFirstTone:
            return tenthsText(r.firstTone);
        case kSecondTone:
            return tenthsText(r.secondTone);
        default:
            return {};
    }
}

bool TwoToneListModel::isReadOnly(int row, int column) const {
    // Rows or columns outside the grid and the number column are always read-only.
    if (row < 0 || row >= rowCount() || column == kNumber || column < 0 || column >= kColumnCount) {
        return true;
    }
    return column == kSecondTone &&
           rows_[static_cast<std::size_t>(row)].format == static_cast<int>(kSingleToneFormat);
}

std::vector<std::string> TwoToneListModel::columnTitles() const {
    return optionList(lang_, "2TList_List", kColumnCount);
}

// Only the format and system columns have entries; chooseOption and selectedOption both depend on
// this.
std::vector<std::string> TwoToneListModel::options(int column) const {
    if (column == kFormat) {
        return formats_;
    }
    if (column == kSystem) {
        return systems_;
    }
    return {};
}

// Gives -1 when the row is invalid, the column has no options, or the stored value is not an entry
// of the list.
int TwoToneListModel::selectedOption(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return -1;
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    const int value = column == kFormat ? r.format : column == kSystem ? r.system : -1;
    return validEntry(value, options(column).size()) ? value : -1;
}

// An out-of-range row leaves the selection unchanged.
void TwoToneListModel::selectRow(int row) {
    if (row >= 0 && row < rowCount()) {
        selected_ = static_cast<std::size_t>(row);
    }
}

// Uses the cached rows, so it matches the image only after refresh.
bool TwoToneListModel::canAdd() const {
    return rows_.size() < TwoToneListTable::kCapacity;
}

bool TwoToneListModel::canDelete() const {
    return rows_.size() > 1;
}

ChangeResult TwoToneListModel::add() {
    // An empty optional means the list had no room, which is refused.
    const auto index = addTwoToneListEntry(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    selected_ = *index;
    // Nothing is removed: the keys' references stay as they were.
    normaliseKind(doc_.image(), ViewKind::Key, std::nullopt);
    refresh();
    return ChangeResult::refreshing(kListReaders);
}

ChangeResult TwoToneListModel::removeSelected() {
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::TwoToneList, selected_, doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    ChangeResult result = ChangeResult::refreshing(changed);
    // The list's own kind is dropped, since apply reloads this window itself.
    return result.except(ViewKind::TwoToneList);
}

// Read-only cells are refused first. A tone text that parses is clamped: "5000.0" becomes 50000
// tenths, then the upper limit. Format and system cells are refused here because they change
// through chooseOption.
ChangeResult TwoToneListModel::setCellText(int row, int column, std::string_view text) {
    if (isReadOnly(row, column)) {
        return ChangeResult::refusedWith({});
    }
    const auto index = static_cast<std::size_t>(row);
    const TwoToneListTable table(doc_.image());
    ChangeResult result;
    if (column == kName) {
        // Renaming refreshes the key windows, which show the list's names.
        result = renameEntry(table, index, text, 16, lang_, {ViewKind::Key});
    } else if (column == kFirstTone || column == kSecondTone) {
        const int tenths = parseTenths(text);
        if (tenths < 0) {
            return ChangeResult::refusedWith({});
        }
        const SpinRange range = twoToneFrequencyRange();
        const auto v = static_cast<unsigned>(std::clamp(tenths, range.minimum, range.maximum));
        if (column == kFirstTone) {
            table.at(index).setFirstToneFrequency(v);
        } else {
            table.at(index).setSecondToneFrequency(v);
        }
    } else {
        return ChangeResult::refusedWith({});
    }
    refresh();
    return result;
}

ChangeResult TwoToneListModel::chooseOption(int row, int column, int entry) {
    // Columns other than format and system have no options, so validEntry fails for them; the else
    // branch below therefore only handles the system column.
    if (isReadOnly(row, column) || !validEntry(entry, options(column).size())) {
        return ChangeResult::refusedWith({});
    }
    const TwoToneListRecord r = TwoToneListTable(doc_.image()).at(static_cast<std::size_t>(row));
    if (column == kFormat) {
        r.setEncodeFormat(static_cast<unsigned>(entry));
    } else {
        r.setTwoToneSystem(static_cast<unsigned>(entry));
    }
    refresh();
    return {};
}

}  // namespace dmrcps

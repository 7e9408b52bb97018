/*
 * Implements the two DTMF editor models over the document image. DtmfSystemModel reads and writes
 * encode-system records through DtmfSystemTable, keeping only a selected index. PhoneListModel
 * keeps a row cache that is rebuilt after each change and writes through PhoneListTable. Each call
 * builds a table over doc_.image() and writes straight into it, returning a ChangeResult that is
 * refused with an empty message when input is out of range or a table helper fails, or else names
 * the views to refresh. validDtmfCode is shared by the access codes and the phone numbers.
 */
#include "editors/dtmf_models.h"

#include <algorithm>
#include <cctype>

#include "codeplug/dtmf.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/named_entries.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Longest code accepted, the size of the stored field.
constexpr std::size_t kCodeLength = 16;

// The channel editor offers the systems by name; the keys send their codes.
const std::vector<ViewKind> kSystemReaders{ViewKind::ChannelEdit, ViewKind::Key};

}  // namespace

// For example, live dial runs 25, 50, and so on up to 2500; the empty range after the switch is
// reached only for a value outside the enum.
SpinRange dtmfTimingRange(DtmfTiming timing) {
    switch (timing) {
        case DtmfTiming::DigitDuration:
        case DtmfTiming::DigitInterval:
        case DtmfTiming::PauseDigit:
            return {20, 3000, 20};
        case DtmfTiming::Pretime:
            return {0, 5000, 20};
        case DtmfTiming::HoldTime:
            return {100, 5000, 20};
        case DtmfTiming::LiveDialDigit:
            return {25, 2500, 25};
    }
    return {};
}

// Upper-cases each character before testing it, so "a1p" gives "A1P"; "12#" fails on '#'. On
// failure *upper is left untouched. Empty text is valid and gives an empty code.
bool validDtmfCode(std::string_view text, std::string* upper) {
    if (text.size() > kCodeLength) {
        return false;
    }
    std::string result;
    for (const char c : text) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!std::isdigit(static_cast<unsigned char>(u)) && !(u >= 'A' && u <= 'F') && u != 'P') {
            return false;
        }
        result.push_back(u);
    }
    if (upper != nullptr) {
        *upper = std::move(result);
    }
    return true;
}

// ---------------------------------------------------------------------------
// DtmfSystemModel

std::size_t DtmfSystemModel::count() const {
    return DtmfSystemTable(doc_.image()).count();
}

void DtmfSystemModel::select(std::size_t index) {
    // Clamps to the last system: index 7 with 3 systems selects 2.
    selected_ = std::min(index, count() - 1);
}

DtmfSystemForm DtmfSystemModel::load() {
    const DtmfSystemTable table(doc_.image());
    const std::size_t n = table.count();
    // The selection is clamped before it is read, because deletions shrink the table below a stale
    // index.
    selected_ = std::min(selected_, n - 1);
    DtmfSystemForm form;
    for (std::size_t i = 0; i < n; ++i) {
        form.names.push_back(entryText(table.at(i).name(), i));
    }
    const DtmfSystemRecord r = table.at(selected_);
    form.selected = selected_;
    form.caption = entryCaption(r.name(), selected_);
    form.timings = {
        static_cast<int>(r.digitDuration()),      static_cast<int>(r.digitIntervalDuration()),
        static_cast<int>(r.pauseDigitDuration()), static_cast<int>(r.pretime()),
        static_cast<int>(r.holdTime()),           static_cast<int>(r.liveDialDigitDuration())};
    // chooseButton casts the entry index straight to DtmfButton, so this order must follow that
    // enum.
    form.buttons = {langText(lang_, "IDS_NONE"), "P1", "P2"};
    form.accessButton = static_cast<int>(r.accessCodeButton());
    form.deaccessButton = static_cast<int>(r.deaccessCodeButton());
    form.accessCode = r.accessCode();
    form.deaccessCode = r.deaccessCode();
    form.canAdd = n < table.capacity();
    // Delete needs at least two systems, so one always remains.
    form.canDelete = n > 1;
    return form;
}

ChangeResult DtmfSystemModel::rename(std::size_t index, std::string_view utf8) {
    return renameEntry(DtmfSystemTable(doc_.image()), index, utf8, DtmfSystemRecord::kNameSize,
                       lang_, kSystemReaders);
}

ChangeResult DtmfSystemModel::setTiming(DtmfTiming timing, int ms) {
    const SpinRange range = dtmfTimingRange(timing);
    // Only clamping is done here, not the step: 3010 becomes 3000 and -5 for the pretime becomes
    // 0, but 30 stays 30.
    const auto v = static_cast<unsigned>(std::clamp(ms, range.minimum, range.maximum));
    // The record is const yet its setters write, so it addresses the image, and the write lands in
    // the document.
    const DtmfSystemRecord r = DtmfSystemTable(doc_.image()).at(selected_);
    switch (timing) {
        case DtmfTiming::DigitDuration:
            r.setDigitDuration(v);
            break;
        case DtmfTiming::DigitInterval:
            r.setDigitIntervalDuration(v);
            break;
        case DtmfTiming::PauseDigit:
            r.setPauseDigitDuration(v);
            break;
        case DtmfTiming::Pretime:
            r.setPretime(v);
            break;
        case DtmfTiming::HoldTime:
            r.setHoldTime(v);
            break;
        case DtmfTiming::LiveDialDigit:
            r.setLiveDialDigitDuration(v);
            break;
    }
    // An empty result means accepted, with no other views to refresh.
    return {};
}

ChangeResult DtmfSystemModel::chooseButton(bool deaccess, int entry) {
    // Entries outside 0..2, such as -1 or 3, are refused silently.
    if (entry < 0 || entry > static_cast<int>(DtmfButton::P2)) {
        return ChangeResult::refusedWith({});
    }
    const DtmfSystemRecord r = DtmfSystemTable(doc_.image()).at(selected_);
    const auto button = static_cast<DtmfButton>(entry);
    if (deaccess) {
        r.setDeaccessCodeButton(button);
    } else {
        r.setAccessCodeButton(button);
    }
    return {};
}

ChangeResult DtmfSystemModel::enterCode(bool deaccess, std::string_view text) {
    std::string code;
    if (!validDtmfCode(text, &code)) {
        return ChangeResult::refusedWith({});
    }
    const DtmfSystemRecord r = DtmfSystemTable(doc_.image()).at(selected_);
    if (deaccess) {
        r.setDeaccessCode(code);
    } else {
        r.setAccessCode(code);
    }
    return {};
}

ChangeResult DtmfSystemModel::add() {
    const auto index = addDtmfSystem(doc_.image(), lang_);
    // No index means the table had no room.
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    selected_ = *index;
    // The channel-edit upkeep runs once the new system exists, and then the channel editor and the
    // key views are asked to refresh.
    normaliseKind(doc_.image(), ViewKind::ChannelEdit, std::nullopt);
    return ChangeResult::refreshing(kSystemReaders);
}

ChangeResult DtmfSystemModel::removeSelected() {
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::DtmfSystems, selected_, doc_.bandLimits(), lang_);
    // deleteEntry lists the views its upkeep changed; an empty list means nothing was deleted.
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    // Deleting the last of 3 systems (index 2) moves the selection to 1; otherwise it keeps its
    // index.
    selected_ = std::min(selected_, count() - 1);
    ChangeResult result = ChangeResult::refreshing(changed);
    // This view is left out of the refresh list.
    return result.except(ViewKind::DtmfEncodeSystem);
}

// ---------------------------------------------------------------------------
// PhoneListModel

PhoneListModel::PhoneListModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    // Fills the row cache at once so rowCount() is valid before the first reload.
    refresh();
}

void PhoneListModel::refresh() {
    const PhoneListTable table(doc_.image());
    const std::size_t n = table.count();
    rows_.clear();
    rows_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PhoneListRecord r = table.at(i);
        rows_.push_back({entryText(r.name(), i), r.number()});
    }
    // A deletion can leave selected_ past the end; here it moves to the new last row.
    selected_ = std::min(selected_, n - 1);
}

std::string PhoneListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case kNumber:
            // The number column is the 1-based row position, not stored data.
            return std::to_string(row + 1);
        case kName:
            return r.name;
        case kPhone:
            return r.number;
        default:
            return {};
    }
}

std::vector<std::string> PhoneListModel::columnTitles() const {
    return optionList(lang_, "Phone_List", kColumnCount);
}

void PhoneListModel::selectRow(int row) {
    if (row >= 0 && row < rowCount()) {
        selected_ = static_cast<std::size_t>(row);
    }
}

bool PhoneListModel::canAdd() const {
    // Tested against the cache, so it is only as current as the last refresh().
    return rows_.size() < PhoneListTable::kCapacity;
}

bool PhoneListModel::canDelete() const {
    return rows_.size() > 1;
}

ChangeResult PhoneListModel::add() {
    const auto index = addPhoneListEntry(doc_.image(), lang_);
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    // refresh() runs after the selection moves, so the new index is kept within the rebuilt rows.
    selected_ = *index;
    refresh();
    return {};
}

ChangeResult PhoneListModel::removeSelected() {
    if (deleteEntry(doc_.image(), DeletableList::PhoneList, selected_, doc_.bandLimits(), lang_)
            .empty()) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    return {};
}

ChangeResult PhoneListModel::setCellText(int row, int column, std::string_view text) {
    if (row < 0 || row >= rowCount()) {
        return ChangeResult::refusedWith({});
    }
    const auto index = static_cast<std::size_t>(row);
    const PhoneListTable table(doc_.image());
    ChangeResult result;
    if (column == kName) {
        // No other views are named for a renamed phone entry.
        result = renameEntry(table, index, text, PhoneListRecord::kNameSize, lang_, {});
    } else if (column == kPhone) {
        std::string code;
        if (!validDtmfCode(text, &code)) {
            return ChangeResult::refusedWith({});
        }
        // The stored number is the upper-cased code, not the text as typed.
        table.at(index).setNumber(code);
    } else {
        return ChangeResult::refusedWith({});
    }
    // Refreshing puts the stored form back into the cache, for example "A1P" for a typed "a1p".
    refresh();
    return result;
}

}  // namespace dmrcps

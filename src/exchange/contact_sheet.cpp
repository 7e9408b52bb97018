/*
 * Exports the DMR contact table as a spreadsheet and imports one back in its place. A sheet is a
 * SheetCells grid of 1-based cells: a title, a creation time, a header row of the language's
 * column titles, and one row per used contact slot. The import checks the header against the
 * current language, validates the rows, then rewrites the whole contact table with the accepted
 * contacts in sheet order. Because slot numbers change, a Repointer built from the old table's
 * call types and IDs moves channel, one-touch and key references to the new slot holding the same
 * contact, or clears them. RX groups, keys and emergency systems are then normalised to the new
 * table.
 */
#include "exchange/contact_sheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <utility>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/keys.h"
#include "codeplug/rx_groups.h"
#include "exchange/sheet_io.h"
#include "image/codecs.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Layout of the sheet: title in row 1 column 3, time in row 3, header in row 5, contacts from row
// 6, four columns each; row and column numbers are 1-based as SheetCells uses them.
constexpr const char* kSheetName = "1";
constexpr std::size_t kTitleRow = 1;
constexpr std::size_t kTimeRow = 3;
constexpr std::size_t kHeaderRow = 5;
constexpr std::size_t kFirstContactRow = 6;
constexpr std::size_t kColumns = 4;
// Cells are read as at most this many characters.
constexpr std::size_t kCellChars = 16;

// The call type texts an import accepts, whatever the language.
struct TypeText {
    std::string_view text;
    std::uint8_t type;
};
constexpr std::array<TypeText, 6> kTypeTexts{{
    {"Private Call", kCallTypePrivate},
    {"\xe4\xb8\xaa\xe5\x91\xbc", kCallTypePrivate},  // 个呼
    {"Group Call", kCallTypeGroup},
    {"\xe7\xbb\x84\xe5\x91\xbc", kCallTypeGroup},  // 组呼
    {"All Call", kCallTypeAll},
    {"\xe5\x85\xa8\xe5\x91\xbc", kCallTypeAll},  // 全呼
}};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string displayText(std::string_view radio) {
    return isAscii(radio) ? std::string(radio) : radioToUtf8(radio);
}

// The first `n` characters of a UTF-8 text.
std::string firstChars(std::string_view text, std::size_t n) {
    // Counts a character at each byte that is not a continuation byte (10xxxxxx): "héllo" with n 2
    // gives "hé", three bytes.
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < text.size() && chars < n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) {
            ++i;
        }
        ++chars;
    }
    return std::string(text.substr(0, i));
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Signs, spaces, trailing text and values beyond 64 bits all refuse the text.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> typeOfText(std::string_view text) {
    for (const TypeText& t : kTypeTexts) {
        if (t.text == text) {
            return t.type;
        }
    }
    return std::nullopt;
}

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lower-cased so "CONTACTS.XLSX" is recognised like ".xlsx".
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

using ContactKey = std::pair<std::uint8_t, std::uint32_t>;  // call type, call ID

// A reference to contact slot number r (slot + 1) after the import: the
// imported contact with the old contact's type and ID, or none.
struct Repointer {
    // The old slot contents by 0-based slot, and where each call type and ID sits after the
    // import.
    std::array<std::optional<ContactKey>, regions::kContactCapacity> before;
    std::map<ContactKey, unsigned> after;  // key -> slot number
    std::size_t repointed = 0;
    std::size_t cleared = 0;

    // Number 0 means no contact and passes unchanged and uncounted. An old slot holding Group 9
    // whose contact becomes the first imported one maps to 1 and counts as repointed; one whose
    // key was not imported maps to 0 and counts as cleared. Each reference counts separately.
    unsigned map(unsigned r) {
        if (r == 0) {
            return 0;
        }
        unsigned result = 0;
        if (r <= before.size() && before[r - 1]) {
            const auto it = after.find(*before[r - 1]);
            result = it == after.end() ? 0 : it->second;
        }
        if (result == 0) {
            ++cleared;
        } else if (result != r) {
            ++repointed;
        }
        return result;
    }
};

// Sum over used groups only; the totals before and after normalising give the number of members
// dropped.
std::size_t rxMemberTotal(CodeplugImage& image) {
    const RxGroupTable table(image);
    std::size_t total = 0;
    for (std::size_t i = 0; i < table.capacity(); ++i) {
        if (table.isInUse(i)) {
            total += table.at(i).memberCount();
        }
    }
    return total;
}

void repointReferences(CodeplugImage& image, Repointer& points) {
    const ChannelTable channels(image);
    const std::size_t count = channels.count();
    // Goes past the channel count into the two slots from kVfoA, so both VFOs are repointed too.
    for (std::size_t i = 0; i < count + 2; ++i) {
        const std::size_t index = i < count ? i : kVfoA + (i - count);
        const ChannelRecord ch = channels.at(index);
        const unsigned r = ch.contact();
        const unsigned mapped = points.map(r);
        if (mapped != r) {
            ch.setContact(mapped);
        }
    }
    const OneTouchTable oneTouch(image);
    for (std::size_t i = 0; i < oneTouch.capacity(); ++i) {
        const OneTouchRecord key = oneTouch.at(i);
        // Only keys in contact call mode hold a contact number; others are left as they are.
        if (key.callMode() != static_cast<unsigned>(CallMode::Contact)) {
            continue;
        }
        const unsigned r = key.contact();
        const unsigned mapped = points.map(r);
        if (mapped != r) {
            key.setContact(mapped);
        }
    }
    const KeySettings keys(image);
    for (std::size_t i = 0; i < kOneTouch2Count; ++i) {
        const unsigned r = keys.oneTouch2Contact(i);
        const unsigned mapped = points.map(r);
        if (mapped != r) {
            keys.setOneTouch2Contact(i, mapped);
        }
    }
}

}  // namespace

// Out-of-range or zero coordinates return a shared empty string rather than failing, so callers
// can read any cell of a ragged grid.
const std::string& SheetCells::at(std::size_t row, std::size_t column) const {
    static const std::string empty;
    if (row == 0 || column == 0 || row > rows.size() || column > rows[row - 1].size()) {
        return empty;
    }
    return rows[row - 1][column - 1];
}

// Grows the grid as needed, so rows may differ in length; a zero coordinate is ignored.
void SheetCells::set(std::size_t row, std::size_t column, std::string text) {
    if (row == 0 || column == 0) {
        return;
    }
    if (rows.size() < row) {
        rows.resize(row);
    }
    auto& cells = rows[row - 1];
    if (cells.size() < column) {
        cells.resize(column);
    }
    cells[column - 1] = std::move(text);
}

SheetFormat sheetFormatOf(const std::filesystem::path& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".xlsx") {
        return SheetFormat::Xlsx;
    }
    if (ext == ".xls") {
        return SheetFormat::Xls;
    }
    if (ext == ".ods") {
        return SheetFormat::Ods;
    }
    if (ext == ".csv") {
        return SheetFormat::Csv;
    }
    return SheetFormat::Unknown;
}

SheetCells contactSheet(CodeplugImage& image, LangReader& lang, std::string_view createdAt) {
    SheetCells cells;
    cells.set(kTitleRow, 3, langText(lang, "IDS_DMRCONTACT"));
    cells.set(kTimeRow, 1, langText(lang, "IDS_CreateTime"));
    cells.set(kTimeRow, 2, std::string(createdAt));
    for (std::size_t c = 0; c < kColumns; ++c) {
        cells.set(kHeaderRow, c + 1, langItem(lang, "DMRContact_List", static_cast<int>(c)));
    }
    const ContactTable table(image);
    for (std::size_t k = 0; k < table.capacity(); ++k) {
        if (!table.isInUse(k)) {
            continue;
        }
        const ContactRecord contact = table.at(k);
        // A contact's row follows its slot, so free slots leave blank rows, which the import
        // passes over.
        const std::size_t row = kFirstContactRow + k;
        cells.set(row, 1, std::to_string(k + 1));
        cells.set(row, 2, displayText(contact.name()));
        // Call types from kCallTypePrivate to two above it use the language's call type names; any
        // other type is written as its number.
        const int entry = contact.callType() - kCallTypePrivate;
        cells.set(row, 3,
                  entry >= 0 && entry < 3 ? langItem(lang, "DMR_CallType", entry)
                                          : std::to_string(contact.callType()));
        cells.set(row, 4, std::to_string(contact.callId()));
    }
    return cells;
}

std::optional<SheetError> exportContacts(CodeplugImage& image, LangReader& lang,
                                         const std::filesystem::path& path,
                                         std::string_view createdAt) {
    const SheetFormat format = sheetFormatOf(path);
    // Only these two formats are written, though more can be read.
    if (format != SheetFormat::Xlsx && format != SheetFormat::Csv) {
        return SheetError{"IDS_FileNameError", path.string()};
    }
    const SheetCells cells = contactSheet(image, lang, createdAt);
    return format == SheetFormat::Xlsx ? sheetio::writeXlsx(path, kSheetName, cells)
                                       : sheetio::writeCsv(path, cells);
}

std::optional<SheetError> readContactSheet(const std::filesystem::path& path, SheetCells& cells) {
    switch (sheetFormatOf(path)) {
        case SheetFormat::Xlsx:
            return sheetio::readXlsx(path, kSheetName, cells);
        case SheetFormat::Ods:
            return sheetio::readOds(path, kSheetName, cells);
        case SheetFormat::Xls:
            return sheetio::readXls(path, kSheetName, cells);
        case SheetFormat::Csv:
            return sheetio::readCsv(path, cells);
        case SheetFormat::Unknown:
            break;
    }
    return SheetError{"IDS_FileNameError", path.string()};
}

ContactImport importContactSheet(CodeplugImage& image, LangReader& lang, const SheetCells& cells) {
    ContactImport result;
    for (std::size_t c = 0; c < kColumns; ++c) {
        // The sheet's header must match the current language's titles cell for cell, each cut to
        // kCellChars characters first.
        if (firstChars(cells.at(kHeaderRow, c + 1), kCellChars) !=
            langItem(lang, "DMRContact_List", static_cast<int>(c))) {
            result.error = SheetError{"IDS_INVALIDFILE", {}};
            return result;
        }
    }

    struct Accepted {
        std::string name;  // radio character set
        std::uint8_t type;
        std::uint32_t id;
    };
    std::vector<Accepted> accepted;
    std::map<ContactKey, bool> seen;
    // Reads up to the last row the grid holds; the slot numbers in column 1 are not read, so
    // contacts take slots in sheet order.
    for (std::size_t row = kFirstContactRow; row <= cells.rows.size(); ++row) {
        const std::string name = firstChars(cells.at(row, 2), kCellChars);
        const std::string typeText = firstChars(cells.at(row, 3), kCellChars);
        const std::string idText = firstChars(cells.at(row, 4), kCellChars);
        if (name.empty() && typeText.empty() && idText.empty()) {
            continue;  // a free slot's row
        }
        const auto skip = [&](const char* key) { result.skipped.push_back({row, key}); };
        if (name.empty()) {
            skip("IDS_IMPORT_NO_NAME");
            continue;
        }
        const auto type = typeOfText(typeText);
        if (!type) {
            skip("IDS_IMPORT_BAD_TYPE");
            continue;
        }
        const auto id = decimal(idText);
        // All Call accepts only kAllCallId; other types take any ID from 1 to kMaxCallId.
        const bool idFits =
            id && *id >= 1 && (*type == kCallTypeAll ? *id == kAllCallId : *id <= kMaxCallId);
        if (!idFits) {
            skip("IDS_IMPORT_BAD_ID");
            continue;
        }
        const ContactKey key{*type, static_cast<std::uint32_t>(*id)};
        // The first row with a given call type and ID wins; later ones are skipped even with
        // another name, while equal names alone are allowed.
        if (seen.contains(key)) {
            skip("IDS_IMPORT_DUPLICATE");
            continue;
        }
        if (accepted.size() == regions::kContactCapacity) {
            skip("IDS_IMPORT_FULL");
            continue;
        }
        // Only rows that pass every check are marked seen, so a row skipped as full does not block
        // a later duplicate's note.
        seen[key] = true;
        std::array<std::uint8_t, kContactNameSize> field{};
        // Stored into and loaded back from a field of the contact name size, so an over-long name
        // is silently cut to what the radio keeps.
        codec::textStore(isAscii(name) ? name : utf8ToRadio(name), field);
        accepted.push_back({codec::textLoad(field), key.first, key.second});
    }
    if (accepted.empty()) {
        // Taking no contact would leave the table without any: refused, and
        // the contacts stay as they were.
        result.error = SheetError{"IDS_IMPORT_EMPTY", {}};
        return result;
    }

    Repointer points;
    const ContactTable table(image);
    for (std::size_t k = 0; k < table.capacity(); ++k) {
        if (table.isInUse(k)) {
            // Old keys are read before any slot is rewritten; once the table is overwritten the
            // old slots could no longer be matched.
            points.before[k] = ContactKey{contactCallType(image, k), contactCallId(image, k)};
        }
    }
    const std::size_t membersBefore = rxMemberTotal(image);

    for (std::size_t k = 0; k < table.capacity(); ++k) {
        // Slots 0 to accepted.size()-1 become used and every later one is freed, so the table ends
        // up packed from slot 0.
        table.setInUse(k, k < accepted.size());
    }
    for (std::size_t k = 0; k < accepted.size(); ++k) {
        const ContactRecord contact = table.at(k);
        contact.setName(accepted[k].name, lang);
        contact.setCallType(accepted[k].type);
        contact.setCallId(accepted[k].id);
        points.after[{accepted[k].type, accepted[k].id}] = static_cast<unsigned>(k + 1);
    }
    recountContacts(image);
    // Needs both halves of the Repointer: old keys from before the rewrite and new slot numbers
    // from the loop above.
    repointReferences(image, points);

    // RX group members are talkgroup IDs: those no imported group contact
    // carries go. The keys and the emergency revert channels follow the new
    // call types.
    normaliseRxGroups(image, std::nullopt);
    normaliseKeys(image, std::nullopt);
    normaliseDmrEmergency(image, std::nullopt);

    result.taken = accepted.size();
    result.repointed = points.repointed;
    // Counts cleared references plus RX group members dropped by normalising.
    result.cleared = points.cleared + (membersBefore - rxMemberTotal(image));
    return result;
}

ContactImport importContacts(CodeplugImage& image, LangReader& lang,
                             const std::filesystem::path& path) {
    SheetCells cells;
    // Read failures come back as they are; nothing in the image has changed yet.
    if (auto error = readContactSheet(path, cells)) {
        ContactImport result;
        result.error = std::move(error);
        return result;
    }
    ContactImport result = importContactSheet(image, lang, cells);
    if (result.error && result.error->detail.empty()) {
        result.error->detail = path.string();
    }
    return result;
}

std::string defaultExportName(LangReader& lang, std::string_view stamp) {
    // Always ends in ".xlsx", so exportContacts writes the default name as a workbook.
    return langText(lang, "IDS_DMRCONTACT") + "-" + std::string(stamp) + ".xlsx";
}

}  // namespace dmrcps

/*
 * Imports rows of a CSV user list as private contacts into the free contact slots of a codeplug
 * image. The free slots are found first; the IDs of the private contacts and the names of all
 * contacts in the other slots seed the duplicate checks. The first well-formed line must be the
 * title row that locates the columns. Each later row is counted, filtered, held to the limit,
 * checked and given a name by formContactName. Accepted rows are only collected while reading and
 * are written once the input ends, so a failed import leaves the image as it was; recountContacts
 * follows the writes.
 */
#include "exchange/user_database.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <unordered_set>

#include "codeplug/contacts.h"
#include "exchange/csv_reader.h"
#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps {
namespace {

// Indexed by the ContactNameForm value: nameFormText casts the enum to an index and nameFormOf
// casts an index back, so this order must follow the enum's.
constexpr std::array<std::string_view, kNameFormCount> kFormTexts{
    "CALLSIGN", "CALLSIGN FIRST", "FIRST LAST", "CALLSIGN FIRST LAST"};

// These values index both kTitles and the found-column array, and kColumnCount sizes both; titles
// other than these five are ignored.
enum Column : std::size_t { kId, kCallsign, kFirst, kLast, kCountry, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kTitles{"RADIO_ID", "CALLSIGN", "FIRST_NAME",
                                                             "LAST_NAME", "COUNTRY"};

// Tests byte by byte, so any byte of 0x80 or more, such as a UTF-8 lead byte, makes the text
// non-ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Parses into 64 bits so that values above 32 bits are rejected instead of wrapping: "4294967296"
// and "262a" give nothing, as do an empty text, a sign or surrounding spaces.
std::optional<std::uint32_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && csv::sameText(text.substr(0, prefix.size()), prefix);
}

// Only the first kListedNotes notes are kept, but skippedCount counts every skipped row.
void addSkipped(UserImport& result, LineNote note) {
    if (result.skipped.size() < kListedNotes) {
        result.skipped.push_back(std::move(note));
    }
    ++result.skippedCount;
}

std::string shownName(std::string_view radio) {
    return isAscii(radio) ? std::string(radio) : radioToUtf8(radio);
}

// Countries and callsign prefixes are each a gate; the ID passes when neither ID list is given,
// when the ID text starts with an ID prefix, or when its number lies in a range. With idPrefixes
// {"262"}, "2621234" passes but "0262" does not, because prefixes are compared against the digits
// as written.
bool matches(const UserFilter& filter, std::string_view idText, std::string_view callsign,
             std::string_view country) {
    if (!filter.countries.empty() &&
        std::none_of(filter.countries.begin(), filter.countries.end(),
                     [&](const std::string& c) { return csv::sameText(country, c); })) {
        return false;
    }
    if (!filter.prefixes.empty() &&
        std::none_of(filter.prefixes.begin(), filter.prefixes.end(),
                     [&](const std::string& p) { return startsWithNoCase(callsign, p); })) {
        return false;
    }
    if (filter.idRanges.empty() && filter.idPrefixes.empty()) {
        return true;
    }
    if (std::any_of(filter.idPrefixes.begin(), filter.idPrefixes.end(),
                    [&](const std::string& p) { return idText.starts_with(p); })) {
        return true;
    }
    // A non-numeric ID cannot fall in any range, so it fails here unless a prefix already matched.
    const auto id = decimal(idText);
    return id && std::any_of(filter.idRanges.begin(), filter.idRanges.end(),
                             [&](const IdRange& r) { return r.low <= *id && *id <= r.high; });
}

}  // namespace

std::string_view nameFormText(ContactNameForm form) {
    return kFormTexts[static_cast<std::size_t>(form)];
}

// The text is trimmed and compared without case, so " first last " gives FirstLast.
std::optional<ContactNameForm> nameFormOf(std::string_view text) {
    for (std::size_t i = 0; i < kFormTexts.size(); ++i) {
        if (csv::sameText(csv::trimmed(text), kFormTexts[i])) {
            return static_cast<ContactNameForm>(i);
        }
    }
    return std::nullopt;
}

// Empty or blank parts are dropped so no double spaces appear: CallsignFirst with "DL1ABC" and an
// empty first name gives "DL1ABC". The joined text is stored into a kContactNameSize-byte field
// and read back, so the result is exactly what the field keeps, after non-ASCII text has been
// converted to the radio character set.
std::string formContactName(ContactNameForm form, std::string_view callsign, std::string_view first,
                            std::string_view last) {
    std::vector<std::string_view> parts;
    switch (form) {
        case ContactNameForm::Callsign:
            parts = {callsign};
            break;
        case ContactNameForm::CallsignFirst:
            parts = {callsign, first};
            break;
        case ContactNameForm::FirstLast:
            parts = {first, last};
            break;
        case ContactNameForm::CallsignFirstLast:
            parts = {callsign, first, last};
            break;
    }
    std::string joined;
    for (std::string_view part : parts) {
        part = csv::trimmed(part);
        if (part.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += part;
    }
    std::array<std::uint8_t, kContactNameSize> field{};
    codec::textStore(isAscii(joined) ? joined : utf8ToRadio(joined), field);
    return codec::textLoad(field);
}

// The loop runs while at <= size so that the text after the last comma is still read, with find's
// npos clamped to the end. For example, "a, ,b," gives {"a","b"}, and an empty text gives no
// entries.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view entry = csv::trimmed(text.substr(at, comma - at));
        if (!entry.empty()) {
            entries.emplace_back(entry);
        }
        at = comma + 1;
    }
    return entries;
}

// Only the first dash splits an entry: "2620000-2629999,310" adds one range and the prefix "310",
// while "5-3", "-5" and "1-2-3" are refused. Processing stops at the first bad entry, and filters
// already added from earlier entries stay in `filter`.
bool addIdFilters(std::string_view text, UserFilter& filter, std::string* bad) {
    for (const std::string& entry : splitList(text)) {
        const std::size_t dash = entry.find('-');
        if (dash == std::string::npos) {
            if (decimal(entry)) {
                filter.idPrefixes.push_back(entry);
                continue;
            }
        } else {
            const auto low = decimal(csv::trimmed(std::string_view(entry).substr(0, dash)));
            const auto high = decimal(csv::trimmed(std::string_view(entry).substr(dash + 1)));
            if (low && high && *low <= *high) {
                filter.idRanges.push_back({*low, *high});
                continue;
            }
        }
        if (bad != nullptr) {
            *bad = entry;
        }
        return false;
    }
    return true;
}

// Slots are collected in ascending order, so imported contacts fill the lowest free slots first.
std::vector<std::size_t> freeContactSlots(CodeplugImage& image) {
    std::vector<std::size_t> slots;
    for (std::size_t k = 0; k < regions::kContactCapacity; ++k) {
        const std::uint8_t type = contactCallType(image, k);
        if (!isContactInUse(image, k) || type < kCallTypePrivate || type > kCallTypeAll) {
            slots.push_back(k);
        }
    }
    return slots;
}

UserImport importUserDatabase(CodeplugImage& image, LangReader& lang, std::istream& in,
                              const UserFilter& filter) {
    UserImport result;
    // Computed before anything is read, so an image without room fails without touching the input.
    const std::vector<std::size_t> free = freeContactSlots(image);
    if (free.empty()) {
        result.error = SheetError{"IDS_USERDB_NO_ROOM", {}};
        return result;
    }
    // Capping the limit at the number of free slots guarantees free[i] exists for every accepted
    // row. A limit of 0 sends every matching row to overLimit and ends in IDS_USERDB_EMPTY.
    const std::size_t limit = std::min(filter.limit.value_or(free.size()), free.size());

    // Free slots are skipped so that leftover data in them does not block an import; IDs come only
    // from private contacts, but names come from every occupied slot.
    std::unordered_set<std::uint32_t> ids;
    std::unordered_set<std::string> names;
    const std::unordered_set<std::size_t> freeSet(free.begin(), free.end());
    const ContactTable table(image);
    for (std::size_t k = 0; k < table.capacity(); ++k) {
        if (freeSet.contains(k)) {
            continue;
        }
        if (contactCallType(image, k) == kCallTypePrivate) {
            ids.insert(contactCallId(image, k));
        }
        names.insert(table.at(k).name());
    }

    // The first well-formed line decides the outcome: it either holds both RADIO_ID and CALLSIGN
    // or the import fails. Malformed lines before it become notes. A title found twice keeps its
    // first column.
    csv::RecordReader reader(in);
    std::vector<std::string> fields;
    std::array<std::optional<std::size_t>, kColumnCount> columns;
    bool header = false;
    while (!header && reader.next(fields)) {
        if (reader.malformed()) {
            addSkipped(result, {reader.line(), "IDS_CSV_MALFORMED", {}});
            continue;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                if (!columns[c] && csv::sameText(csv::trimmed(fields[i]), kTitles[c])) {
                    columns[c] = i;
                }
            }
        }
        header = columns[kId] && columns[kCallsign];
        if (!header) {
            result.error = SheetError{"IDS_USERDB_NOT_DB", {}};
            return result;
        }
    }
    // Reached when the input ends before any well-formed line, including an empty input.
    if (!header) {
        result.error = SheetError{"IDS_USERDB_NOT_DB", {}};
        return result;
    }
    // Reads the current row through the captured `fields`; a missing column or a short row gives
    // an empty text.
    const auto at = [&](Column c) {
        const auto i = columns[c];
        return i && *i < fields.size() ? csv::trimmed(fields[*i]) : std::string_view();
    };

    struct Accepted {
        std::size_t line;
        std::uint32_t id;
        std::string name;
    };
    std::vector<Accepted> accepted;
    while (reader.next(fields)) {
        // Malformed rows count as data rows, but blank lines do not.
        if (reader.malformed()) {
            ++result.rows;
            addSkipped(result, {reader.line(), "IDS_CSV_MALFORMED", {}});
            continue;
        }
        if (fields.size() == 1 && csv::trimmed(fields[0]).empty()) {
            continue;  // an empty line
        }
        ++result.rows;
        const std::string_view idText = at(kId);
        const std::string_view callsign = at(kCallsign);
        // Filtering comes before the limit, so overLimit counts only matching rows; rows past the
        // limit are not validated, so they produce no notes.
        if (!matches(filter, idText, callsign, at(kCountry))) {
            ++result.unmatched;
            continue;
        }
        if (accepted.size() == limit) {
            ++result.overLimit;
            continue;
        }
        const auto id = decimal(idText);
        if (!id || *id < 1 || *id > kMaxCallId) {
            addSkipped(result, {reader.line(), "IDS_USERDB_BAD_ID", std::string(idText)});
            continue;
        }
        // `ids` holds the image's IDs and the IDs accepted so far, so searching `accepted` tells a
        // repeat within the file from an ID the image already has.
        if (ids.contains(*id)) {
            const bool inFile = std::any_of(accepted.begin(), accepted.end(),
                                            [&](const Accepted& a) { return a.id == *id; });
            addSkipped(result,
                       {reader.line(), inFile ? "IDS_USERDB_REPEATED" : "IDS_USERDB_PRESENT",
                        std::string(idText)});
            continue;
        }
        std::string name = formContactName(filter.nameForm, callsign, at(kFirst), at(kLast));
        if (name.empty()) {
            addSkipped(result, {reader.line(), "IDS_USERDB_NO_NAME", std::string(idText)});
            continue;
        }
        // Names are compared exactly as the field holds them, case included.
        if (names.contains(name)) {
            addSkipped(result, {reader.line(), "IDS_USERDB_NAME_TAKEN", shownName(name)});
            continue;
        }
        ids.insert(*id);
        names.insert(name);
        accepted.push_back({reader.line(), *id, std::move(name)});
    }
    if (accepted.empty()) {
        result.error = SheetError{"IDS_USERDB_EMPTY", {}};
        return result;
    }

    // The i-th accepted row goes to the i-th lowest free slot; the slot is marked in use before
    // its fields are written.
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        const std::size_t k = free[i];
        table.setInUse(k, true);
        const ContactRecord contact = table.at(k);
        contact.setName(accepted[i].name, lang);
        contact.setCallType(kCallTypePrivate);
        contact.setCallId(accepted[i].id);
        result.taken.push_back({accepted[i].line, k, accepted[i].id, shownName(accepted[i].name)});
    }
    recountContacts(image);
    return result;
}

// Opened in binary mode. A path that opens but is not a regular file is refused as a read error.
UserImport importUserDatabaseFile(CodeplugImage& image, LangReader& lang,
                                  const std::filesystem::path& path, const UserFilter& filter) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
        UserImport result;
        result.error = SheetError{"IDS_ERR_FILE_READ", path.string()};
        return result;
    }
    UserImport result = importUserDatabase(image, lang, in, filter);
    // Errors that carry no detail of their own get the path as detail, so messages name the file.
    if (result.error && result.error->detail.empty()) {
        result.error->detail = path.string();
    }
    return result;
}

}  // namespace dmrcps

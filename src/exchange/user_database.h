#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/chirp_csv.h"
#include "exchange/contact_sheet.h"
#include "image/codeplug_image.h"
#include "resources/lang_reader.h"

// Private contacts from a DMR user database file: CSV with a title row
// naming RADIO_ID, CALLSIGN, FIRST_NAME, LAST_NAME, CITY, STATE, COUNTRY and
// REMARKS (in any order; RADIO_ID and CALLSIGN are required). The file is
// read one line at a time, so its size does not matter.
namespace dmrcps {

// How the 16-byte contact name is made from a row.
enum class ContactNameForm { Callsign, CallsignFirst, FirstLast, CallsignFirstLast };
inline constexpr std::size_t kNameFormCount = 4;

// "CALLSIGN", "CALLSIGN FIRST", "FIRST LAST", "CALLSIGN FIRST LAST".
std::string_view nameFormText(ContactNameForm form);
// The form a text names (any case), nothing for another text.
std::optional<ContactNameForm> nameFormOf(std::string_view text);

// The name a row gives: the parts of the form that are not empty, joined by
// one space, as the 16-byte field holds it (radio character set).
std::string formContactName(ContactNameForm form, std::string_view callsign, std::string_view first,
                            std::string_view last);

struct IdRange {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// Which rows are taken. Each list matches when empty, or when any of its
// entries matches; a row is taken when every list matches it.
struct UserFilter {
    std::vector<std::string> countries;   // COUNTRY, whole and in any case
    std::vector<std::string> prefixes;    // CALLSIGN starts with it, in any case
    std::vector<IdRange> idRanges;        // RADIO_ID within low..high ...
    std::vector<std::string> idPrefixes;  // ... or its digits start with it
    // At most this many contacts; none: as many as there are free slots.
    std::optional<std::size_t> limit;
    ContactNameForm nameForm = ContactNameForm::CallsignFirst;
};

// Comma-separated entries, each without its surrounding spaces; empty
// entries are left out.
std::vector<std::string> splitList(std::string_view text);
// Adds "A-B" ranges and digit prefixes ("262", "2620000-2629999,310");
// false, with the entry that is neither, when one is malformed.
bool addIdFilters(std::string_view text, UserFilter& filter, std::string* bad = nullptr);

// Slots a contact may be imported into: slots not in use, and slots marked
// in use whose record holds no call type (a new image marks all 800 in use).
std::vector<std::size_t> freeContactSlots(CodeplugImage& image);

struct ImportedContact {
    std::size_t line = 0;
    std::size_t slot = 0;
    std::uint32_t id = 0;
    std::string name;  // as stored, UTF-8
};

struct UserImport {
    std::optional<SheetError> error;  // then nothing changed
    std::vector<ImportedContact> taken;
    std::vector<LineNote> skipped;  // the first kListedNotes
    std::size_t skippedCount = 0;
    std::size_t rows = 0;       // data rows read
    std::size_t unmatched = 0;  // rows the filters left out
    std::size_t overLimit = 0;  // matching rows beyond the limit
};

// Adds the rows the filters take as private contacts in free slots. A row
// whose ID is malformed or outside 1..16776415, whose ID a private contact
// already has (in the image or earlier in the file), whose name would be
// empty or is borne by another contact, or that is not well-formed CSV is
// skipped with its line. Fails without changing anything when the title row
// lacks RADIO_ID or CALLSIGN, no slot is free, or no row is taken.
UserImport importUserDatabase(CodeplugImage& image, LangReader& lang, std::istream& in,
                              const UserFilter& filter);
UserImport importUserDatabaseFile(CodeplugImage& image, LangReader& lang,
                                  const std::filesystem::path& path, const UserFilter& filter);

}  // namespace dmrcps

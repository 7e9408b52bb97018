/*
 * Converts between the codeplug's analog channels and CSV rows laid out by chirpColumns(). An
 * import finds the header by its titles, parses each later row into a Parsed value through
 * parseRow, and keeps rows and skip notes apart. Only once at least one row is good does it write
 * the channel table: it resets the target slots, stores each row, adds rows to the chosen scan
 * list and marks replaced scan list members analog. An export walks the channels in order and
 * writes one CSV record per analog channel. Frequencies pass between the two sides as integers in
 * 10 Hz units.
 */
#include "exchange/chirp_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "codeplug/channels.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/scan_lists.h"
#include "exchange/csv_reader.h"
#include "exchange/sheet_io.h"
#include "image/regions.h"
#include "image/text_encoding.h"
#include "image/tone_list.h"

namespace dmrcps {
namespace {

// Column positions in the order of chirpColumns(): the import looks up title chirpColumns()[c] for
// column c, and the export fills f[c]. Reordering one list without the other mismatches every
// column.
enum Column : std::size_t {
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRTone,
    kCTone,
    kDtcs,
    kDtcsPolarity,
    kRxDtcs,
    kCrossMode,
    kMode,
    kTStep,
    kSkip,
    kPower,
    kComment,
    kColumnCount,
};

// Columns a row cannot do without; the others read as empty when missing.
constexpr std::array<Column, 9> kRequired{kFrequency, kDuplex, kOffset, kTone,        kRTone,
                                          kCTone,     kDtcs,   kMode,   kDtcsPolarity};

// Placeholders the export writes into tone columns a channel does not use, so every tone column
// holds a value the import's tone lookups would accept.
constexpr const char* kDefaultCtcss = "88.5";
constexpr const char* kDefaultDcs = "023";

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A MHz text ("146.520000", "0.6") in 10 Hz units; nothing for anything
// else, or for a value finer than 10 Hz.
std::optional<std::int32_t> parseMhz(std::string_view text) {
    // Rejects a signed or spaced number, more than four digits before the dot, or an empty part
    // before it; "146" with no dot reads as 146 MHz.
    text = csv::trimmed(text);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 4 || !digits(whole) || !digits(part)) {
        return std::nullopt;
    }
    // Whole MHz first, then exactly five fractional digits, padded with zeros: "146.52" gives 146,
    // then 14652000, which is 146.52 MHz in 10 Hz units.
    std::int32_t value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    for (std::size_t i = 0; i < 5; ++i) {
        value = value * 10 + (i < part.size() ? part[i] - '0' : 0);
    }
    // A sixth or later fractional digit must be zero, so "146.520000" passes and "146.520005" is
    // refused instead of being rounded.
    for (std::size_t i = 5; i < part.size(); ++i) {
        if (part[i] != '0') {
            return std::nullopt;
        }
    }
    return value;
}

std::string mhzText(std::int32_t f) {
    char text[32];
    // Inverse of parseMhz for non-negative values: 14652000 gives "146.520000", the remainder
    // scaled from five to six decimals.
    std::snprintf(text, sizeof text, "%d.%06d", f / 100000, (f % 100000) * 10);
    return text;
}

// A CTCSS tone as the radio's list spells it ("88.5"), nothing when the
// radio offers no such tone.
std::optional<std::string> ctcssTone(std::string_view text) {
    text = csv::trimmed(text);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    std::string_view part =
        dot == std::string_view::npos ? std::string_view("0") : text.substr(dot + 1);
    // Trailing zeros go but one digit always stays: "88.50" becomes "88.5" and "100" (part "0")
    // becomes "100.0".
    while (part.size() > 1 && part.back() == '0') {
        part.remove_suffix(1);
    }
    // Only a single tenths digit can match the radio's list, so "88.55" is refused here rather
    // than rounded.
    if (whole.empty() || part.size() != 1) {
        return std::nullopt;
    }
    const std::string wanted = std::string(whole) + "." + std::string(part);
    for (const std::string_view tone : ctcssTones()) {
        if (tone == wanted) {
            return wanted;
        }
    }
    return std::nullopt;
}

// A DCS code ("23", "023") with its polarity ('N' normal, 'R' reversed) as
// the tone text "D023N" / "D023I".
std::optional<std::string> dcsTone(std::string_view code, char polarity) {
    code = csv::trimmed(code);
    if (code.empty() || code.size() > 3 || (polarity != 'N' && polarity != 'R')) {
        return std::nullopt;
    }
    // Codes are compared zero-padded to three digits, so "23" and "023" both find "023"; a code of
    // four or more characters was refused above.
    const std::string padded = std::string(3 - code.size(), '0') + std::string(code);
    for (const std::string_view known : dcsCodes()) {
        if (known == padded) {
            // Reversed polarity is read as 'R' but stored with the suffix 'I': "23" with 'R'
            // becomes "D023I".
            return "D" + padded + (polarity == 'N' ? "N" : "I");
        }
    }
    return std::nullopt;
}

// The nearest power level of a Power text, nothing when it says none the
// import understands.
std::optional<unsigned> powerLevel(std::string_view text) {
    text = csv::trimmed(text);
    for (const auto& [word, level] :
         std::initializer_list<std::pair<std::string_view, unsigned>>{{"low", 0},
                                                                      {"lo", 0},
                                                                      {"l", 0},
                                                                      {"mid", 1},
                                                                      {"middle", 1},
                                                                      {"med", 1},
                                                                      {"medium", 1},
                                                                      {"m", 1},
                                                                      {"high", 2},
                                                                      {"hi", 2},
                                                                      {"h", 2}}) {
        // Words are tried before numbers, so "m" is the middle level and not a number.
        if (csv::sameText(text, word)) {
            return level;
        }
    }
    // A bare number or one ending in W is read as watts; only digits and dots may remain once the
    // W is dropped.
    std::string number(text);
    if (!number.empty() && (number.back() == 'W' || number.back() == 'w')) {
        number.pop_back();
    }
    number = std::string(csv::trimmed(number));
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    // strtod takes the longest leading number, so the dot check above does not reject a text with
    // two dots.
    const double watts = std::strtod(number.c_str(), nullptr);
    unsigned best = 0;
    // Strict less-than keeps the lower level on a tie: 4 W is 1 W from both 3 W and 5 W and gives
    // level 1; 4.5 W gives level 2.
    for (unsigned level = 1; level < 3; ++level) {
        if (std::fabs(kPowerWatts[level] - watts) < std::fabs(kPowerWatts[best] - watts)) {
            best = level;
        }
    }
    return best;
}

// One good row as parseRow leaves it, kept until every row has been read because no channel is
// written before then.
struct Parsed {
    std::size_t line = 0;
    std::string name;  // radio character set
    bool nameCut = false;
    // Receive and transmit frequencies in 10 Hz units.
    std::int32_t rx = 0;
    std::int32_t tx = 0;
    bool rxOnly = false;
    std::string rxTone;
    std::string txTone;
    // 1 for FM or an empty Mode, 0 for NFM.
    unsigned bandwidth = 1;
    std::optional<unsigned> power;
    std::string powerText;  // when it was not understood
    bool skipScan = false;
};

// Reads a field by Column through the header's column map. It keeps a reference to that map, so
// the map must outlive the reader.
class RowReader {
public:
    explicit RowReader(const std::array<std::optional<std::size_t>, kColumnCount>& columns)
        : columns_(columns) {}

    std::string_view at(const std::vector<std::string>& fields, Column c) const {
        const auto at = columns_[c];
        // A column the header lacks, or a row shorter than its position, reads as an empty field.
        return at && *at < fields.size() ? std::string_view(fields[*at]) : std::string_view();
    }

private:
    const std::array<std::optional<std::size_t>, kColumnCount>& columns_;
};

// A row as a channel, or the reason it cannot be one.
std::optional<LineNote> parseRow(const RowReader& row, const std::vector<std::string>& fields,
                                 const codec::BandLimits& bands, Parsed& p) {
    // Every failure is reported against the row's file line with the offending text as detail.
    const auto fail = [&](const char* key, std::string_view detail) {
        return LineNote{p.line, key, std::string(detail)};
    };
    const std::string_view mode = csv::trimmed(row.at(fields, kMode));
    if (mode.empty() || mode == "FM") {
        p.bandwidth = 1;
    } else if (mode == "NFM") {
        p.bandwidth = 0;
    } else {
        return fail("IDS_CHIRP_MODE", mode);
    }

    const auto rx = parseMhz(row.at(fields, kFrequency));
    if (!rx) {
        return fail("IDS_CHIRP_BAD_FREQUENCY", row.at(fields, kFrequency));
    }
    p.rx = *rx;
    const std::string_view duplex = csv::trimmed(row.at(fields, kDuplex));
    const std::string_view offsetText = row.at(fields, kOffset);
    // An empty Offset counts as zero; a non-empty one that is not a MHz value skips the row even
    // when Duplex ignores it.
    const auto offset = parseMhz(offsetText.empty() ? "0" : offsetText);
    if (!offset) {
        return fail("IDS_CHIRP_BAD_FREQUENCY", offsetText);
    }
    // With "split" the Offset field is the transmit frequency itself: "split" with Offset
    // 446.00625 transmits on 44600625 whatever rx is.
    if (duplex.empty()) {
        p.tx = p.rx;
    } else if (duplex == "+") {
        p.tx = p.rx + *offset;
    } else if (duplex == "-") {
        p.tx = p.rx - *offset;
    } else if (csv::sameText(duplex, "split")) {
        p.tx = *offset;
    } else if (csv::sameText(duplex, "off")) {
        p.tx = p.rx;
        p.rxOnly = true;
    } else {
        return fail("IDS_CHIRP_BAD_DUPLEX", duplex);
    }
    // Both sides must be positive and inside the bands; "-" with an offset larger than rx gives a
    // negative tx, shown as 0.000000 in the note.
    for (const std::int32_t f : {p.rx, p.tx}) {
        if (f <= 0 || codec::freqCheck(codec::freqToText(f), bands) != codec::FreqCheck::Valid) {
            return fail("IDS_CHIRP_OUT_OF_BAND", mhzText(std::max(f, 0)));
        }
    }

    // Which tone each side uses: "Tone" (CTCSS), "DTCS" or none.
    std::string_view txKind;
    std::string_view rxKind;
    const std::string_view toneMode = csv::trimmed(row.at(fields, kTone));
    // An empty mode leaves both kinds empty, and the tone lambda then leaves both tones empty.
    if (toneMode.empty()) {
    } else if (toneMode == "Tone") {
        txKind = "Tone";
    } else if (toneMode == "TSQL") {
        txKind = rxKind = "TSQL";
    } else if (toneMode == "DTCS") {
        txKind = rxKind = "DTCS";
    } else if (toneMode == "Cross") {
        const std::string_view cross = csv::trimmed(row.at(fields, kCrossMode));
        const std::size_t arrow = cross.find("->");
        if (arrow == std::string_view::npos) {
            return fail("IDS_CHIRP_TONE_MODE", cross);
        }
        // Either side of the arrow may be empty, so "->Tone" gives a receive tone only.
        txKind = cross.substr(0, arrow);
        rxKind = cross.substr(arrow + 2);
        for (const std::string_view side : {txKind, rxKind}) {
            if (!side.empty() && side != "Tone" && side != "DTCS") {
                return fail("IDS_CHIRP_TONE_MODE", cross);
            }
        }
        // Across, the receive CTCSS tone is the cToneFreq column and the
        // receive DCS code the RxDtcsCode column.
        if (rxKind == "Tone") {
            rxKind = "TSQL";
        } else if (rxKind == "DTCS") {
            rxKind = "RXDTCS";
        }
    } else {
        // "TSQL-R" and "DTCS-R" mute while the tone is present: the radio
        // has no such squelch.
        return fail("IDS_CHIRP_TONE_MODE", toneMode);
    }
    // DtcsPolarity holds one letter per side: index 0 for transmit, 1 for receive.
    const std::string_view polarity = csv::trimmed(row.at(fields, kDtcsPolarity));
    const auto tone = [&](std::string_view kind, std::size_t side,
                          std::string& out) -> std::optional<LineNote> {
        std::optional<std::string> text;
        std::string_view given;
        // Any polarity text other than empty or two letters yields '?', which dcsTone refuses, so
        // such a row fails only when one of its sides uses DCS.
        const char pol = polarity.size() == 2 ? polarity[side] : (polarity.empty() ? 'N' : '?');
        if (kind == "Tone") {
            given = row.at(fields, kRTone);
            text = ctcssTone(given);
        } else if (kind == "TSQL") {
            given = row.at(fields, kCTone);
            text = ctcssTone(given);
        } else if (kind == "DTCS") {
            given = row.at(fields, kDtcs);
            text = dcsTone(given, pol);
        } else if (kind == "RXDTCS") {
            given = row.at(fields, kRxDtcs);
            text = dcsTone(given, pol);
        } else {
            // An empty kind leaves `out` as it is, so an unused side keeps an empty tone.
            return std::nullopt;
        }
        if (!text) {
            // For DCS kinds the note adds the polarity text, since a bad polarity fails the same
            // way as a bad code.
            return fail("IDS_CHIRP_TONE", std::string(given) + (kind == "DTCS" || kind == "RXDTCS"
                                                                    ? " " + std::string(polarity)
                                                                    : std::string()));
        }
        out = *text;
        return std::nullopt;
    };
    // Transmit is checked first, so a row with two bad tones reports the transmit one.
    if (auto bad = tone(txKind, 0, p.txTone)) {
        return bad;
    }
    if (auto bad = tone(rxKind, 1, p.rxTone)) {
        return bad;
    }

    // An unknown power does not skip the row: the text is kept so the import can note it while the
    // channel keeps its reset power level.
    const std::string_view power = csv::trimmed(row.at(fields, kPower));
    if (!power.empty()) {
        p.power = powerLevel(power);
        if (!p.power) {
            p.powerText = std::string(power);
        }
    }
    // Only "S" excludes the row from the scan list; other Skip values such as "P" count as
    // scanning.
    p.skipScan = csv::sameText(csv::trimmed(row.at(fields, kSkip)), "S");

    const std::string_view name = row.at(fields, kName);
    // ASCII names are stored as given; others are converted to the radio character set first.
    const std::string radio = isAscii(name) ? std::string(name) : utf8ToRadio(name);
    // Storing into a field of the channel name size and loading it back gives exactly what the
    // channel will hold; any difference from the converted name means it was cut.
    std::array<std::uint8_t, regions::kChannelNameSize> field{};
    codec::textStore(radio, field);
    p.name = codec::textLoad(field);
    p.nameCut = p.name != radio;
    return std::nullopt;
}

// The list stops at kListedNotes notes while the count keeps going, so a caller can say how many
// more there were.
void addSkipped(ChannelImport& result, LineNote note) {
    if (result.skipped.size() < kListedNotes) {
        result.skipped.push_back(std::move(note));
    }
    ++result.skippedCount;
}

std::string shownName(std::string_view radio) {
    return isAscii(radio) ? std::string(radio) : radioToUtf8(radio);
}

// The scan list's entries 1.. as channel numbers.
bool isMember(const ScanListRecord& list, unsigned number) {
    // Bounded by both the stored entry count and the capacity, so a count beyond the capacity
    // reads no further than the list has room for.
    for (std::size_t k = 1; k < list.entryCount() && k < ScanListRecord::kEntryCapacity; ++k) {
        if (list.entry(k) == number) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Same order as the Column enum; the header search and the export both index this list by Column.
const std::vector<std::string>& chirpColumns() {
    static const std::vector<std::string> kColumns{
        "Location",  "Name",      "Frequency", "Duplex",       "Offset",     "Tone",
        "rToneFreq", "cToneFreq", "DtcsCode",  "DtcsPolarity", "RxDtcsCode", "CrossMode",
        "Mode",      "TStep",     "Skip",      "Power",        "Comment"};
    return kColumns;
}

ChannelImport importChirpChannels(CodeplugImage& image, const codec::BandLimits& bands,
                                  LangReader& lang, std::istream& in,
                                  const ChannelImportOptions& options) {
    ChannelImport result;
    const ChannelTable table(image);
    const std::size_t count = table.count();
    // A `from` of count + 1 is allowed and starts right after the last channel, the same place as
    // 0.
    if (options.from > count + 1) {
        result.error = SheetError{"IDS_CHIRP_FROM_RANGE", std::to_string(count + 1)};
        return result;
    }
    const ScanListTable scanLists(image);
    // Scan list 0 means none and always passes; any other number must be at most the number of
    // scan lists.
    if (options.scanList > scanLists.count()) {
        result.error = SheetError{"IDS_CHIRP_NO_SCANLIST", std::to_string(options.scanList)};
        return result;
    }

    csv::RecordReader reader(in);
    std::vector<std::string> fields;
    std::array<std::optional<std::size_t>, kColumnCount> columns;
    bool header = false;
    // The header must be the first well-formed record: malformed ones before it are noted and
    // skipped, but any other record without all required titles ends the import.
    while (!header && reader.next(fields)) {
        if (reader.malformed()) {
            addSkipped(result, {reader.line(), "IDS_CSV_MALFORMED", {}});
            continue;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                // Titles are trimmed and compared with csv::sameText; when a title appears twice
                // its first column is used.
                if (!columns[c] && csv::sameText(csv::trimmed(fields[i]), chirpColumns()[c])) {
                    columns[c] = i;
                }
            }
        }
        header = std::all_of(kRequired.begin(), kRequired.end(),
                             [&](Column c) { return columns[c].has_value(); });
        if (!header) {
            result.error = SheetError{"IDS_CHIRP_NOT_CHANNELS", {}};
            return result;
        }
    }
    if (!header) {
        result.error = SheetError{"IDS_CHIRP_NOT_CHANNELS", {}};
        return result;
    }

    // 1-based `from` becomes a 0-based slot: with 10 channels, from 0 gives slot 10 (appending)
    // and from 5 gives slot 4, so rows replace channels 5 onward.
    const std::size_t first = options.from == 0 ? count : options.from - 1;
    // Rows past this room are skipped as full, but only after parsing, so a bad row keeps its own
    // reason; if first equals the capacity no row fits and the import fails as empty.
    const std::size_t room = ChannelTable::capacity() - first;
    const RowReader row(columns);
    std::vector<Parsed> rows;
    while (reader.next(fields)) {
        if (reader.malformed()) {
            addSkipped(result, {reader.line(), "IDS_CSV_MALFORMED", {}});
            continue;
        }
        // A row whose every field is blank is dropped with no note and does not count as skipped.
        if (std::all_of(fields.begin(), fields.end(),
                        [](const std::string& f) { return csv::trimmed(f).empty(); })) {
            continue;  // an empty line
        }
        Parsed p;
        p.line = reader.line();
        if (auto bad = parseRow(row, fields, bands, p)) {
            addSkipped(result, std::move(*bad));
            continue;
        }
        if (rows.size() == room) {
            addSkipped(result, {p.line, "IDS_CHIRP_FULL", {}});
            continue;
        }
        rows.push_back(std::move(p));
    }
    // Every check so far has only read the image, so this and the earlier failures leave the
    // codeplug untouched.
    if (rows.empty()) {
        result.error = SheetError{"IDS_CHIRP_EMPTY", {}};
        return result;
    }

    // The count only grows: with 10 channels, 5 rows from channel 8 fill slots 7 to 11 and the
    // count becomes 12; 2 rows from channel 3 leave it at 10.
    table.setCount(std::max(count, first + rows.size()));
    // Every target starts as the default channel without a name, so the
    // names a row brings are compared only with the channels that stay.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // All targets are reset before any is written, so a later row's name check does not see a
        // replaced channel's old name, though it does see names earlier rows already stored.
        resetChannel(image, first + i, bands, lang);
        image.fill(regions::channelNameOffset(first + i), regions::kChannelNameSize, 0x00);
    }
    const unsigned scanNumber = options.scanList;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Parsed& p = rows[i];
        const std::size_t index = first + i;
        const ChannelRecord ch = table.at(index);
        // Each stored row gets a record of its line, its slot and its notes; its name is filled in
        // after storing.
        ImportedChannel taken{p.line, index, {}, {}};
        ch.setRxFrequency(codec::freqToText(p.rx));
        ch.setTxFrequency(codec::freqToText(p.tx));
        ch.setRxOnly(p.rxOnly);
        ch.setBandwidth(p.bandwidth);
        if (p.power) {
            ch.setPowerLevel(*p.power);
        } else if (!p.powerText.empty()) {
            taken.notes.push_back({p.line, "IDS_CHIRP_POWER_UNKNOWN", p.powerText});
        }
        ch.setRxTone(p.rxTone);
        ch.setTxTone(p.txTone);
        if (p.nameCut) {
            taken.notes.push_back({p.line, "IDS_CHIRP_NAME_CUT", shownName(p.name)});
        }
        // Empty names skip the check, so any number of rows may come without a name.
        if (!p.name.empty() && table.nameTaken(p.name, index)) {
            taken.notes.push_back({p.line, "IDS_CHIRP_NAME_TAKEN", shownName(p.name)});
            ch.setName("", lang);
        } else {
            ch.setName(p.name, lang);
        }
        // Rows marked "S" are not added to any scan list, and a scan list number of 0 skips all
        // scan list work.
        if (scanNumber > 0 && !p.skipScan) {
            const ScanListRecord list = scanLists.at(scanNumber - 1);
            // Scan lists hold 1-based channel numbers, so slot 4 is entry value 5.
            const auto number = static_cast<unsigned>(index + 1);
            ch.setScanList(scanNumber);
            if (!isMember(list, number)) {
                const unsigned entries = list.entryCount();
                // The new number goes in the slot after the last entry; an entry count of 0 or one
                // at capacity leaves the list unchanged and notes it as full, though the channel
                // still names the list.
                if (entries >= 1 && entries < ScanListRecord::kEntryCapacity) {
                    list.setEntry(entries, number);
                    list.setMemberType(entries, false);
                    list.setEntryCount(entries + 1);
                } else {
                    taken.notes.push_back(
                        {p.line, "IDS_CHIRP_SCANLIST_FULL", std::to_string(scanNumber)});
                }
            }
        }
        taken.name = shownName(ch.name());
        result.taken.push_back(std::move(taken));
    }

    // A replaced channel is analog now: scan lists mark their members'
    // types, and the emergency systems revert only to digital channels.
    for (std::size_t l = 0; l < scanLists.count(); ++l) {
        const ScanListRecord list = scanLists.at(l);
        // Unlike isMember this also checks entry 0.
        for (std::size_t k = 0; k < list.entryCount() && k < ScanListRecord::kEntryCapacity; ++k) {
            const unsigned number = list.entry(k);
            // Selects exactly the channels this import replaced or added: with first 4 and 3 rows,
            // numbers 5 to 7.
            if (number > first && number <= first + rows.size()) {
                list.setMemberType(k, false);
            }
        }
    }
    // Run after every write, so the channel, scan list and emergency data are made consistent with
    // each other only once.
    normaliseChannels(image, std::nullopt);
    normaliseScanLists(image, std::nullopt);
    normaliseDmrEmergency(image, std::nullopt);
    return result;
}

ChannelImport importChirpFile(CodeplugImage& image, const codec::BandLimits& bands,
                              LangReader& lang, const std::filesystem::path& path,
                              const ChannelImportOptions& options) {
    // Opened in binary mode, and refused unless the path is a regular file, so a directory path
    // reports a read error.
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
        ChannelImport result;
        result.error = SheetError{"IDS_ERR_FILE_READ", path.string()};
        return result;
    }
    ChannelImport result = importChirpChannels(image, bands, lang, in, options);
    // Errors that carry no detail of their own, such as an empty file, name the file instead.
    if (result.error && result.error->detail.empty()) {
        result.error->detail = path.string();
    }
    return result;
}

std::size_t writeChirpChannels(CodeplugImage& image, std::ostream& out) {
    out << csv::record(chirpColumns()) << "\r\n";
    const ChannelTable table(image);
    const ScanListTable scanLists(image);
    const std::size_t count = table.count();
    // Indexed by 1-based channel number; entries outside 1..count are ignored.
    std::vector<bool> scanned(count + 1, false);
    for (std::size_t l = 0; l < scanLists.count(); ++l) {
        const ScanListRecord list = scanLists.at(l);
        // Starts at entry 1, the same entries isMember treats as channel numbers.
        for (std::size_t k = 1; k < list.entryCount() && k < ScanListRecord::kEntryCapacity; ++k) {
            if (list.entry(k) >= 1 && list.entry(k) <= count) {
                scanned[list.entry(k)] = true;
            }
        }
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ChannelRecord ch = table.at(i);
        // Digital channels and channels without a receive frequency are left out, so Location
        // numbers may have gaps.
        if (ch.channelType() != kChannelAnalog || ch.rxFrequency().empty()) {
            continue;
        }
        std::vector<std::string> f(kColumnCount);
        f[kLocation] = std::to_string(i + 1);
        f[kName] = shownName(ch.name());
        const std::int32_t rx = codec::freqParse(ch.rxFrequency());
        // An empty transmit frequency exports as simplex.
        const std::int32_t tx = ch.txFrequency().empty() ? rx : codec::freqParse(ch.txFrequency());
        f[kFrequency] = mhzText(rx);
        // Split is used when the two frequencies lie on opposite sides of 30000000 in 10 Hz units
        // (300 MHz); otherwise the offset form is used.
        const bool sameBand = (rx < 30000000) == (tx < 30000000);
        // Receive-only wins over any transmit frequency the channel holds, matching the import,
        // which sets tx to rx for "off".
        if (ch.rxOnly()) {
            f[kDuplex] = "off";
            f[kOffset] = mhzText(0);
        } else if (tx == rx) {
            f[kOffset] = mhzText(0);
        } else if (!sameBand) {
            f[kDuplex] = "split";
            f[kOffset] = mhzText(tx);
        } else {
            f[kDuplex] = tx > rx ? "+" : "-";
            // Offset is always the positive difference: rx 14652000 and tx 14712000 give "+" and
            // "0.600000".
            f[kOffset] = mhzText(tx > rx ? tx - rx : rx - tx);
        }

        const std::string txTone = ch.txTone();
        const std::string rxTone = ch.rxTone();
        const auto isDcs = [](const std::string& t) { return !t.empty() && t[0] == 'D'; };
        const auto dcsCode = [](const std::string& t) { return t.substr(1, 3); };
        const auto dcsPolarity = [&](const std::string& t) {
            return isDcs(t) ? (t.back() == 'I' ? 'R' : 'N') : 'N';
        };
        f[kRTone] = f[kCTone] = kDefaultCtcss;
        f[kDtcs] = f[kRxDtcs] = kDefaultDcs;
        f[kCrossMode] = "Tone->Tone";
        if (!txTone.empty() && !isDcs(txTone)) {
            f[kRTone] = txTone;
        }
        if (!rxTone.empty() && !isDcs(rxTone)) {
            f[kCTone] = rxTone;
        }
        if (isDcs(txTone)) {
            f[kDtcs] = dcsCode(txTone);
        }
        if (isDcs(rxTone)) {
            f[kRxDtcs] = dcsCode(rxTone);
        }
        // Both polarity letters are always written, 'N' for a side without DCS, because the import
        // reads one letter per side.
        f[kDtcsPolarity] = std::string{dcsPolarity(txTone), dcsPolarity(rxTone)};
        // Modes are tried from simplest to most general; TSQL needs equal tones and DTCS equal
        // codes, while polarities may still differ through DtcsPolarity. Anything else, including
        // only a receive tone, becomes Cross.
        if (txTone.empty() && rxTone.empty()) {
        } else if (!isDcs(txTone) && rxTone.empty()) {
            f[kTone] = "Tone";
        } else if (!isDcs(txTone) && !isDcs(rxTone) && txTone == rxTone) {
            f[kTone] = "TSQL";
        } else if (isDcs(txTone) && isDcs(rxTone) && dcsCode(txTone) == dcsCode(rxTone)) {
            f[kTone] = "DTCS";
        } else {
            // An empty side stays empty, so a receive-only CTCSS tone exports as "->Tone", which
            // the import reads back from cToneFreq.
            const auto side = [&](const std::string& t) -> std::string {
                return t.empty() ? "" : (isDcs(t) ? "DTCS" : "Tone");
            };
            f[kTone] = "Cross";
            f[kCrossMode] = side(txTone) + "->" + side(rxTone);
        }
        // Any bandwidth other than 0 exports as FM, the value the import stores for FM.
        f[kMode] = ch.bandwidth() == 0 ? "NFM" : "FM";
        f[kTStep] = "5.00";
        // Channels not in any scan list are written with "S" so an import does not add them to its
        // scan list.
        f[kSkip] = scanned[i + 1] ? "" : "S";
        char power[16];
        // Levels above 2 use the high power; the text such as "5.0W" reads back through powerLevel
        // to the same level.
        std::snprintf(power, sizeof power, "%.1fW", kPowerWatts[std::min(ch.powerLevel(), 2u)]);
        f[kPower] = power;
        out << csv::record(f) << "\r\n";
        ++written;
    }
    return written;
}

std::optional<SheetError> exportChirpFile(CodeplugImage& image, const std::filesystem::path& path,
                                          std::size_t* written) {
    // The whole CSV is built in memory first, so writeTextFile gets the complete text in one call.
    std::ostringstream text;
    const std::size_t n = writeChirpChannels(image, text);
    if (auto error = sheetio::writeTextFile(path, text.str())) {
        return error;
    }
    // `written` is set only on success and may be null.
    if (written != nullptr) {
        *written = n;
    }
    return std::nullopt;
}

}  // namespace dmrcps

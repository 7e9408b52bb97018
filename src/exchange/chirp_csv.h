#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "exchange/contact_sheet.h"
#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "resources/lang_reader.h"

// Analog channels in the common channel exchange layout: a CSV file with the
// column titles Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq,
// cToneFreq, DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep,
// Skip, Power, Comment (columns are found by their titles; more may follow).
// Frequencies are MHz, offsets MHz; Duplex "+", "-", "split" (Offset is then
// the transmit frequency), "off" (receive only) or empty.
namespace dmrcps {

// The nominal output of the three power levels, in watts: Low, Middle, High.
// A power given in watts takes the nearest level.
inline constexpr double kPowerWatts[3] = {1.0, 3.0, 5.0};

// The column titles an export writes, in order.
const std::vector<std::string>& chirpColumns();

// Something about one line of an import file: why it was not taken, or what
// was stored otherwise than it said. `detail` is the value concerned.
struct LineNote {
    std::size_t line = 0;  // 1-based line of the file
    std::string reasonKey;
    std::string detail;
};

// Import results list at most this many skipped lines; the count says how
// many there were.
inline constexpr std::size_t kListedNotes = 1000;

struct ChannelImportOptions {
    // 1-based number of the first channel the rows replace; 0 appends them
    // after the last channel.
    std::size_t from = 0;
    // The scan list (1-based) that rows not marked "S" in the Skip column
    // join; 0 leaves the scan lists alone.
    unsigned scanList = 1;
};

struct ImportedChannel {
    std::size_t line = 0;
    std::size_t index = 0;        // the channel it became (0-based)
    std::string name;             // as stored, UTF-8
    std::vector<LineNote> notes;  // name cut, name taken, scan list full, ...
};

struct ChannelImport {
    std::optional<SheetError> error;  // then nothing changed
    std::vector<ImportedChannel> taken;
    std::vector<LineNote> skipped;  // the first kListedNotes
    std::size_t skippedCount = 0;
};

// Reads the rows and stores them as analog channels: a row the radio cannot
// hold (a frequency outside `bands`, a mode other than FM or NFM, a tone the
// radio does not offer, a reverse squelch mode) is skipped with its reason.
// Names are cut as the 11-byte name field holds them; a name another channel
// bears already gives way to a default name. Fails without changing anything
// for a file without the channel columns, a `from` beyond the channel after
// the last, a scan list that does not exist, or when no row can be taken.
ChannelImport importChirpChannels(CodeplugImage& image, const codec::BandLimits& bands,
                                  LangReader& lang, std::istream& in,
                                  const ChannelImportOptions& options);
ChannelImport importChirpFile(CodeplugImage& image, const codec::BandLimits& bands,
                              LangReader& lang, const std::filesystem::path& path,
                              const ChannelImportOptions& options);

// Writes every analog channel below the count, with the column titles, as
// UTF-8 with CRLF line ends. Returns the number of channels written.
std::size_t writeChirpChannels(CodeplugImage& image, std::ostream& out);
// The same into a file, replaced only once the new one is complete.
std::optional<SheetError> exportChirpFile(CodeplugImage& image, const std::filesystem::path& path,
                                          std::size_t* written = nullptr);

}  // namespace dmrcps

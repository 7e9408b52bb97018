/*
 * Builds the codeplug images the text form works against: a base image from a new document on a
 * fixed date, the image a text stands for after the document's own rules have run, and the image a
 * read-back should equal after a write.
 */
#include "exchange/text_document.h"

#include <algorithm>
#include <chrono>

#include "document/cdmr_doc.h"
#include "image/regions.h"
#include "link/sector_map.h"

namespace dmrcps {

namespace {

constexpr std::chrono::year_month_day kTextBaseDay{std::chrono::year{2000}, std::chrono::month{1},
                                                   std::chrono::day{1}};

// Copies `size` bytes at offset `at` from one image into the other; both share one layout.
void copyRange(const CodeplugImage& from, CodeplugImage& to, std::size_t at, std::size_t size) {
    const auto source = from.bytes(at, size);
    std::copy(source.begin(), source.end(), to.bytes(at, size).begin());
}

}  // namespace

CodeplugImage textBase(const SettingsFile& settings, LangReader& lang) {
    CDMRDoc doc;
    doc.newDocument(settings, lang, kTextBaseDay);
    return doc.image();
}

// Only a successful import is normalised by the document; on an error the result passes through
// with its message.
TextImport importDocumentText(std::string_view text, CodeplugImage base) {
    TextImport result = importText(text, std::move(base));
    if (result.image) {
        CDMRDoc doc;
        doc.setContent({std::move(*result.image), 0, 0, doc.bandLimits()});
        doc.normalise();
        result.image = doc.image();
    }
    return result;
}

CodeplugImage expectedReadBack(CodeplugImage sent, const CodeplugImage& readBack,
                               bool alignmentWritten) {
    // The copied prefix spans every page before firstSent, so the alignment block comes from the
    // radio only when it was not written.
    const int firstSent = alignmentWritten ? link::kAlignmentBlock : link::kAlignmentBlock + 1;
    copyRange(readBack, sent, 0, static_cast<std::size_t>(firstSent) * kPageSize);
    // A write dates the copy it sends: the date is the radio's, not the file's.
    copyRange(readBack, sent, regions::kSaveDate, regions::kSaveDateSize);
    // Each block moved carries its tag in its last byte, whatever the file held.
    for (const int b : link::transferBlocks()) {
        // Blocks below firstSent were copied whole above, their tag included.
        if (b < firstSent) {
            continue;
        }
        sent.setU8(static_cast<std::size_t>(b) * kPageSize + link::kTagOffset, *link::blockTag(b));
    }
    return sent;
}

}  // namespace dmrcps

/*
 * Times the text export of a full image against the default image and the import of that text back
 * against the default. Both images are built once, on the first call to images(), and shared by
 * the two benchmarks.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "codeplug/field_tables.h"
#include "document/cdmr_doc.h"
#include "document/default_codeplug.h"
#include "exchange/text_form.h"
#include "resources/lang_reader.h"

namespace {

using namespace dmrcps;

// base is the default image and full is derived from it; the exporter and importer take base as
// the reference.
struct Images {
    CodeplugImage base;
    CodeplugImage full;
};

// A new image, and the same with every declared record in use, each
// field given a value, made valid as opening a file makes it.
const Images& images() {
    static const Images kImages = [] {
        LangReader lang;
        lang.open(std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data" / "lang_en.lng");
        const codec::BandLimits limits;
        Images out;
        out.base = buildDefaultImage(
            limits, lang,
            std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                        std::chrono::day{1}});
        // The fill works on a copy so that base keeps the default contents.
        CodeplugImage image = out.base;
        // One counter across all tables and fields; texts wrap through k % 1000, so k = 1000
        // writes "N0".
        unsigned k = 0;
        for (const TableFields* t : fieldTables()) {
            // Every slot index from 0 to capacity - 1 is marked in use.
            std::vector<std::size_t> used(t->capacity);
            for (std::size_t i = 0; i < used.size(); ++i) {
                used[i] = i;
            }
            t->setRecordsInUse(image, used);
            for (const std::size_t i : used) {
                for (const Field& f : t->fields) {
                    const std::size_t base = t->offset(i, f.part);
                    for (std::size_t e = 0; e < f.count; ++e) {
                        const unsigned max = fieldMax(f);
                        if (f.codec == FieldCodec::Text) {
                            setFieldText(image, base, f, "N" + std::to_string(++k % 1000), e);
                        } else if (f.codec == FieldCodec::Frequency) {
                            setFieldText(image, base, f, "438.12500", e);
                        } else if (f.byteLength() <= 4 && f.codec != FieldCodec::Hex &&
                                   f.codec != FieldCodec::Digits && f.codec != FieldCodec::Tone) {
                            // A field whose maximum is 0xFFFFFFFF takes ++k as is; any other takes
                            // ++k % (max + 1), keeping it in 0..max (max 3 and k = 6 give 2).
                            // Fields longer than four bytes or of the hex, digit or tone codecs
                            // keep their default values.
                            setFieldValue(image, base, f,
                                          max == 0xFFFFFFFFu ? ++k : ++k % (max + 1u), e);
                        }
                    }
                }
            }
        }
        CDMRDoc doc;
        // The filled image goes through setContent and normalise before being copied out as full.
        doc.setContent({image, 0, 0, limits});
        doc.normalise();
        out.full = doc.image();
        return out;
    }();
    return kImages;
}

void BM_TextExportFullImage(benchmark::State& state) {
    const Images& im = images();
    for (auto _ : state) {
        benchmark::DoNotOptimize(exportText(im.full, im.base));
    }
}
BENCHMARK(BM_TextExportFullImage)->Unit(benchmark::kMillisecond);

void BM_TextImportFullImage(benchmark::State& state) {
    const Images& im = images();
    // The text is exported once, outside the loop, so only the import is timed.
    const std::string text = exportText(im.full, im.base);
    for (auto _ : state) {
        benchmark::DoNotOptimize(importText(text, im.base));
    }
}
BENCHMARK(BM_TextImportFullImage)->Unit(benchmark::kMillisecond);

}  // namespace

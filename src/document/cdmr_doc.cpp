/*
 * Keeps the one open codeplug document: building a default image, loading and saving data files,
 * and holding the band limits that sit beside the image. Band limits come in from two sides.
 * bandLimitsFromSettings parses a model's hex "value" setting from the settings file, and
 * bandLimitsFromImage reads the image's whole-MHz band fields back after a load. changeModel
 * writes limits taken from the settings into the image. load replaces the image only after a full
 * read succeeds and then normalises it; save stamps the date into a copy and keeps that copy only
 * when the write succeeds.
 */
#include "document/cdmr_doc.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include "document/default_codeplug.h"
#include "document/upkeep.h"
#include "image/regions.h"
#include "resources/settings_file.h"

namespace dmrcps {
namespace {

// The 10 Hz units of a BCD frequency field: its text with the point removed,
// read as far as it is decimal digits. Nothing when the field is erased.
std::optional<std::int32_t> bcdFieldValue(std::span<const std::uint8_t> field) {
    // An erased field comes back as empty text. Otherwise the digits around the point are joined:
    // "145.12500" gives 14512500, which is 145.125 MHz in 10 Hz units.
    const std::string text = codec::freqLoadText(field);
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c == '.') {
            continue;
        }
        // Reading stops at the first character that is neither a digit nor the point, so only the
        // leading digits count.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return static_cast<std::int32_t>(value);
}

// Whole MHz of a band field times 100000: the radio keeps band edges on
// whole megahertz, so the fraction is dropped.
std::optional<std::int32_t> wholeMhzValue(std::span<const std::uint8_t> field) {
    const std::string text = codec::freqLoadText(field);
    // Text that does not start with a digit counts as erased, and the caller keeps its old limit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    std::int32_t mhz = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        mhz = mhz * 10 + (c - '0');
    }
    // The loop stops at the point: "430.50000" gives 430, returned as 43000000.
    return mhz * 100000;
}

// A model's "value" setting: 32 hex digits, of which the first 16 hold the
// low and the high limit as BCD frequencies.
bool limitsFromSetting(const std::string& value, std::int32_t& low, std::int32_t& high) {
    constexpr std::size_t kBytes = 8;
    // Only the first 16 hex characters are used. A shorter value, or a bad digit, fails before low
    // or high is written.
    if (value.size() < 2 * kBytes) {
        return false;
    }
    std::uint8_t bytes[kBytes];
    for (std::size_t i = 0; i < kBytes; ++i) {
        const int hi = codec::hexDigitValue(value[2 * i]);
        const int lo = codec::hexDigitValue(value[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    // Bytes 0..3 hold the low limit and 4..7 the high one, decoded like image BCD fields. Low and
    // high are set only when both parse.
    const auto l = bcdFieldValue(std::span<const std::uint8_t>(bytes, 4));
    const auto h = bcdFieldValue(std::span<const std::uint8_t>(bytes + 4, 4));
    if (!l || !h) {
        return false;
    }
    low = *l;
    high = *h;
    return true;
}

}  // namespace

void CDMRDoc::newDocument(const SettingsFile& settings, LangReader& lang,
                          std::chrono::year_month_day today) {
    // Models and limits go back to 0 and the built-in defaults first, so a missing setting leaves
    // the default rather than the previous document's limit.
    modelU_ = 0;
    modelV_ = 0;
    limits_ = codec::BandLimits{};
    bandLimitsFromSettings(settings);
    image_ = buildDefaultImage(limits_, lang, today);
    path_.clear();
}

bool modelLimits(const SettingsFile& settings, std::string_view section, int index,
                 std::int32_t& low, std::int32_t& high) {
    constexpr std::size_t kValueBuffer = 33;
    if (index < 0) {
        return false;
    }
    // The key is "value" followed by the model index, for example index 3 reads "value3".
    const std::string v = settings.get(section, "value" + std::to_string(index), {}, kValueBuffer);
    return limitsFromSetting(v, low, high);
}

void CDMRDoc::bandLimitsFromSettings(const SettingsFile& settings) {
    // The results are ignored: a failed lookup leaves that band's two limits as they were.
    modelLimits(settings, "modelU", modelU_, limits_.uLow, limits_.uHigh);
    modelLimits(settings, "modelV", modelV_, limits_.vLow, limits_.vHigh);
}

void CDMRDoc::bandLimitsFromImage() {
    // Only fields that parse overwrite a limit, so an erased band field keeps the limit the
    // document already had.
    const auto read = [this](std::size_t offset, std::int32_t& limit) {
        if (const auto v = wholeMhzValue(image_.bytes(offset, codec::kFreqWidth))) {
            limit = *v;
        }
    };
    read(regions::kBandULow, limits_.uLow);
    read(regions::kBandUHigh, limits_.uHigh);
    read(regions::kBandVLow, limits_.vLow);
    read(regions::kBandVHigh, limits_.vHigh);
}

void CDMRDoc::changeModel(int modelU, int modelV, const SettingsFile& settings) {
    modelU_ = modelU;
    modelV_ = modelV;
    bandLimitsFromSettings(settings);
    const auto store = [this](std::size_t offset, std::int32_t f) {
        codec::freqStore(f, image_.bytes(offset, codec::kFreqWidth));
    };
    // The radio-wide lowest and highest fields take V low and U high. The four band fields take
    // each limit as it is.
    store(regions::kRadioLowest, limits_.vLow);
    store(regions::kRadioHighest, limits_.uHigh);
    store(regions::kBandULow, limits_.uLow);
    store(regions::kBandUHigh, limits_.uHigh);
    store(regions::kBandVLow, limits_.vLow);
    store(regions::kBandVHigh, limits_.vHigh);
}

std::string CDMRDoc::bandLimitText(int kind) const {
    switch (kind) {
        case 1:
            return codec::freqToText(limits_.uLow);
        case 2:
            return codec::freqToText(limits_.uHigh);
        case 3:
            return codec::freqToText(limits_.vLow);
        // Any other kind, including 4, gives empty text.
        default:
            return {};
    }
}

void CDMRDoc::normalise() {
    bandLimitsFromImage();
    normaliseTables(image_);
}

FileResult CDMRDoc::load(const std::filesystem::path& path) {
    // The read goes into a fresh image, so a failed or short read leaves the current image, path
    // and flags untouched.
    CodeplugImage loaded;
    FileResult result = readDataFile(path, loaded);
    if (!result) {
        return result;
    }
    image_ = std::move(loaded);
    path_ = path;
    imagePresent_ = true;
    untitled_ = false;
    normalise();
    return result;
}

FileResult CDMRDoc::save(const std::filesystem::path& path, std::chrono::year_month_day today) {
    // The extension is added before writing, so the remembered path is the file actually written:
    // "radio" becomes "radio.data".
    const std::filesystem::path target = withDataExtension(path);
    // The date goes into the image only once the file holds it.
    CodeplugImage stamped = image_;
    stampSaveDate(stamped, today);
    FileResult result = writeDataFile(target, stamped);
    if (result) {
        image_ = std::move(stamped);
        path_ = target;
    }
    return result;
}

std::chrono::year_month_day localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r counts tm_year from 1900 and tm_mon from 0, hence the +1900 and +1 below.
    localtime_r(&now, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// Restores an undo step's image, models and limits; the path and the flags stay as they are.
void CDMRDoc::setContent(DocContent content) {
    image_ = std::move(content.image);
    modelU_ = content.modelU;
    modelV_ = content.modelV;
    limits_ = content.limits;
}

void stampSaveDate(CodeplugImage& image, std::chrono::year_month_day date) {
    char text[16];
    // Each part is zero-padded, so a four-digit year gives ten characters, well within the 16-byte
    // buffer.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    // The field is zeroed first so that no old bytes remain after the stored text.
    image.fill(regions::kSaveDate, regions::kSaveDateSize, 0);
    codec::textStore(text, image.bytes(regions::kSaveDate, regions::kSaveDateSize));
}

}  // namespace dmrcps

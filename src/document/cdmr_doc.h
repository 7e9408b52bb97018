#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "document/data_file.h"
#include "image/codecs.h"
#include "image/codeplug_image.h"

namespace dmrcps {

class LangReader;
class SettingsFile;

// What the user's edits can change: the image, and the chosen models with
// their band limits. An undo step takes all of it back at once.
struct DocContent {
    CodeplugImage image;
    int modelU = 0;
    int modelV = 0;
    codec::BandLimits limits;

    friend bool operator==(const DocContent&, const DocContent&) = default;
};

// The one open codeplug: the image and what goes with it but is not stored
// in it (the chosen models and the band limits), its file and its flags.
class CDMRDoc {
public:
    CodeplugImage& image() { return image_; }
    const CodeplugImage& image() const { return image_; }

    int modelIndexU() const { return modelU_; }
    int modelIndexV() const { return modelV_; }
    const codec::BandLimits& bandLimits() const { return limits_; }

    const std::filesystem::path& path() const { return path_; }
    void setPath(std::filesystem::path path) { path_ = std::move(path); }

    // Set once an image came from a file, the radio or downloaded data:
    // saving, writing and the service commands need one.
    bool imagePresent() const { return imagePresent_; }
    void setImagePresent(bool on) { imagePresent_ = on; }
    // Set at start and after a read from the radio: Save then asks for a name.
    bool untitled() const { return untitled_; }
    void setUntitled(bool on) { untitled_ = on; }

    // A new document: both models 0, band limits from the settings file's
    // first models (over the built-in defaults), the default image created
    // `today` with default names from `lang`. Nothing is normalised.
    void newDocument(const SettingsFile& settings, LangReader& lang,
                     std::chrono::year_month_day today);

    // Band limits of models `modelU` and `modelV` from the settings file;
    // a negative index or a missing or malformed value keeps that band.
    void bandLimitsFromSettings(const SettingsFile& settings);
    // Band limits from the band fields at 0x5004/0x5008/0x5024/0x5028, whole
    // MHz only; an erased field keeps that limit.
    void bandLimitsFromImage();
    // The user chose other models: new band limits, written into the six
    // band fields of the image.
    void changeModel(int modelU, int modelV, const SettingsFile& settings);
    // "%03d.%05d" of U low (kind 1), U high (2) or V low (3).
    std::string bandLimitText(int kind) const;

    // The whole-image normalisation run after every whole-image event: band
    // limits from the image, then every table's references and counts.
    void normalise();

    // Opening a data file: on success the image is replaced, the flags set
    // (image present, titled), the path remembered and the image normalised;
    // on failure nothing changes.
    FileResult load(const std::filesystem::path& path);
    // Saving: ".data" appended when missing, `today` stamped at 0x5010 and
    // the image written safely. On success the path is remembered.
    FileResult save(const std::filesystem::path& path, std::chrono::year_month_day today);

    DocContent content() const { return {image_, modelU_, modelV_, limits_}; }
    void setContent(DocContent content);

private:
    CodeplugImage image_;
    int modelU_ = 0;
    int modelV_ = 0;
    codec::BandLimits limits_;
    std::filesystem::path path_;
    bool imagePresent_ = false;
    bool untitled_ = true;
};

// The band limits of model `index` of settings section `section` ("modelU"
// or "modelV"), 10 Hz units. False when the model or its value is missing or
// malformed.
bool modelLimits(const SettingsFile& settings, std::string_view section, int index,
                 std::int32_t& low, std::int32_t& high);

// The local date of today.
std::chrono::year_month_day localToday();

// Writes "%Y-%m-%d" into the 12-byte save-date field at 0x5010.
void stampSaveDate(CodeplugImage& image, std::chrono::year_month_day date);

}  // namespace dmrcps

#include "editors/information_model.h"

#include "document/cdmr_doc.h"
#include "image/codecs.h"
#include "image/regions.h"
#include "resources/settings_file.h"

namespace dmrcps {
namespace {

// Model names are read with a 30-byte buffer.
constexpr std::size_t kModelNameBuffer = 30;
constexpr std::size_t kSerialSize = 16;
constexpr std::size_t kVersionSize = 16;

std::string field(const CodeplugImage& image, std::size_t offset, std::size_t size) {
    return codec::textLoad(image.bytes(offset, size));
}

// "400-520MHz": a band the settings file does not list.
std::string bandName(std::int32_t low, std::int32_t high) {
    constexpr std::int32_t kMhz = 100000;
    return std::to_string(low / kMhz) + "-" + std::to_string(high / kMhz) + "MHz";
}

// The entry of a band list that shows the band the document holds: the first
// model with those limits or, when none has them, an entry for the band
// itself added at the end of the list.
int chosenBand(const SettingsFile& settings, std::string_view section,
               std::vector<std::string>& names, std::int32_t low, std::int32_t high) {
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        std::int32_t l = 0;
        std::int32_t h = 0;
        if (modelLimits(settings, section, i, l, h) && l == low && h == high) {
            return i;
        }
    }
    names.push_back(bandName(low, high));
    return static_cast<int>(names.size()) - 1;
}

}  // namespace

std::vector<std::string> modelNames(const SettingsFile& settings, std::string_view section) {
    std::vector<std::string> names;
    for (int i = 0; i < kModelListLimit; ++i) {
        std::string name = settings.get(section, "fdisp" + std::to_string(i), {}, kModelNameBuffer);
        if (name.empty()) {
            break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

InformationForm InformationModel::load(bool serialPermission) const {
    const CodeplugImage& image = doc_.image();
    InformationForm form;
    form.modelCode = field(image, regions::kModelCode, regions::kModelCodeSize);
    form.serialNumber = field(image, regions::kSerialNumber, kSerialSize);
    form.firmwareVersion = field(image, regions::kFirmwareVersion, kVersionSize);
    form.lastProgrammed = field(image, regions::kSaveDate, regions::kSaveDateSize);
    form.modelsU = modelNames(settings_, "modelU");
    form.modelsV = modelNames(settings_, "modelV");
    const codec::BandLimits& limits = doc_.bandLimits();
    form.modelU = chosenBand(settings_, "modelU", form.modelsU, limits.uLow, limits.uHigh);
    form.modelV = chosenBand(settings_, "modelV", form.modelsV, limits.vLow, limits.vHigh);
    form.serialEditable = serialPermission;
    return form;
}

void InformationModel::setSerialNumber(std::string_view radioText) {
    CodeplugImage& image = doc_.image();
    image.fill(regions::kSerialNumber, kSerialSize, 0);
    codec::textStore(radioText, image.bytes(regions::kSerialNumber, kSerialSize));
}

bool InformationModel::isModelChange(int u, int v) const {
    const InformationForm shown = load(false);
    return u != shown.modelU || v != shown.modelV;
}

void InformationModel::changeModel(int u, int v) {
    // The document's own band, listed after the models, has no settings
    // value: that side keeps its limits.
    doc_.changeModel(u, v, settings_);
}

}  // namespace dmrcps

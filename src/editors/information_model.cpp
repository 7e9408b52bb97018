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
    form.modelU = doc_.modelIndexU();
    form.modelV = doc_.modelIndexV();
    form.serialEditable = serialPermission;
    return form;
}

void InformationModel::setSerialNumber(std::string_view radioText) {
    CodeplugImage& image = doc_.image();
    image.fill(regions::kSerialNumber, kSerialSize, 0);
    codec::textStore(radioText, image.bytes(regions::kSerialNumber, kSerialSize));
}

bool InformationModel::isModelChange(int u, int v) const {
    return u != doc_.modelIndexU() || v != doc_.modelIndexV();
}

void InformationModel::changeModel(int u, int v) {
    doc_.changeModel(u, v, settings_);
}

}  // namespace dmrcps

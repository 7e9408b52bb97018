#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the radio information view shows and changes: the identity fields of
// the codeplug and the choice of the frequency-band models.
namespace dmrcps {

class CDMRDoc;
class SettingsFile;

inline constexpr int kModelListLimit = 16;

// The model names of a settings section ("modelU" or "modelV"): the values
// of fdisp0, fdisp1, ... up to the first missing key, at most 16.
std::vector<std::string> modelNames(const SettingsFile& settings, std::string_view section);

struct InformationForm {
    // Texts in the radio's character set, as the image holds them.
    std::string modelCode;
    std::string serialNumber;
    std::string firmwareVersion;
    std::string lastProgrammed;
    // Model names as the settings file holds them, and the entries that show
    // the bands the document holds: the model with those limits, or an entry
    // for that band ("400-520MHz") added after the models when none has them.
    std::vector<std::string> modelsU;
    std::vector<std::string> modelsV;
    int modelU = 0;
    int modelV = 0;
    // The serial number is written only with the factory's permission.
    bool serialEditable = false;
};

class InformationModel {
public:
    InformationModel(CDMRDoc& doc, const SettingsFile& settings) : doc_(doc), settings_(settings) {}

    InformationForm load(bool serialPermission) const;

    // Stores the serial number (radio character set) into its 16-byte
    // field, zero-padded.
    void setSerialNumber(std::string_view radioText);

    // Whether choosing entries u and v changes anything (and so needs the
    // user's confirmation).
    bool isModelChange(int u, int v) const;
    // The confirmed choice: new band limits from the settings file, written
    // into the six band fields of the image. Nothing else changes.
    void changeModel(int u, int v);

private:
    CDMRDoc& doc_;
    const SettingsFile& settings_;
};

}  // namespace dmrcps

#pragma once

#include "image/fields.h"
#include "image/regions.h"

// The radio information block at 0x1000: what the radio reports about
// itself. The capability bits and markers in it are kept as they are.
namespace dmrcps {

namespace radio_information_fields {
inline constexpr std::size_t kBase = 0x1000;
inline constexpr std::size_t kSize = 0x100;

constexpr std::uint16_t relative(std::size_t offset) {
    return static_cast<std::uint16_t>(offset - kBase);
}

inline constexpr Field kModelCode =
    text("model_code", relative(regions::kModelCode), regions::kModelCodeSize);
inline constexpr Field kSerialNumber = text("serial_number", relative(regions::kSerialNumber), 16);
inline constexpr Field kFirmwareVersion =
    text("firmware_version", relative(regions::kFirmwareVersion), 16);
inline constexpr Field kInfoText =
    text("info_text", relative(regions::kInfoText), regions::kInfoTextSize);
inline constexpr Field kLowestFrequency =
    frequency("lowest_frequency", relative(regions::kRadioLowest));
inline constexpr Field kHighestFrequency =
    frequency("highest_frequency", relative(regions::kRadioHighest));
inline constexpr Field kProductionText =
    text("production_text", relative(regions::kProductionText), regions::kProductionTextSize);
}  // namespace radio_information_fields

const TableFields& radioInformationTableFields();

}  // namespace dmrcps

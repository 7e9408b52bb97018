/*
 * Describes the single radio information block to table-driven code. The offset lambda ignores the
 * index and returns rf::kBase, with the fields below and one part of rf::kSize bytes.
 */
#include "codeplug/radio_information.h"

namespace dmrcps {
namespace {

namespace rf = radio_information_fields;

constexpr Field kRadioInformationFields[] = {
    rf::kModelCode,       rf::kSerialNumber,     rf::kFirmwareVersion, rf::kInfoText,
    rf::kLowestFrequency, rf::kHighestFrequency, rf::kProductionText,
};

}  // namespace

const TableFields& radioInformationTableFields() {
    static const TableFields table{
        .name = "radio",
        .recordWord = "radio information",
        .offset = [](std::size_t, std::uint8_t) { return rf::kBase; },
        .fields = kRadioInformationFields,
        .partSizes = {rf::kSize},
    };
    return table;
}

}  // namespace dmrcps

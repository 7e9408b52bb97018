#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dmrcps {

inline constexpr std::size_t kCtcssToneCount = 50;
inline constexpr std::size_t kDcsCodeCount = 104;
// Entry 0 (no tone), the CTCSS tones, the DCS codes normal, then inverted.
inline constexpr std::size_t kToneListSize = 1 + kCtcssToneCount + 2 * kDcsCodeCount;

// "67.0" ... "254.1"
const std::array<std::string_view, kCtcssToneCount>& ctcssTones();
// "023" ... "754"
const std::array<std::string_view, kDcsCodeCount>& dcsCodes();

// The 259 entries the editors offer: noneText, "67.0", ..., "D023N", ...,
// "D754N", "D023I", ..., "D754I".
std::vector<std::string> toneList(std::string_view noneText);

}  // namespace dmrcps

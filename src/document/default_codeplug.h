#pragma once

#include <chrono>

#include "image/codecs.h"
#include "image/codeplug_image.h"

namespace dmrcps {

class LangReader;

// The image of a new document: every table holds one usable first entry,
// every record the radio reads has sensible values, and the frequency
// fields follow `limits`. `today` is the creation date stamped at 0x5010;
// `lang` gives the default names.
CodeplugImage buildDefaultImage(const codec::BandLimits& limits, LangReader& lang,
                                std::chrono::year_month_day today);

// The radio-wide parts of a new image: feature flags, radio information and
// the alignment page.
void buildRadioInfoDefaults(CodeplugImage& image, const codec::BandLimits& limits);
void buildAlignmentDefaults(CodeplugImage& image, const codec::BandLimits& limits);

}  // namespace dmrcps

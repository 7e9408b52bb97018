#pragma once

#include "image/codeplug_image.h"

namespace dmrcps::bench {

// Every table full: 1024 channels, 250 zones of 64 + 64 members, 800
// contacts, 32 scan lists, 32 RX group lists of 32 members.
CodeplugImage fullImage();

}  // namespace dmrcps::bench

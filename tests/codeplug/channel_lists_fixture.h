#pragma once

// Shared fixture of the channel, zone, scan list and emergency system tests:
// a small language file with the default-name texts and a zero image.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/codeplug_image.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps::test {

class ChannelListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "t.lng",
                  "[String]\n"
                  "IDS_DCH_ALIAS=CH\n"
                  "IDS_Zone=Zone\n"
                  "IDS_SCANLIST=Scan\n"
                  "IDS_DMREMERGENCY=Emg\n"
                  "IDS_EMERGENCY=Emergency\n");
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
    }

    std::vector<std::uint8_t> bytesAt(std::size_t offset, std::size_t n) const {
        const auto span = image_.bytes(offset, n);
        return {span.begin(), span.end()};
    }

    TempDir dir_;
    LangReader lang_;
    CodeplugImage image_;
};

}  // namespace dmrcps::test

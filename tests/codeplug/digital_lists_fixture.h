#pragma once

// Shared fixture of the contact, RX group list, key and quick text tests: a
// small language file with the default-name texts.
#include <gtest/gtest.h>

#include "image/codeplug_image.h"
#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps::test {

class DigitalListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "t.lng",
                  "[String]\n"
                  "IDS_DMRCONTACT=Contact\n"
                  "IDS_RXGROUP=RxGroup\n"
                  "IDS_ENCRYPTKEY=Key\n"
                  "IDS_MESSAGE=Message\n");
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
    }

    TempDir dir_;
    LangReader lang_;
    CodeplugImage image_;
};

}  // namespace dmrcps::test

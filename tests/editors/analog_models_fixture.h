/*
 * Gives the signalling editor model tests a normalised new document. The document is built with a
 * language file whose sections hold the option lists and string keys those forms read. SetUp
 * writes and opens that file before building the document, so newDocument can take its texts from
 * it. image() and bytesAt() read the document's own image, so a change made through an editor
 * model shows in them at once.
 */
#pragma once

// Shared fixture of the signalling editor model tests: a new document and a
// small language file with the texts and option lists those forms read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/cdmr_doc.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {

class AnalogModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "t.lng",
                  "[Phone_List]\n0=No.\n1=Name\n2=Number\n"
                  "[2TList_List]\n0=No.\n1=Name\n2=Format\n3=System\n4=First\n5=Second\n"
                  "[2TSystemDecodeFormat]\n0=None\n1=A-B\n2=A-C\n3=A-D\n4=B-A\n5=B-C\n6=B-D\n"
                  "7=C-A\n8=C-B\n9=C-D\n10=D-A\n11=D-B\n12=D-C\n13=A Long\n14=B Long\n"
                  "[2TSystemCallType]\n0=None\n1=Individual\n2=Group\n3=Alert\n"
                  "[2TListEncodeFormat]\n0=Two tones\n1=Long tone\n"
                  "[PTTKeyupMode]\n0=Off\n1=Auto\n2=Manual\n"
                  "[PTTKeyupEncodeType]\n0=Telegram\n1=Contact\n"
                  "[5TKeyboardInputDataType]\n0=Address\n1=Status\n"
                  "[String]\n"
                  "IDS_NONE=None\n"
                  "IDS_NAME_EXIST=The name exists already\n"
                  "IDS_PHONE_SYSTEM=Phone System\n"
                  "IDS_PHONE_LIST=Phone\n"
                  "IDS_2TSYSTEM=2Tone System\n"
                  "IDS_2TLIST=2Tone\n"
                  "IDS_PERSONALITY=Personality\n"
                  "ISDC_Telegram=Telegram\n"
                  "IDS_5ToneCodeSystem=Code System\n");
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        // The settings path names a file the fixture never writes.
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        // normalise runs once here so every test starts from a consistent image.
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }

    // Copies the bytes, so the result is unaffected by later writes to the image.
    std::vector<std::uint8_t> bytesAt(std::size_t offset, std::size_t n) {
        const auto span = image().bytes(offset, n);
        return {span.begin(), span.end()};
    }

    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

}  // namespace dmrcps::test

/*
 * Sets up each settings form test with a language file written to a temporary directory, and a
 * document created from it and then normalised. It also gives helpers that read and write raw
 * bytes of that document's codeplug image. The models under test are built from the same document
 * and language reader, so a byte set here is what their next load sees. makeChannels fills the
 * channel table for tests whose lists depend on channel type.
 */
#pragma once

// Shared fixture of the settings form model tests: a new document and a
// small language file with the lists and texts the forms read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "document/cdmr_doc.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {

// Turns a field enum into the int index used to pick a row of a loaded form and to name a field in
// the model calls.
template <typename E>
constexpr int id(E field) {
    return static_cast<int>(field);
}

class SettingsModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each section lists one choice list by option index, and the [String] section gives keyed
        // texts such as 'Infinite', 'Never' and 'Selected' that the forms show.
        writeFile(dir_ / "t.lng",
                  "[TailReversal]\n0=Off\n1=120\n2=180\n3=240\n"
                  "[VoiceBeepTone]\n0=Voice\n1=Beep\n"
                  "[BatterySaveMode]\n0=Off\n1=1:1\n2=1:2\n3=1:4\n"
                  "[Backlight]\n0=Off\n1=On\n2=Timed\n"
                  "[BootScreen]\n0=Picture\n1=Text\n"
                  "[AprsIDType]\n0=ID\n1=Call sign\n"
                  "[String]\nIDS_NONE=None\nIDS_Infinite=Infinite\nIDS_Infinite2=Never\n"
                  "IDS_SelectedChannel=Selected\nIDS_OFF=Off\nIDS_DCH_ALIAS=CH\nIDS_Zone=Zone\n"
                  "IDS_GPS=GPS\nISDC_Telegram=Telegram\nIDS_DMRCONTACT=Contact\n"
                  "[CallMode]\n0=None\n1=Contact\n2=2-Tone\n3=Telegram\n"
                  "[CallType]\n0=T0\n1=T1\n2=T2\n3=T3\n4=T4\n5=T5\n6=T6\n7=T7\n8=T8\n"
                  "[KEYFUNC]\n0=None\n5=Monitor\n12=Emergency\n"
                  "[GPSTimeZone]\n0=Z0\n1=Z1\n2=Z2\n");
        // A fatal failure here skips the test body, so no test runs against a document built
        // without its texts.
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }
    std::uint8_t byte(std::size_t offset) { return image().bytes(offset, 1)[0]; }
    void setByte(std::size_t offset, std::uint8_t value) { image().bytes(offset, 1)[0] = value; }
    // Offsets are absolute positions in the codeplug image; bytesAt copies n bytes out so they
    // compare directly with a vector.
    std::vector<std::uint8_t> bytesAt(std::size_t offset, std::size_t n) {
        const auto span = image().bytes(offset, n);
        return {span.begin(), span.end()};
    }

    // Channels 1..n at U low; the types alternate digital (odd numbers) and
    // analog (even numbers).
    void makeChannels(std::size_t n) {
        // The table counts a single channel while records 0..n-1 are reset to U low, and only then
        // is its count set to n before names and types are written.
        const ChannelTable table(image());
        table.setCount(1);
        for (std::size_t i = 0; i < n; ++i) {
            resetChannelAtULow(image(), i, doc_.bandLimits(), lang_);
        }
        table.setCount(n);
        for (std::size_t i = 0; i < n; ++i) {
            table.at(i).setName("C" + std::to_string(i + 1), lang_);
            // Index 0 (channel 1) gets kChannelDigital, so channels 1, 3, 5… are digital and the
            // even-numbered ones get type 0.
            table.at(i).setChannelType(i % 2 == 0 ? kChannelDigital : 0);
        }
    }

    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

}  // namespace dmrcps::test

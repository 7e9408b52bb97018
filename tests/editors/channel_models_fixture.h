#pragma once

// Shared fixture of the channel editor and channel list model tests: a new
// document (bands V 136-174 MHz, U 400-520 MHz) and a small language file
// with the texts and option lists the channel forms read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "document/cdmr_doc.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {

class ChannelModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "t.lng",
                  "[Channel Type]\n0=Analog\n1=Digital\n"
                  "[TXPOWER]\n0=Low\n1=High\n"
                  "[DCh_PowerLevel]\n0=Low\n1=Middle\n2=High\n"
                  "[WN]\n0=Narrow\n1=Wide\n"
                  "[Squelch]\n0=Normal\n1=Tight\n"
                  "[DCh_Admit]\n0=Always\n1=Channel free\n2=Colour code\n"
                  "[Ch_Admit]\n0=Always\n1=Channel free\n"
                  "[PrivateCallConfirmed]\n0=Off\n1=On\n"
                  "[ShortDataSignificanceBit]\n0=Off\n1=On\n"
                  "[DCh_SlotOperation]\n0=Slot 1\n1=Slot 2\n"
                  "[TalkAroundStatus]\n0=Off\n1=On\n"
                  "[StepFreq]\n0=2.5\n1=5\n2=6.25\n3=10\n4=12.5\n5=25\n"
                  "[DCH_GRID_COL]\n0=No.\n1=Alias\n2=RX\n3=TX\n4=RX Group\n5=Power\n6=Type\n7=\n"
                  "[DCH_GRID_COL_Length]\n0=40\n1=90\n2=80\n3=80\n4=90\n5=60\n6=70\n7=30\n"
                  "[String]\n"
                  "IDS_NONE=None\n"
                  "IDS_NAME_EXIST=The name exists already\n"
                  "IDS_DCH_ALIAS=CH\n"
                  "IDS_Zone=Zone\n"
                  "IDS_SCANLIST=Scan\n"
                  "IDS_DMREMERGENCY=Alarm\n"
                  "IDS_EMERGENCY=Emergency\n"
                  "IDS_DMRCONTACT=Contact\n"
                  "IDS_RXGROUP=RxGroup\n"
                  "IDS_ENCRYPTKEY=Key\n"
                  "IDS_GPS=GPS\n"
                  "IDS_PHONE_SYSTEM=Phone System\n");
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        // No settings file: the built-in bands.
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }
    ChannelTable channels() { return ChannelTable(doc_.image()); }
    ChannelRecord channel(std::size_t i) { return channels().at(i); }

    // `n` channels named N1, N2, ..., each at 438.NNN MHz, colour code i % 16.
    void makeChannels(std::size_t n) {
        const ChannelTable table = channels();
        // With a count of 1 the reset's default name looks at one channel
        // only; every channel is named right after.
        table.setCount(1);
        for (std::size_t i = 0; i < n; ++i) {
            resetChannelAtULow(image(), i, doc_.bandLimits(), lang_);
        }
        table.setCount(n);
        for (std::size_t i = 0; i < n; ++i) {
            const ChannelRecord ch = table.at(i);
            ch.setName("N" + std::to_string(i + 1), lang_);
            const std::string f = "438." + std::to_string(10000 + i * 25);
            ch.setRxFrequency(f);
            ch.setTxFrequency(f);
            ch.setColourCode(static_cast<unsigned>(i % 16));
        }
    }

    std::vector<std::uint8_t> bytesAt(std::size_t offset, std::size_t n) {
        const auto span = image().bytes(offset, n);
        return {span.begin(), span.end()};
    }

    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

}  // namespace dmrcps::test

/*
 * Builds a fresh document for each test in a temporary directory. The language file it uses is one
 * the fixture writes there, holding the sections and strings the forms read. SetUp runs in a fixed
 * order: write the file, open it, create the document from it, a settings file path and a fixed
 * date, then normalise. The helpers then shape that document through the codeplug tables: channels
 * named N1 upward, two contacts, a channel's type and contact, and byte snapshots for comparing
 * the image before and after an edit.
 */
#pragma once

// Shared fixture of the key, quick text and emergency editor model tests: a
// new document and a small language file with the texts their forms read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {

class ListEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each section is a [Name] header followed by number=text or key=text lines.
        writeFile(dir_ / "t.lng",
                  "[DMREncrypt_Type]\n0=Basic\n1=Enhanced\n"
                  "[DMREncrypt_List]\n0=No.\n1=ID\n2=Name\n3=Type\n4=Key\n"
                  "[DMRQuickText_List]\n0=No.\n1=Text\n"
                  "[DMREmergencyAlarmType]\n0=Off\n1=Local\n2=Regular\n3=Silent\n"
                  "4=Silent voice\n5=Alarm only\n"
                  "[DMREmergencyEmergencyMode]\n0=Alarm\n1=Alarm and call\n2=Call\n"
                  "[EmergencyAlarmType]\n0=Off\n1=Local\n2=Regular\n3=Silent\n"
                  "[IDType]\n0=None\n1=ANI\n"
                  "[MonitorSquelchMode]\n0=Carrier\n1=Tone\n"
                  "[String]\n"
                  "IDS_NONE=None\n"
                  "IDS_DCH_ALIAS=CH\n"
                  "IDS_ENCRYPTKEY=Key\n"
                  "IDS_MESSAGE=Message\n"
                  "IDS_DMREMERGENCY=Alarm\n"
                  "IDS_EMERGENCY=Emergency\n"
                  "IDS_DMRCONTACT=Contact\n"
                  "IDS_Selected=Selected\n"
                  "IDS_Infinite2=Infinite\n"
                  "IDS_QDC1200SYSTEM=System\n");
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        // A fixed date rather than the clock, so the new document is the same on every run.
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }
    ChannelRecord channel(std::size_t i) { return ChannelTable(image()).at(i); }

    // `n` channels named N1, N2, ...
    void makeChannels(std::size_t n) {
        const ChannelTable table(image());
        // The count is held at 1 while each slot is reset, and is raised to n only afterwards.
        table.setCount(1);
        for (std::size_t i = 0; i < n; ++i) {
            resetChannelAtULow(image(), i, doc_.bandLimits(), lang_);
        }
        table.setCount(n);
        for (std::size_t i = 0; i < n; ++i) {
            table.at(i).setName("N" + std::to_string(i + 1), lang_);
        }
    }

    // Contact slot 0 a group call, slot 1 a private call; a channel of the
    // given type that transmits to contact `contact` (1-based slot).
    void makeContacts() {
        const ContactTable contacts(image());
        // Slot 0 gets call id 100 and slot 1 gets 101; the other slots and the table's count are
        // not touched.
        for (std::size_t k = 0; k < 2; ++k) {
            contacts.setInUse(k, true);
            const ContactRecord c(image(), k);
            c.setName("C" + std::to_string(k + 1), lang_);
            c.setCallId(static_cast<std::uint32_t>(100 + k));
            c.setCallType(k == 0 ? kGroupCallType : kPrivateCallType);
        }
    }
    void setChannel(std::size_t i, unsigned type, unsigned contact, bool rxOnly = false) {
        const ChannelRecord ch = channel(i);
        ch.setChannelType(type);
        ch.setContact(contact);
        ch.setRxOnly(rxOnly);
    }

    // Copies the bytes, so the result keeps its values after later edits to the image.
    std::vector<std::uint8_t> bytesAt(std::size_t offset, std::size_t n) {
        const auto span = image().bytes(offset, n);
        return {span.begin(), span.end()};
    }

    static constexpr std::uint8_t kGroupCallType = 4;
    static constexpr std::uint8_t kPrivateCallType = 3;

    // Declared first so it is destroyed last, after the reader and document that were made from
    // its files.
    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

}  // namespace dmrcps::test

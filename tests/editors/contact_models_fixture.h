/*
 * Gives each contact, RX group list and contact exchange test a new document built from a
 * temporary language file and settings path, plus helpers that rewrite the contact table. SetUp
 * must run first, because it writes and opens the language file that the document and the name
 * setters read. The helpers write through ContactTable views over the document's image, so the
 * tests and the models see the same bytes.
 */
#pragma once

// Shared fixture of the contact, RX group list and contact exchange tests: a
// new document and a small language file with the texts those read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codeplug/contacts.h"
#include "document/cdmr_doc.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {

inline constexpr const char* kContactLanguage =
    "[DMR_CallType]\n0=Private Call\n1=Group Call\n2=All Call\n"
    "[DMRContact_List]\n0=No.\n1=Name\n2=Call Type\n3=Call ID\n"
    "[DMRRXGroupList_List]\n0=No.\n1=Name\n"
    "[Channel Type]\n0=Analog\n1=Digital\n"
    "[String]\n"
    "IDS_NONE=None\n"
    "IDS_ALIAS=Alias\n"
    "IDS_DCH_ALIAS=CH\n"
    "IDS_DMRCONTACT=Contact\n"
    "IDS_RXGROUP=RxGroup\n"
    "IDS_DMREMERGENCY=Alarm\n"
    "IDS_CreateTime=Created\n";

class ContactModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language file is written before it is opened, and a failed open stops the test at
        // the assertion instead of running with an empty language.
        writeFile(dir_ / "t.lng", kContactLanguage);
        ASSERT_TRUE(lang_.open(dir_ / "t.lng"));
        // A fixed date means anything the new document takes from the date is the same on every
        // run.
        doc_.newDocument(SettingsFile(dir_ / "setting.txt"), lang_,
                         std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                     std::chrono::day{5}});
        doc_.normalise();
    }

    CodeplugImage& image() { return doc_.image(); }
    ContactTable contacts() { return ContactTable(doc_.image()); }

    // Exactly the given contacts, in slots 0, 1, 2, ...: (name, type, id).
    struct Spec {
        std::string name;
        std::uint8_t type;
        std::uint32_t id;
    };
    // Clears the in-use flag of every slot up to capacity first, so no contact from the new
    // document survives. The specs then fill slots 0, 1, 2 in order, and recountContacts brings
    // the stored count in line with the flags. For two specs, slots 0 and 1 are in use and every
    // other slot is free.
    void makeContacts(std::initializer_list<Spec> specs) {
        const ContactTable table = contacts();
        for (std::size_t k = 0; k < table.capacity(); ++k) {
            table.setInUse(k, false);
        }
        std::size_t k = 0;
        for (const Spec& s : specs) {
            placeContact(k++, s);
        }
        recountContacts(image());
    }
    // Marks slot k in use before writing its name, call type and call ID. It does not recount, so
    // a direct caller must call recountContacts itself.
    void placeContact(std::size_t k, const Spec& s) {
        const ContactTable table = contacts();
        table.setInUse(k, true);
        table.at(k).setName(s.name, lang_);
        table.at(k).setCallType(s.type);
        table.at(k).setCallId(s.id);
    }

    TempDir dir_;
    LangReader lang_;
    CDMRDoc doc_;
};

}  // namespace dmrcps::test

/*
 * Checks the alignment service. AlignmentModel turns texts and list positions into bytes of a
 * CodeplugImage at fixed offsets; runAlignmentRead and runAlignmentWrite move one alignment page
 * between a VirtualRadio and the program over a SimTransport, finding its sector by tag; the
 * test-item helpers check limits and exchange single values with the radio; and FactoryForm holds
 * permission changes behind an unlock code. Each transfer reports through a ServiceBlock's status
 * and failed step.
 */
#include "service/alignment.h"

#include <gtest/gtest.h>

#include "link/fake_transport.h"
#include "link/sector_map.h"
#include "link/sim_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"
#include "service/factory.h"

namespace dmrcps::service {
namespace {

using namespace link;
using test::Bytes;

TEST(AlignmentFields, BandEdgeText) {
    CodeplugImage image;
    AlignmentModel model(image);
    const AlignmentText& high = *findAlignmentText(3502);
    // The digits of 480.5 are stored two per byte, low byte first: 0x05 at 0x2002, 0x48 at 0x2003.
    EXPECT_EQ(model.setText(high, "480.5"), TextStore::Stored);
    EXPECT_EQ(image.u8(0x2002), 0x05);
    EXPECT_EQ(image.u8(0x2003), 0x48);
    EXPECT_EQ(model.text(high), "480.5");
    // Values the field will not keep, too high, too low or not a number, are replaced rather than
    // refused; after "700" and after "abc" it reads "100.0".
    EXPECT_EQ(model.setText(high, "700"), TextStore::Replaced);
    EXPECT_EQ(model.text(high), "100.0");
    EXPECT_EQ(model.setText(high, "99.9"), TextStore::Replaced);
    EXPECT_EQ(model.setText(high, "abc"), TextStore::Replaced);
    EXPECT_EQ(model.text(high), "100.0");
}

TEST(AlignmentFields, CrystalText) {
    CodeplugImage image;
    AlignmentModel model(image);
    const AlignmentText& crystal = *findAlignmentText(3504);
    // 12.8 fills the four bytes from 0x2004, low byte first, and reads back with two decimals as
    // "12.80".
    EXPECT_EQ(model.setText(crystal, "12.8"), TextStore::Stored);
    EXPECT_EQ(image.u8(0x2004), 0x00);
    EXPECT_EQ(image.u8(0x2005), 0x00);
    EXPECT_EQ(image.u8(0x2006), 0x28);
    EXPECT_EQ(image.u8(0x2007), 0x01);
    EXPECT_EQ(model.text(crystal), "12.80");
    // "5" is replaced with 10.00, while a text that is not a number is refused and the old value
    // stays.
    EXPECT_EQ(model.setText(crystal, "5"), TextStore::Replaced);
    EXPECT_EQ(model.text(crystal), "10.00");
    EXPECT_EQ(model.setText(crystal, "x1"), TextStore::Refused);
    EXPECT_EQ(model.text(crystal), "10.00");
    // An empty text is accepted and marks the field unset with 0xFF in its top byte, which reads
    // back as empty.
    EXPECT_EQ(model.setText(crystal, ""), TextStore::Stored);
    EXPECT_EQ(image.u8(0x2007), 0xFF);
    EXPECT_EQ(model.text(crystal), "");
}

TEST(AlignmentFields, FrequencyAndStabilityTexts) {
    CodeplugImage image;
    AlignmentModel model(image);
    const AlignmentText& test = *findAlignmentText(3548);
    EXPECT_EQ(model.setText(test, "435.12500"), TextStore::Stored);
    EXPECT_EQ(model.text(test), "435.12500");
    EXPECT_EQ(model.setText(test, "43a"), TextStore::Refused);
    EXPECT_EQ(model.text(test), "435.12500");
    const AlignmentText& stability = *findAlignmentText(3514);
    EXPECT_EQ(model.setText(stability, "513"), TextStore::Stored);
    EXPECT_EQ(image.u16le(0x200E), 513);
    // 65536 does not fit the 16-bit field at 0x200E, so it is refused and 513 stays.
    EXPECT_EQ(model.setText(stability, "65536"), TextStore::Refused);
    EXPECT_EQ(model.text(stability), "513");
}

TEST(AlignmentFields, Lists) {
    CodeplugImage image;
    AlignmentModel model(image);
    struct Case {
        int control;
        std::size_t offset;
        std::size_t entries;
        const char* first;
    };
    // Each row: control id, image offset of its value, number of entries its list kind offers, and
    // the label of the first entry.
    const Case cases[] = {{3512, 0x200C, 32, "1"},    {3530, 0x201E, 256, "0"},
                          {3539, 0x2027, 1024, "0"},  {3545, 0x204E, 10, "0"},
                          {3673, 0x2049, 256, "0"},   {3603, 0x2203, 32, "0"},
                          {3605, 0x2205, 4, "12.8M"}, {3615, 0x2215, 128, "0"},
                          {3626, 0x2286, 256, "0"},   {3632, 0x22A2, 256, "0"}};
    for (const Case& c : cases) {
        const AlignmentList* list = findAlignmentList(c.control);
        ASSERT_NE(list, nullptr) << c.control;
        EXPECT_EQ(list->offset, c.offset) << c.control;
        const auto entries = listEntries(list->kind);
        EXPECT_EQ(entries.size(), c.entries) << c.control;
        EXPECT_EQ(entries.front(), c.first) << c.control;
    }
    const AlignmentList& ratio = *findAlignmentList(3512);
    // The ratio list's first entry is "1", so position 0 is stored as 1.
    model.setListPosition(ratio, 0);
    EXPECT_EQ(image.u8(0x200C), 1);
    const AlignmentList& crystal = *findAlignmentList(3605);
    // Position 2 of the crystal list is stored as 10 and read back as 2; a byte that matches no
    // entry, such as 0xFF, gives -1.
    model.setListPosition(crystal, 2);
    EXPECT_EQ(image.u8(0x2205), 10);
    EXPECT_EQ(model.listPosition(crystal), 2);
    image.setU8(0x2205, 0xFF);
    EXPECT_EQ(model.listPosition(crystal), -1);
    const AlignmentList& word = *findAlignmentList(3539);
    // A 1024-entry list does not fit one byte, so position 1000 goes into a little-endian 16-bit
    // word at 0x2027.
    model.setListPosition(word, 1000);
    EXPECT_EQ(image.u16le(0x2027), 1000);
    // Both microphone gains are packed into the byte at 0x5040; starting from 0xFF, internal gain
    // 3 and external gain 1 must leave 0xD3.
    image.setU8(0x5040, 0xFF);
    model.setInternalMicGain(3);
    model.setExternalMicGain(1);
    EXPECT_EQ(image.u8(0x5040), 0xD3);
}

// A radio whose alignment sector is F + 5.
struct AlignRadio {
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    ServiceBlock block;
    unsigned first() const { return radio->firstSector(); }
};

// Byte i holds i*5+1 cut to eight bits (byte 51 wraps to 0), so neighbouring bytes differ and a
// page taken from a shifted position would not match.
AlignmentPage pagePattern() {
    AlignmentPage page{};
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    return page;
}

TEST(AlignmentTransfer, ReadFindsTheTagTwoSector) {
    AlignRadio r;
    const unsigned sector = r.first() + 5;
    // Sector F+1 carries another tag, 22, which the read must pass over.
    r.radio->setSectorTag(r.first() + 1, 22);
    r.radio->setSectorTag(sector, kAlignmentTag);
    const AlignmentPage page = pagePattern();
    // Sectors are 0x1000 bytes apart, so the page is placed at the start of sector F+5.
    r.radio->poke(sector * 0x1000, page);
    SimTransport link(r.radio);
    AlignmentRead out;
    runAlignmentRead(link, out, r.block);
    ASSERT_EQ(r.block.status(), status::kReadDone);
    EXPECT_EQ(out.page, page);
    EXPECT_FALSE(out.version.empty());
}

TEST(AlignmentTransfer, WithoutTagTwoReadFailsAndWriteTakesTheFirstFreeSector) {
    AlignRadio r;
    for (unsigned s = r.first(); s <= r.radio->lastSector(); ++s) {
        // F+3 gets tag 0, every other sector 0x30 plus its number modulo 8, and F is then given
        // 0xFF.
        r.radio->setSectorTag(s, static_cast<std::uint8_t>(s == r.first() + 3 ? 0 : 0x30 + s % 8));
    }
    r.radio->setSectorTag(r.first(), 0xFF);
    {
        SimTransport link(r.radio);
        AlignmentRead out;
        runAlignmentRead(link, out, r.block);
        EXPECT_EQ(r.block.status(), status::kReadError);
        EXPECT_EQ(r.block.failedStep(), Step::NoSector);
        EXPECT_EQ(out.page, AlignmentPage{});
    }
    // The first sector recorded as free: tags met again in higher sectors
    // count as free too, so it is the lowest of them.
    unsigned expected = r.first() + 3;
    // F+1 or F+2 would be free, and lower than F+3, if its tag repeated one below it; with the
    // tags set above they all differ, so the expected sector stays F+3.
    for (unsigned s = r.first() + 1; s < r.first() + 3; ++s) {
        for (unsigned k = r.first(); k < s; ++k) {
            if (r.radio->sectorTag(k) == r.radio->sectorTag(s)) {
                expected = std::min(expected, s);
            }
        }
    }
    ServiceBlock block;
    SimTransport link(r.radio);
    std::string version;
    const AlignmentPage page = pagePattern();
    runAlignmentWrite(link, page, version, block);
    ASSERT_EQ(block.status(), status::kWriteDone);
    // The write tags the chosen sector and puts the page at its start.
    EXPECT_EQ(r.radio->sectorTag(expected), kAlignmentTag);
    EXPECT_EQ(r.radio->peek(expected * 0x1000, kAlignmentSize),
              std::vector<std::uint8_t>(page.begin(), page.end()));
}

TEST(AlignmentTransfer, NoFreeSectorIsReported) {
    AlignRadio r;
    // The area shrinks to three sectors with tags 0x4A, 0x4B and 0x4C: none is 0 and none repeats,
    // so no sector counts as free.
    r.radio->setArea(0x40, 0x42);
    for (unsigned s = 0x40; s <= 0x42; ++s) {
        r.radio->setSectorTag(s, static_cast<std::uint8_t>(10 + s));
    }
    SimTransport link(r.radio);
    std::string version;
    runAlignmentWrite(link, pagePattern(), version, r.block);
    EXPECT_EQ(r.block.status(), status::kWriteError);
    EXPECT_EQ(r.block.failedStep(), Step::NoFreeSector);
}

TEST(TestItems, LimitsAndTheReadOnlyItem) {
    // Item 2 stops at 255 and item 1 at 65535 going up, item 3 stops at 0 going down, and item 42
    // never steps.
    EXPECT_EQ(steppedTestItem(2, 255, +1), std::nullopt);
    EXPECT_EQ(steppedTestItem(1, 255, +1), 256u);
    EXPECT_EQ(steppedTestItem(1, 65535, +1), std::nullopt);
    EXPECT_EQ(steppedTestItem(3, 0, -1), std::nullopt);
    EXPECT_EQ(steppedTestItem(3, 7, -1), 6u);
    EXPECT_EQ(steppedTestItem(42, 7, +1), std::nullopt);
    // Item 42 may be read but not set or stored, and 256 is refused for item 2 but taken for item
    // 1.
    EXPECT_TRUE(testItemRefusal({TestItemAction::Get, 42, 0}).empty());
    EXPECT_FALSE(testItemRefusal({TestItemAction::Set, 42, 1}).empty());
    EXPECT_FALSE(testItemRefusal({TestItemAction::Store, 42, 1}).empty());
    EXPECT_FALSE(testItemRefusal({TestItemAction::Set, 2, 256}).empty());
    EXPECT_TRUE(testItemRefusal({TestItemAction::Set, 1, 256}).empty());
}

TEST(TestItems, GetSetAndStoreAgainstTheRadio) {
    auto radio = std::make_shared<VirtualRadio>();
    radio->setTestItem(1, 300);
    radio->setTestItem(5, 17);
    const Millis none{0};
    unsigned value = 0;
    {
        ServiceBlock block;
        SimTransport link(radio);
        runTestItem(link, {TestItemAction::Get, 1, 0}, value, block, none);
        EXPECT_EQ(block.status(), status::kReadDone);
        EXPECT_EQ(value, 300u);
    }
    {
        ServiceBlock block;
        test::HookTransport link(std::make_unique<SimTransport>(radio));
        Bytes sent;
        // Keeps a frame that starts with 'W' and is longer than five bytes, the one carrying the
        // new value.
        link.onWrite = [&sent](std::span<const std::uint8_t> f) {
            if (f.size() > 5 && f[0] == 'W') {
                sent.assign(f.begin(), f.end());
            }
        };
        runTestItem(link, {TestItemAction::Set, 1, 256}, value, block, none);
        EXPECT_EQ(block.status(), status::kWriteDone);
        // The value 256 ends the frame low byte first, 0x00 then 0x01.
        EXPECT_EQ(sent, (Bytes{'W', 0, 0, 1, 2, 0x00, 0x01}));
        EXPECT_EQ(radio->testItem(1), 256u);
    }
    {
        ServiceBlock block;
        SimTransport link(radio);
        // Store is checked through the radio's stored value for item 5.
        runTestItem(link, {TestItemAction::Store, 5, 18}, value, block, none);
        EXPECT_EQ(block.status(), status::kWriteDone);
        EXPECT_EQ(radio->storedTestItem(5), 18u);
    }
    {
        ServiceBlock block;
        // With the injected NAK fault the Get fails, and failedStep names TestMode.
        radio->setFault(Fault{1, FaultMode::Nak});
        SimTransport link(radio);
        runTestItem(link, {TestItemAction::Get, 5, 0}, value, block, none);
        EXPECT_EQ(block.failedStep(), Step::TestMode);
    }
}

TEST(Factory, OnlyTheExactCodeUnlocks) {
    // Serial number allowed, MAC address not; while the form is locked, setSerialNumber(false)
    // changes nothing.
    FactoryForm form(FactoryPermissions{true, false});
    form.setSerialNumber(false);
    EXPECT_TRUE(form.permissions().serialNumber);
    // A code one digit off, or one digit short, does not unlock.
    form.setCode("61730483");
    EXPECT_FALSE(form.unlocked());
    form.setCode("6173048");
    EXPECT_FALSE(form.unlocked());
    form.setCode("61730482");
    EXPECT_TRUE(form.unlocked());
    // Once unlocked the form stays unlocked after a different code is entered, and both
    // permissions can then be changed.
    form.setCode("6");
    EXPECT_TRUE(form.unlocked());
    form.setMacAddress(true);
    form.setSerialNumber(false);
    EXPECT_FALSE(form.permissions().serialNumber);
    EXPECT_TRUE(form.permissions().macAddress);
}

}  // namespace
}  // namespace dmrcps::service

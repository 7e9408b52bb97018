/*
 * Tests the fleet feature: finding radios by USB place, reading and checking the fleet list,
 * stamping each radio's own identity into a copy of one codeplug file, matching list rows to
 * connected radios, and running a write or read over several radios at once. Run tests build
 * `FleetJob`s over `SimTransport`s that share a `VirtualRadio` with the test, so after `start()`
 * and `join()` the test can inspect both the run's outcomes and what each radio now holds. Faults,
 * a garbling transport and cancellation show how one radio's failure stays its own and how
 * outcomes and log rows report it.
 */
#include "link/fleet.h"

#include <gtest/gtest.h>

#include "codeplug/general_settings.h"
#include "exchange/sheet_io.h"
#include "link/link_string.h"
#include "link/served_radio.h"
#include "link/sim_transport.h"
#include "link/usb_path.h"
#include "test_support.h"

namespace dmrcps::link {
namespace {

using test::ServedRadio;
using test::setSerial;
using test::taggedPattern;

// Image offsets of the fields a fleet copy may change; the copy test reads them directly to check
// the ID, the IP address and the alias, and uses the network byte to build the expected IP
// address.
constexpr std::size_t kRadioIdField = 0x5030;
constexpr std::size_t kOwnIpField = 0x5430;
constexpr std::size_t kNetworkField = 0x5440;
constexpr std::size_t kAlias1Field = 0x5180;

// Image offset where block `block` starts: block b begins at b times `kSectorSize`, so block 4
// begins at 4 * kSectorSize.
std::size_t at(int block) {
    return static_cast<std::size_t>(block) * kSectorSize;
}

// What a radio must hold after a fleet write: the file with its own ID (and
// IP address) and alias.
CodeplugImage expectedCopy(const CodeplugImage& file, std::uint32_t id,
                           std::optional<std::string> alias) {
    // Takes the file by value so the caller's image stays as it was; a refused identity is
    // reported as a test failure, but the copy is still returned.
    CodeplugImage copy = file;
    EXPECT_TRUE(applyRadioIdentity(copy, id, alias));
    return copy;
}

// Every block a write sends (all but the alignment block), byte for byte.
void expectHolds(const VirtualRadio& radio, const CodeplugImage& want, const std::string& who) {
    // The `ASSERT_TRUE` below stops only this helper, at the first differing block, and reports
    // the radio, the block and the offset of its first wrong byte.
    const CodeplugImage held = radio.toImage();
    for (int b : transferBlocks()) {
        if (b == kAlignmentBlock) {
            continue;
        }
        const auto x = held.bytes(at(b), kSectorSize);
        const auto y = want.bytes(at(b), kSectorSize);
        const auto diff = std::mismatch(x.begin(), x.end(), y.begin());
        ASSERT_TRUE(diff.first == x.end())
            << who << ": block " << b << " offset " << (diff.first - x.begin());
    }
}

// --- Places on USB ---

TEST(UsbPlace, ParsesAndWritesBusAndPorts) {
    // Each text is either refused (`nullopt`) or parsed into a bus and its chain of ports.
    struct Case {
        std::string text;
        std::optional<UsbPath> path;
    };
    // Accepted: a bus and at least one port, each up to 255. Refused: a missing bus or port, bus
    // 0, an empty port between or after dots, 256, a chain of eight ports, a letter and a leading
    // plus sign.
    const std::vector<Case> cases{
        {"3-1", UsbPath{3, {1}}},
        {"1-1.4.2", UsbPath{1, {1, 4, 2}}},
        {"255-255", UsbPath{255, {255}}},
        {"3", std::nullopt},
        {"3-", std::nullopt},
        {"-1", std::nullopt},
        {"0-1", std::nullopt},
        {"3-1.", std::nullopt},
        {"3-1..2", std::nullopt},
        {"3-256", std::nullopt},
        {"3-1.2.3.4.5.6.7.8", std::nullopt},
        {"x-1", std::nullopt},
        {"3-+1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseUsbPath(c.text), c.path) << c.text;
        // A place that parses must print back to exactly the same text, so parsing and formatting
        // agree on every valid case.
        if (c.path) {
            EXPECT_EQ(formatUsbPath(*c.path), c.text);
        }
    }
}

TEST(UsbPlace, PicksTheRadioAskedFor) {
    // Entries 1 and 3 share a vendor and product ID; entry 2 shares only the vendor, so a radio is
    // told by both IDs, not the maker alone.
    const std::vector<UsbDeviceEntry> devices{
        {0x1d6b, 0x0002, {1, {}}},      // a hub
        {0x0483, 0x5780, {3, {2}}},     // radio
        {0x0483, 0x5740, {3, {3}}},     // same maker, other device
        {0x0483, 0x5780, {1, {1, 4}}},  // radio
    };
    EXPECT_EQ(pickRadio(devices, std::nullopt), 1u);  // the first radio listed
    EXPECT_EQ(pickRadio(devices, UsbPath{1, {1, 4}}), 3u);
    EXPECT_EQ(pickRadio(devices, UsbPath{3, {3}}), std::nullopt);  // not a radio
    EXPECT_EQ(pickRadio(devices, UsbPath{2, {1}}), std::nullopt);
    // A list holding only the hub has no radio, so even with no place asked for the answer is
    // empty.
    EXPECT_EQ(pickRadio(std::span<const UsbDeviceEntry>(devices).first(1), std::nullopt),
              std::nullopt);
    // The radios come out in another order than listed: bus 1 before bus 3.
    const std::vector<UsbPath> radios{{1, {1, 4}}, {3, {2}}};
    EXPECT_EQ(radioPaths(devices), radios);
}

TEST(UsbPlace, AUsbLinkNamesItsPlace) {
    std::string error;
    const auto target = parseLink("usb:3-1.4", &error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(target->kind, LinkTarget::Kind::Usb);
    EXPECT_EQ(target->usbPath, (UsbPath{3, {1, 4}}));
    EXPECT_EQ(usbLinkText(*target->usbPath), "usb:3-1.4");
    // A bare `usb` link is valid and names no place; `usb:3` lacks a port, and the error shows the
    // expected form.
    EXPECT_EQ(parseLink("usb", &error)->usbPath, std::nullopt);
    EXPECT_FALSE(parseLink("usb:3", &error));
    EXPECT_NE(error.find("usb:BUS-PORT"), std::string::npos) << error;
}

// --- The fleet list ---

TEST(FleetList, ReadsRowsWithOrWithoutHeading) {
    std::string error;
    // The heading row is skipped, an empty row and a row of empty cells are dropped, cells are
    // trimmed, and a missing or empty alias cell gives no alias.
    const auto entries = parseFleetList({{"Radio", "ID", "Alias"},
                                         {" 1 ", "1001", "Truck 1"},
                                         {},
                                         {"", "", ""},
                                         {"usb:3-1.4", "16776415"},
                                         {"A123", "7", ""}},
                                        &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].radio, "1");
    EXPECT_EQ((*entries)[0].radioId, 1001u);
    EXPECT_EQ((*entries)[0].alias, "Truck 1");
    // Row numbers count every row of the sheet from 1, heading and blank rows included: the third
    // entry stands in row 6.
    EXPECT_EQ((*entries)[0].row, 2u);
    EXPECT_EQ((*entries)[1].radio, "usb:3-1.4");
    EXPECT_EQ((*entries)[1].radioId, kMaxRadioId);
    EXPECT_EQ((*entries)[1].alias, std::nullopt);
    EXPECT_EQ((*entries)[2].alias, std::nullopt);  // an empty cell keeps the file's alias
    EXPECT_EQ((*entries)[2].row, 6u);

    // Without a heading the first row is data.
    const auto bare = parseFleetList({{"12345678", "5"}}, &error);
    ASSERT_TRUE(bare) << error;
    EXPECT_EQ(bare->front().radioId, 5u);
}

TEST(FleetList, RefusesEveryFaultyRowByNumber) {
    struct Case {
        std::vector<std::vector<std::string>> rows;
        std::string message;
    };
    // Radio IDs must lie in 1..16776415 (`kMaxRadioId`, as the list test above shows); a radio
    // name or an ID may appear only once, and the message names both rows.
    const std::vector<Case> cases{
        {{{"a", "0"}}, "row 1: \"0\" is not a radio ID"},
        {{{"a", "16776416"}}, "row 1: \"16776416\" is not a radio ID"},
        {{{"a", "1"}, {"b", "12a"}}, "row 2: \"12a\" is not a radio ID"},
        {{{"a", "1"}, {"b", ""}}, "row 2: \"\" is not a radio ID"},
        {{{"a", "1"}, {"b", "-3"}}, "row 2: \"-3\" is not a radio ID"},
        {{{"", "1"}}, "row 1: no radio named"},
        {{{"a", "1"}, {"a", "2"}}, "row 2: radio a is already named in row 1"},
        {{{"a", "1"}, {"b", "1"}}, "row 2: radio ID 1 is already given in row 1"},
        {{{"a", "1", "12345678901234567"}}, "row 1: the alias"},
        // Nine Chinese characters take 18 bytes in the radio.
        {{{"a", "1", "一二三四五六七八九"}}, "longer than 16 bytes"},
        {{{"radio", "id"}}, "the list names no radio"},
        {{}, "the list names no radio"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseFleetList(c.rows, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Eight Chinese characters fit.
    std::string error;
    // The alias limit is 16 bytes as the radio stores them: these eight characters take exactly
    // 16, while the nine above take 18.
    EXPECT_TRUE(parseFleetList({{"a", "1", "一二三四五六七八"}}, &error)) << error;
    // Each fault comes with its kind and rows; a table has no heading.
    std::vector<FleetListFault> faults;
    using Kind = FleetListFault::Kind;
    // Passing a fault list collects every fault instead of stopping at the first; the last
    // argument `false` makes row 1 count as data. Row 3 repeats radio a of row 1 and ID 4 of row
    // 2, so it yields two faults.
    EXPECT_FALSE(parseFleetList({{"a", "x"}, {"b", "4"}, {"a", "4"}}, &error, &faults, false));
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].kind, Kind::BadId);
    EXPECT_EQ(faults[0].row, 1u);
    EXPECT_EQ(faults[1].kind, Kind::RadioTwice);
    EXPECT_EQ(faults[1].earlierRow, 1u);
    EXPECT_EQ(faults[2].kind, Kind::IdTwice);
    EXPECT_EQ(faults[2].earlierRow, 2u);
}

TEST(FleetList, ReadsACsvFile) {
    dmrcps::test::TempDir dir;
    // CRLF line ends and a quoted alias holding a comma; the last row's alias cell is empty.
    dmrcps::test::writeFile(dir / "fleet.csv",
                            "radio,id,alias\r\n2,1002,\"Truck, north\"\r\n1,1001,\r\n");
    std::string error;
    const auto entries = readFleetList(dir / "fleet.csv", &error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].alias, "Truck, north");
    EXPECT_EQ((*entries)[1].radioId, 1001u);
    // A file that cannot be read fails, and the error names that file.
    EXPECT_FALSE(readFleetList(dir / "none.csv", &error));
    EXPECT_NE(error.find("none.csv"), std::string::npos) << error;
}

// --- Each radio's copy ---

TEST(FleetCopy, ChangesTheIdItsIpAddressAndTheAliasOnly) {
    CodeplugImage file = taggedPattern(1);
    // Setting the network byte to 10 makes it visible as the last byte of the IP address written
    // below.
    file.setU8(kNetworkField, 10);
    CodeplugImage copy = file;
    ASSERT_TRUE(applyRadioIdentity(copy, 1234567, "Car 7"));
    // The ID is stored low byte first; the IP address repeats the ID's three low bytes and ends
    // with the network byte 10 set above.
    const std::vector<std::uint8_t> id{0x87, 0xD6, 0x12, 0x00};
    const std::vector<std::uint8_t> ip{0x87, 0xD6, 0x12, 0x0A};
    EXPECT_TRUE(std::equal(id.begin(), id.end(), copy.bytes(kRadioIdField, 4).begin()));
    EXPECT_TRUE(std::equal(ip.begin(), ip.end(), copy.bytes(kOwnIpField, 4).begin()));
    EXPECT_EQ(GeneralSettings(copy).radioAlias1(), "Car 7");
    // Every byte outside the three changed fields must equal the file's, so the copy touches
    // nothing else.
    for (std::size_t i = 0; i < file.all().size(); ++i) {
        const bool field = (i >= kRadioIdField && i < kRadioIdField + 4) ||
                           (i >= kOwnIpField && i < kOwnIpField + 4) ||
                           (i >= kAlias1Field && i < kAlias1Field + kAliasSize);
        if (!field) {
            ASSERT_EQ(copy.u8(i), file.u8(i)) << "offset " << i;
        }
    }
    // Without an alias the file's stays; a refused identity changes nothing.
    CodeplugImage plain = file;
    ASSERT_TRUE(applyRadioIdentity(plain, 5, std::nullopt));
    EXPECT_EQ(GeneralSettings(plain).radioAlias1(), GeneralSettings(file).radioAlias1());
    CodeplugImage refused = file;
    // ID 0 and a 17-byte alias are both refused; the image is checked after both calls, so neither
    // refused call may leave any change.
    EXPECT_FALSE(applyRadioIdentity(refused, 0, "x"));
    EXPECT_FALSE(applyRadioIdentity(refused, 5, std::string(17, 'x')));
    EXPECT_TRUE(std::equal(refused.all().begin(), refused.all().end(), file.all().begin()));
}

// --- Which radio each row means ---

TEST(FleetAssign, MatchesLinksNumbersAndSerials) {
    // Two radios share serial S2 and the TCP radio has none, so some rows resolve to a single
    // radio and others cannot.
    const std::vector<FleetRadio> radios{
        {"usb:1-1", "S1"}, {"usb:1-2", "S2"}, {"usb:1-3", "S2"}, {"tcp:127.0.0.1:9", ""}};
    const std::vector<FleetEntry> entries{{"usb:1-2", 1, {}, 1}, {"S1", 2, {}, 2},
                                          {"S2", 3, {}, 3},      {"S9", 4, {}, 4},
                                          {"usb:2-1", 5, {}, 5}, {"4", 6, {}, 6}};
    std::string error;
    // With the third argument false, a row is matched by its link text or by serial number; a row
    // that resolves to no radio gets a reason instead of a radio index, while the whole assignment
    // still succeeds.
    const auto bySerial = assignFleet(entries, radios, false, &error);
    ASSERT_TRUE(bySerial) << error;
    EXPECT_EQ((*bySerial)[0].radio, 1u);
    EXPECT_EQ((*bySerial)[1].radio, 0u);
    EXPECT_EQ((*bySerial)[2].reason, "2 connected radios have serial number S2");
    EXPECT_EQ((*bySerial)[3].reason, "no connected radio has serial number S9");
    EXPECT_EQ((*bySerial)[4].reason, "no radio at usb:2-1");
    // Without a list of links a number is a serial number.
    EXPECT_EQ((*bySerial)[5].reason, "no connected radio has serial number 4");
    // These rows name radios by serial, so serials must be read from the radios before assigning.
    EXPECT_TRUE(fleetNeedsSerials(entries, radios.size()));

    const std::vector<FleetEntry> numbered{{"4", 1, {}, 1}, {"5", 2, {}, 2}};
    // With link numbers allowed, "4" means the fourth link (index 3): numbers count from 1.
    const auto byNumber = assignFleet(numbered, radios, true, &error);
    ASSERT_TRUE(byNumber) << error;
    EXPECT_EQ((*byNumber)[0].radio, 3u);
    EXPECT_EQ((*byNumber)[1].reason,
              "there is no link 5 (4 links given) and no radio has serial number 5");
    // A number beyond the links may still be a serial number.
    EXPECT_TRUE(fleetNeedsSerials(numbered, radios.size()));
    // "4" alone lies within the four links, so no serials are needed.
    EXPECT_FALSE(fleetNeedsSerials({numbered.front()}, radios.size()));

    // Two rows that reach the same radio, once by number and once by link, fail the whole
    // assignment.
    EXPECT_FALSE(assignFleet({{"1", 1, {}, 1}, {"usb:1-1", 2, {}, 2}}, radios, true, &error));
    EXPECT_EQ(error, "rows 1 and 2 both name the radio at usb:1-1");
}

// --- The run ---

FleetJob simJob(std::shared_ptr<VirtualRadio> radio, std::string name, std::uint32_t id,
                CodeplugImage image) {
    // The transport shares `radio` with the caller, so a test can inspect the radio after the run.
    // `image` is the exact image to write, so tests pass an `expectedCopy` themselves.
    FleetJob job;
    job.radio = std::move(name);
    job.radioId = id;
    job.image = std::move(image);
    job.transport = std::make_unique<SimTransport>(std::move(radio));
    return job;
}

TEST(FleetRun, WritesThreeRadiosOverTcpEachWithItsOwnIdentity) {
    const CodeplugImage file = taggedPattern(9);
    std::vector<std::unique_ptr<ServedRadio>> served;
    std::vector<FleetRadio> radios;
    // Each served radio starts with its own pattern, so leftover bytes from the old image would
    // show in `expectHolds`.
    for (unsigned i = 0; i < 3; ++i) {
        served.push_back(std::make_unique<ServedRadio>(taggedPattern(i)));
        setSerial(served.back()->radio, "SN-" + std::to_string(i));
        radios.push_back({served.back()->link(), {}});
    }
    // The rows name the radios by serial number, in another order.
    const std::vector<FleetEntry> entries{
        {"SN-2", 3003, "Third", 1}, {"SN-0", 3001, {}, 2}, {"SN-1", 3002, "二号车", 3}};
    std::vector<std::string> links;
    for (const FleetRadio& r : radios) {
        links.push_back(r.link);
    }
    // Serials come from probing the links, as before a real run; an empty serial would leave every
    // serial row unmatched.
    const auto probed = probeLinks(links);
    for (std::size_t i = 0; i < radios.size(); ++i) {
        ASSERT_TRUE(probed[i].info) << probed[i].error;
        radios[i].serial = probed[i].info->serial;
    }
    std::string error;
    const auto assigned = assignFleet(entries, radios, false, &error);
    ASSERT_TRUE(assigned) << error;
    std::vector<FleetJob> jobs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // `makeFleetWriteJob` builds the radio's copy of `file` with the row's ID and alias.
        auto job = makeFleetWriteJob(radios[*(*assigned)[i].radio], entries[i], file, &error);
        ASSERT_TRUE(job) << error;
        jobs.push_back(std::move(*job));
    }
    // The second option is true in this run, and each log reason below reads "written and
    // verified".
    FleetRun run(std::move(jobs), {FleetTask::Write, true, false, {}});
    run.start();
    run.join();
    ASSERT_TRUE(run.finished());
    EXPECT_TRUE(run.allSucceeded());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(run.outcome(i).ok()) << run.radio(i) << ": " << run.outcome(i).reason();
        EXPECT_EQ(run.percent(i), 100);
        // The rows named radios by serial, so each outcome's serial must equal its row's radio
        // text: this checks that rows reached the right radios despite their other order.
        EXPECT_EQ(run.outcome(i).serial, entries[i].radio);
        EXPECT_TRUE(run.outcome(i).verify.matches());
        const FleetLogRow row = fleetLogRow(run, i);
        EXPECT_EQ(row.result, "ok");
        EXPECT_EQ(row.reason, "written and verified");
        EXPECT_EQ(row.radioId, std::to_string(entries[i].radioId));
    }
    expectHolds(served[2]->radio, expectedCopy(file, 3003, "Third"), "SN-2");
    expectHolds(served[0]->radio, expectedCopy(file, 3001, std::nullopt), "SN-0");
    expectHolds(served[1]->radio, expectedCopy(file, 3002, "二号车"), "SN-1");
    // The radios' own alignment blocks were left alone.
    const CodeplugImage held = served[0]->radio.toImage();
    const CodeplugImage own = taggedPattern(0);
    EXPECT_TRUE(std::equal(own.bytes(at(kAlignmentBlock), kSectorSize).begin(),
                           own.bytes(at(kAlignmentBlock), kSectorSize).end(),
                           held.bytes(at(kAlignmentBlock), kSectorSize).begin()));
}

TEST(FleetRun, ARadioThatDropsHalfWayFailsAloneAndTheLogSaysSo) {
    const CodeplugImage file = taggedPattern(5);
    std::vector<std::shared_ptr<VirtualRadio>> radios;
    std::vector<FleetJob> jobs;
    for (unsigned i = 0; i < 3; ++i) {
        radios.push_back(std::make_shared<VirtualRadio>());
        radios.back()->loadImage(taggedPattern(i));
        setSerial(*radios.back(), "S" + std::to_string(i + 1));
        jobs.push_back(simJob(radios.back(), "radio " + std::to_string(i + 1), 100 + i,
                              expectedCopy(file, 100 + i, std::nullopt)));
    }
    // About half of a write's exchanges.
    radios[1]->setFault(Fault{1800, FaultMode::Disconnect});
    FleetRun run(std::move(jobs), {FleetTask::Write, false, false, {}});
    run.start();
    run.join();
    EXPECT_FALSE(run.allSucceeded());
    EXPECT_TRUE(run.outcome(0).ok());
    EXPECT_TRUE(run.outcome(2).ok());
    const FleetOutcome& failed = run.outcome(1);
    EXPECT_EQ(failed.phase, FleetPhase::Failed);
    EXPECT_EQ(failed.failure, FleetFailure::Transfer);
    EXPECT_EQ(failed.status, status::kWriteError);
    // Progress stops where the link dropped, near the middle of the write.
    EXPECT_GT(run.percent(1), 30);
    EXPECT_LT(run.percent(1), 70);
    expectHolds(*radios[0], expectedCopy(file, 100, std::nullopt), "radio 1");
    expectHolds(*radios[2], expectedCopy(file, 102, std::nullopt), "radio 3");

    dmrcps::test::TempDir dir;
    std::vector<FleetLogRow> log;
    for (std::size_t i = 0; i < run.size(); ++i) {
        log.push_back(fleetLogRow(run, i));
    }
    std::string error;
    // The log is written to CSV and read back, so the check covers the file format and not only
    // the rows.
    ASSERT_TRUE(writeFleetLog(dir / "log.csv", log, &error)) << error;
    SheetCells cells;
    ASSERT_FALSE(sheetio::readCsv(dir / "log.csv", cells));
    ASSERT_EQ(cells.rows.size(), 4u);
    EXPECT_EQ(cells.rows[0],
              (std::vector<std::string>{"time", "radio", "serial", "id", "result", "reason"}));
    const std::vector<std::string> results{"ok", "failed", "ok"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = cells.rows[i + 1];
        ASSERT_EQ(row.size(), 6u);
        // The time cell holds a date and time to the second.
        EXPECT_EQ(row[0].size(), 19u) << row[0];  // YYYY-MM-DD HH:MM:SS
        EXPECT_EQ(row[1], "radio " + std::to_string(i + 1));
        EXPECT_EQ(row[2], "S" + std::to_string(i + 1));
        EXPECT_EQ(row[3], std::to_string(100 + i));
        EXPECT_EQ(row[4], results[i]);
    }
    // Because blocks were already sent, the failed radio's reason adds that it now holds an
    // incomplete codeplug and must be written again.
    EXPECT_TRUE(failed.partialWrite);
    EXPECT_EQ(cells.rows[2][5],
              "Writing to the radio failed. (the virtual radio dropped the link); the radio now "
              "holds an incomplete codeplug: write it again");
    // Verification was off in this run, so a good radio's reason is only "written".
    EXPECT_EQ(cells.rows[1][5], "written");
}

// Passes every frame on, but gives the `nth` data write of a session one
// wrong byte: the radio acknowledges and keeps data that was never meant.
class GarblingTransport : public Transport {
public:
    // `nth` counts from 1, within one session.
    GarblingTransport(std::shared_ptr<VirtualRadio> radio, int nth)
        : inner_(std::move(radio)), nth_(nth) {}
    bool open() override {
        // Resetting the count on each open makes `nth` count data writes within one session rather
        // than over the transport's lifetime.
        writes_ = 0;
        return inner_.open();
    }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        // A data write is a frame of 5 header bytes plus one piece that starts with 'W'; the
        // counter is bumped only for such frames, since `&&` stops at the first false test.
        if (bytes.size() == 5 + kPieceSize && bytes[0] == 'W' && ++writes_ == nth_) {
            std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
            // Flips byte 10 of the piece, which lies 5 header bytes into the frame; the radio gets
            // no sign of the change.
            copy[5 + 10] ^= 0xFF;
            return inner_.write(copy);
        }
        return inner_.write(bytes);
    }
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override {
        return inner_.read(buffer, wait);
    }
    bool exhausted() const override { return inner_.exhausted(); }

private:
    SimTransport inner_;
    int nth_;
    int writes_ = 0;
};

TEST(FleetRun, VerifyingFindsWhatARadioDidNotKeep) {
    const CodeplugImage file = taggedPattern(3);
    std::vector<std::shared_ptr<VirtualRadio>> radios;
    std::vector<FleetJob> jobs;
    for (unsigned i = 0; i < 2; ++i) {
        radios.push_back(std::make_shared<VirtualRadio>());
        // Both radios start from an empty image, so only the garbled byte can differ after a write
        // of the same file.
        radios.back()->loadImage(CodeplugImage());
        jobs.push_back(simJob(radios.back(), "r" + std::to_string(i), 7 + i, file));
    }
    // The 65th data write is the first piece of the second block sent (block 4).
    jobs[1].transport = std::make_unique<GarblingTransport>(radios[1], 65);
    FleetRun run(std::move(jobs), {FleetTask::Write, true, false, {}});
    run.start();
    run.join();
    EXPECT_TRUE(run.outcome(0).ok()) << run.outcome(0).reason();
    const FleetOutcome& bad = run.outcome(1);
    EXPECT_EQ(bad.failure, FleetFailure::Mismatch);
    // Verification reads the data back and finds exactly one byte wrong: offset 10 of block 4,
    // matching the byte flipped in the 65th data write.
    EXPECT_EQ(bad.blocks, std::vector<int>{4});
    EXPECT_EQ(bad.verify.differences, (std::vector<ByteRange>{{at(4) + 10, 1}}));
    EXPECT_EQ(bad.reason(), "the radio holds other data than was written, in blocks 4");
}

TEST(FleetRun, VerifyingCatchesAWriteTheRadioAcknowledgedButDidNotKeep) {
    const CodeplugImage file = taggedPattern(6);
    std::vector<std::shared_ptr<VirtualRadio>> radios;
    std::vector<FleetJob> jobs;
    for (unsigned i = 0; i < 3; ++i) {
        radios.push_back(std::make_shared<VirtualRadio>());
        radios.back()->loadImage(taggedPattern(i));
        jobs.push_back(simJob(radios.back(), "r" + std::to_string(i), 40 + i,
                              expectedCopy(file, 40 + i, std::nullopt)));
    }
    // A `Forget` fault makes radio 3 acknowledge a piece without storing it, so the write itself
    // succeeds and only verification can tell.
    radios[2]->setFault(Fault{900, FaultMode::Forget});
    FleetRun run(std::move(jobs), {FleetTask::Write, true, false, {}});
    run.start();
    run.join();
    EXPECT_TRUE(run.outcome(0).ok()) << run.outcome(0).reason();
    EXPECT_TRUE(run.outcome(1).ok()) << run.outcome(1).reason();
    const FleetOutcome& bad = run.outcome(2);
    EXPECT_EQ(bad.failure, FleetFailure::Mismatch);
    ASSERT_EQ(radios[2]->forgottenAddresses().size(), 1u);
    // The piece the radio left out, as an image offset (block b lies in sector F + b).
    const std::uint32_t lost = radios[2]->forgottenAddresses().front();
    // A radio address is a sector and an offset in it; subtracting the radio's first sector from
    // the sector gives the block, as in 5 * kSectorSize + 12 with first sector 3 giving block 2,
    // offset 12.
    const int block = static_cast<int>(lost / kSectorSize - radios[2]->firstSector());
    const std::size_t piece = at(block) + lost % kSectorSize;
    EXPECT_EQ(bad.blocks, std::vector<int>{block});
    ASSERT_FALSE(bad.verify.differences.empty());
    // Bytes of the lost piece may happen to equal the old data, so differences need not cover the
    // whole piece, but each must lie inside it.
    for (const ByteRange& r : bad.verify.differences) {
        EXPECT_GE(r.offset, piece);
        EXPECT_LE(r.offset + r.length, piece + kPieceSize);
    }
}

TEST(FleetRun, GivesThePasswordOnceAndTellsWhyARadioRefusedIt) {
    struct Case {
        std::optional<std::string> given;
        FleetFailure failure;
    };
    // Both passwords are "1234": the right one succeeds, none gives `PasswordNeeded`, and a wrong
    // one gives `PasswordRefused`.
    const std::vector<Case> cases{
        {"1234", FleetFailure::None},
        {std::nullopt, FleetFailure::PasswordNeeded},
        {"9999", FleetFailure::PasswordRefused},
    };
    for (const Case& c : cases) {
        // A fresh radio for each case, so a previous case cannot affect the next.
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(CodeplugImage());
        radio->setWritePassword("1234");
        radio->setReadPassword("1234");
        std::vector<FleetJob> jobs;
        jobs.push_back(simJob(radio, "r", 1, taggedPattern(1)));
        FleetRun run(std::move(jobs), {FleetTask::Write, true, false, c.given});
        run.start();
        run.join();
        EXPECT_EQ(run.outcome(0).failure, c.failure) << run.outcome(0).reason();
    }
}

TEST(FleetRun, CancelStopsEveryRadio) {
    std::vector<FleetJob> jobs;
    for (unsigned i = 0; i < 3; ++i) {
        auto radio = std::make_shared<VirtualRadio>();
        radio->loadImage(CodeplugImage());
        // The 1 ms latency slows each exchange so the cancel arrives mid-write instead of after
        // the run.
        radio->setLatency(std::chrono::milliseconds(1));
        jobs.push_back(simJob(radio, "r" + std::to_string(i), 1 + i, taggedPattern(i)));
    }
    FleetRun run(std::move(jobs), {FleetTask::Write, true, false, {}});
    run.start();
    // Waits until radio 1 has passed 5 percent, so at least that radio has begun writing.
    while (run.percent(0) < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.cancel();
    run.join();
    // Radios 2 and 3 are never waited on, yet they too must be cancelled mid-write and log
    // "cancelled".
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run.outcome(i).phase, FleetPhase::Cancelled);
        EXPECT_TRUE(run.outcome(i).partialWrite);
        EXPECT_EQ(fleetLogRow(run, i).result, "cancelled");
    }
}

TEST(FleetRun, ReadsEachRadioWithItsSerial) {
    std::vector<std::shared_ptr<VirtualRadio>> radios;
    std::vector<FleetJob> jobs;
    for (unsigned i = 0; i < 2; ++i) {
        radios.push_back(std::make_shared<VirtualRadio>());
        radios.back()->loadImage(taggedPattern(i + 20));
        setSerial(*radios.back(), "R" + std::to_string(i));
        // A read job is given ID 0 and an empty image.
        jobs.push_back(simJob(radios.back(), "r" + std::to_string(i), 0, CodeplugImage()));
    }
    FleetRun run(std::move(jobs), {FleetTask::Read, false, false, {}});
    run.start();
    run.join();
    for (std::size_t i = 0; i < run.size(); ++i) {
        ASSERT_TRUE(run.outcome(i).ok()) << run.outcome(i).reason();
        EXPECT_EQ(run.outcome(i).serial, "R" + std::to_string(i));
        EXPECT_EQ(fleetLogRow(run, i).reason, "read");
        const CodeplugImage want = taggedPattern(static_cast<unsigned>(i) + 20);
        // Every transfer block is compared here, the alignment block included.
        for (int b : transferBlocks()) {
            ASSERT_TRUE(std::equal(want.bytes(at(b), kSectorSize).begin(),
                                   want.bytes(at(b), kSectorSize).end(),
                                   run.outcome(i).image.bytes(at(b), kSectorSize).begin()))
                << "block " << b;
        }
    }
}

TEST(FleetFiles, NamesFilesBySerialOnceEach) {
    // `taken` collects the names already given, so the second file for serial 12345678 gets "-2".
    std::vector<std::string> taken;
    EXPECT_EQ(fleetFileName("12345678", "usb:1-1", taken), "12345678.data");
    EXPECT_EQ(fleetFileName("12345678", "usb:1-2", taken), "12345678-2.data");
    // With no serial the link text names the file, its colon turned into an underscore.
    EXPECT_EQ(fleetFileName("", "usb:1-3", taken), "usb_1-3.data");
    // Slashes become underscores, and the name gets a leading underscore, so the serial cannot
    // reach another directory; non-ASCII characters are kept as they are.
    EXPECT_EQ(fleetFileName("../x/y", "usb:1-4", taken), "_.._x_y.data");
    EXPECT_EQ(fleetFileName("序列", "usb:1-5", taken), "序列.data");
}

}  // namespace
}  // namespace dmrcps::link

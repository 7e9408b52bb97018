/*
 * Tests the firmware upgrade service against a VirtualRadio, along with firmware file loading and
 * the clock setter. UpgradeRun records every frame written through a HookTransport, and dataBodies
 * picks out packets by size, skipping the first one, the header. The upgrade tests check packet
 * sizing and padding, block-number wrap, the model-dependent block transform, model refusal,
 * cancel and per-step failures. The file tests cover the size limit, the companion settings file
 * and where the key comes from. The clock tests cover the bytes sent, date parsing and refusal
 * while an upgrade holds the link.
 */
#include "service/upgrade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/fake_transport.h"
#include "link/sim_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"
#include "resources/settings_file.h"
#include "service/clock.h"

namespace dmrcps::service {
namespace {

using namespace link;
using test::Bytes;
using test::HookTransport;

constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f";

// Each byte depends on both its position and its kilobyte index, so a misplaced or repeated 1 KiB
// packet changes the compared bytes.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 1024);
    }
    return bytes;
}

Firmware firmwareOf(std::size_t size, std::string model = "DM-SIM") {
    Firmware fw;
    fw.fileName = "fw.bin";
    fw.bytes = pattern(size);
    fw.modelText = std::move(model);
    // Only a model that needs the transform is given a key; the others keep fw.key empty.
    if (fw.needsTransform()) {
        fw.key = parseTransformKey(kKeyHex);
    }
    return fw;
}

// An upgrade against the virtual radio, with every frame the program wrote.
struct UpgradeRun {
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    std::vector<Bytes> frames;
    ServiceBlock block;
    std::function<void(const Bytes&)> onFrame;

    void upgrade(const Firmware& fw) {
        HookTransport link(std::make_unique<SimTransport>(radio));
        link.onWrite = [this](std::span<const std::uint8_t> f) {
            frames.emplace_back(f.begin(), f.end());
            if (onFrame) {
                onFrame(frames.back());
            }
        };
        runUpgrade(link, fw, block);
    }
    // Bodies of data packets (block number, complement, data).
    std::vector<Bytes> dataBodies() const {
        // The header packet has the same size as a small data packet, which is why the first
        // matching frame is dropped, not filtered by size.
        std::vector<Bytes> bodies;
        bool header = true;
        for (const Bytes& f : frames) {
            if (f.size() == 2 + kUpgradeSmallData || f.size() == 2 + kUpgradeLargeData) {
                if (header) {
                    header = false;
                    continue;
                }
                bodies.push_back(f);
            }
        }
        return bodies;
    }
};

TEST(Upgrade, JustOverSixtyFourKilobytesEndsWithOnePaddedSmallPacket) {
    UpgradeRun run;
    // 65537 bytes is 64 full 1 KiB packets plus one byte. That byte goes out in a small packet
    // whose other 127 bytes are kFirmwareFill.
    const Firmware fw = firmwareOf(65537);
    run.upgrade(fw);
    ASSERT_EQ(run.block.status(), status::kWriteDone);
    const auto bodies = run.dataBodies();
    ASSERT_EQ(bodies.size(), 65u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(bodies[i].size(), 2 + kUpgradeLargeData);
    }
    const Bytes& last = bodies.back();
    ASSERT_EQ(last.size(), 2 + kUpgradeSmallData);
    // Packet 65 carries block number 65 and its complement 0xFF - 65 = 190.
    EXPECT_EQ(last[0], 65);
    EXPECT_EQ(last[1], 0xFF - 65);
    EXPECT_EQ(last[2], fw.bytes[65536]);
    EXPECT_EQ(std::count(last.begin() + 3, last.end(), kFirmwareFill), 127);
    EXPECT_TRUE(run.radio->upgradeComplete());
    EXPECT_EQ(run.radio->upgradePacketsRefused(), 0);
    // The file the radio assembled has exactly the firmware's 65537 bytes, with no fill bytes
    // after them.
    EXPECT_EQ(run.radio->upgradeFile(), fw.bytes);
    EXPECT_EQ(run.block.progressPercent(), 100);
    // The header names the file and its length.
    const Bytes& header = run.radio->upgradeHeader();
    // The header holds the file name with its terminator and, from offset 7, the decimal length; 7
    // is just past "fw.bin" and its NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data())), "fw.bin");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 7)), "65537");
}

TEST(Upgrade, AMultipleOfOneKilobyteSendsNoSmallPacket) {
    UpgradeRun run;
    run.upgrade(firmwareOf(80 * 1024));
    ASSERT_EQ(run.block.status(), status::kWriteDone);
    const auto bodies = run.dataBodies();
    ASSERT_EQ(bodies.size(), 80u);
    EXPECT_TRUE(std::all_of(bodies.begin(), bodies.end(),
                            [](const Bytes& b) { return b.size() == 2 + kUpgradeLargeData; }));
}

TEST(Upgrade, BlockNumbersWrapAt256) {
    UpgradeRun run;
    // 260 packets: numbers start at 1, reach 255, wrap to 0, and packet 257 is number 1 again with
    // complement 0xFE.
    run.upgrade(firmwareOf(260 * 1024));
    ASSERT_EQ(run.block.status(), status::kWriteDone);
    const auto bodies = run.dataBodies();
    ASSERT_EQ(bodies.size(), 260u);
    EXPECT_EQ(bodies[0][0], 1);
    EXPECT_EQ(bodies[254][0], 255);
    EXPECT_EQ(bodies[255][0], 0);
    EXPECT_EQ(bodies[256][0], 1);
    EXPECT_EQ(bodies[256][1], 0xFE);
    EXPECT_EQ(run.radio->upgradeFile().size(), 260u * 1024);
}

TEST(Upgrade, TheTransformOnlyForAV1Model) {
    // 65 KiB and 20 bytes: a small packet of 20 bytes whose last 4 bytes are
    // not a whole block.
    const std::size_t size = 65 * 1024 + 20;
    // The expected bytes follow modelNeedsTransform, so models on both sides of the rule go
    // through the same comparison.
    for (const std::string model : {"DM-X", "DM-1V1", "DM-1v1", "DM-V"}) {
        UpgradeRun run;
        run.radio->setModelText(model);
        const Firmware fw = firmwareOf(size, model);
        run.upgrade(fw);
        ASSERT_EQ(run.block.status(), status::kWriteDone) << model;
        Bytes expected = fw.bytes;
        if (modelNeedsTransform(model)) {
            const BlockTransform transform(*fw.key);
            // The transform runs on each 1 KiB packet separately and then on the 20-byte tail. The
            // tail holds one 16-byte block, so its last 4 bytes stay as they were.
            for (std::size_t at = 0; at < 65 * 1024; at += 1024) {
                transform.apply(std::span<std::uint8_t>(expected).subspan(at, 1024));
            }
            transform.apply(std::span<std::uint8_t>(expected).subspan(65 * 1024, 20));
            EXPECT_NE(expected, fw.bytes);
            EXPECT_TRUE(std::equal(expected.end() - 4, expected.end(), fw.bytes.end() - 4));
        }
        EXPECT_EQ(run.radio->upgradeFile(), expected) << model;
    }
}

TEST(Upgrade, AnotherModelIsRefusedBeforeAnythingIsSent) {
    for (const std::string model : {"DM-OTHER", "DM-SIMX"}) {
        UpgradeRun run;
        // DM-SIMX is longer than the radio's model and is refused; no single 0x31 byte goes out
        // and no header reaches the radio.
        run.upgrade(firmwareOf(70000, model));
        EXPECT_EQ(run.block.status(), status::kWriteError);
        EXPECT_EQ(run.block.failedStep(), Step::ModelMismatch);
        for (const Bytes& f : run.frames) {
            EXPECT_FALSE(f.size() == 1 && f[0] == 0x31) << "the upgrade was started";
        }
        EXPECT_TRUE(run.radio->upgradeHeader().empty());
    }
    UpgradeRun prefix;
    // DM matches because only its own length is compared, so a shorter firmware model passes as a
    // prefix.
    prefix.upgrade(firmwareOf(70000, "DM"));  // compared over its own length
    EXPECT_EQ(prefix.block.status(), status::kWriteDone);
}

TEST(Upgrade, CancelEndsAfterTheCurrentPacketAndSaysSo) {
    UpgradeRun run;
    int packets = 0;
    run.onFrame = [&](const Bytes& f) {
        // Cancel is requested during the third large packet. The run counts three units, names no
        // failed step and leaves the radio's upgrade incomplete.
        if (f.size() == 2 + kUpgradeLargeData && ++packets == 3) {
            run.block.requestCancel();
        }
    };
    run.upgrade(firmwareOf(70000));
    EXPECT_TRUE(run.block.cancelled());
    EXPECT_EQ(run.block.unitsDone(), 3);
    EXPECT_FALSE(run.block.failedStep());
    EXPECT_FALSE(run.radio->upgradeComplete());
}

TEST(Upgrade, AFailureNamesItsStep) {
    struct Case {
        std::uint64_t at;
        Step step;
        std::string detail;
    };
    // Exchanges: model "R", "M" request, ACK, "E", 0x31, header start, header
    // body with its check, then a start byte and a body per data packet.
    const Case cases[] = {
        {1, Step::Model, ""},
        {5, Step::StartUpgrade, ""},
        {6, Step::HeaderPacket, ""},
        {9 + 2 * 4, Step::DataPacket, "5"},
    };
    for (const Case& c : cases) {
        UpgradeRun run;
        run.radio->setFault(Fault{c.at, FaultMode::Nak});
        run.upgrade(firmwareOf(70000));
        EXPECT_NE(run.block.status(), status::kWriteDone) << c.at;
        EXPECT_EQ(run.block.failedStep(), c.step) << c.at;
        EXPECT_EQ(run.block.failureDetail(), c.detail) << c.at;
    }
}

// --- Files ---

class FirmwareFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name combines the random seed and the test name so repeated or parallel runs
        // do not share files; TearDown removes it all.
        dir_ = std::filesystem::temp_directory_path() /
               ("dmrcps-fw-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, std::size_t size,
                                const std::string& companion) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pattern(size).data()),
                   static_cast<std::streamsize>(size));
        if (!companion.empty()) {
            // The companion goes beside the binary at the path companionPath gives; an empty
            // companion string means no companion file is written.
            std::ofstream(companionPath(path)) << companion;
        }
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(FirmwareFiles, SizeCompanionModelAndKey) {
    const auto setting = dir_ / "setting.txt";
    const SettingsFile settings(setting);

    // companionPath appends "ini" to the whole file name, extension included.
    EXPECT_EQ(companionPath("/x/fw.bin"), std::filesystem::path("/x/fw.binini"));

    // 65536 bytes is refused as too small even with a valid companion, so the minimum lies above
    // 64 KiB.
    EXPECT_EQ(
        loadFirmware(write("a.bin", 65536, "[BINSETTING]\nIDS_MODELTYPE=DM-X\n"), &settings).error,
        FirmwareError::TooSmall);
    EXPECT_EQ(loadFirmware(write("b.bin", 65537, ""), &settings).error, FirmwareError::NoCompanion);

    const auto plain = loadFirmware(write("c.bin", 65537, "[BINSETTING]\n"), &settings);
    ASSERT_TRUE(plain.firmware);
    // A companion without IDS_MODELTYPE gives the model text "DM", and this model gets no key.
    EXPECT_EQ(plain.firmware->modelText, "DM");
    EXPECT_EQ(plain.firmware->fileName, "c.bin");
    EXPECT_EQ(plain.firmware->bytes.size(), 65537u);
    EXPECT_FALSE(plain.firmware->key);

    const auto v1 = write("d.bin", 70000, "[BINSETTING]\nIDS_MODELTYPE=DM-1V1\n");
    // A model that needs the transform fails with NoKey when no key is found, whether or not
    // settings are given.
    EXPECT_EQ(loadFirmware(v1, &settings).error, FirmwareError::NoKey);
    EXPECT_EQ(loadFirmware(v1, nullptr).error, FirmwareError::NoKey);
    // Writing setting.txt after the SettingsFile was constructed is enough for the key to be found
    // on the next load.
    std::ofstream(setting) << "[setup]\nTransformKey=" << kKeyHex << "\n";
    const auto keyed = loadFirmware(v1, &settings);
    ASSERT_TRUE(keyed.firmware);
    EXPECT_EQ(keyed.firmware->key, parseTransformKey(kKeyHex));

    // The companion's own key comes first, and a malformed one is refused.
    const auto own =
        write("e.bin", 70000, "[BINSETTING]\nIDS_MODELTYPE=DM-1V1\nTransformKey=0011\n");
    // The companion's key is used even though settings hold a valid one, so its bad value fails
    // the load instead of falling back.
    EXPECT_EQ(loadFirmware(own, &settings).error, FirmwareError::BadKey);
}

// --- Clock ---

TEST(Clock, SendsTheGivenTime) {
    auto radio = std::make_shared<VirtualRadio>();
    SimTransport link(radio);
    ServiceBlock block;
    // The year 2026 goes out little-endian as 0xEA 0x07, then month, day, hour, minute and second
    // as single bytes.
    runSetClock(link, parseClockTime("2026-03-09 17:05:59"), block);
    EXPECT_EQ(block.status(), status::kWriteDone);
    ASSERT_TRUE(radio->clock());
    EXPECT_EQ(*radio->clock(), (ClockBytes{0xEA, 0x07, 3, 9, 17, 5, 59}));
}

TEST(Clock, ParsesOnlyARealDateAndTime) {
    // 2024 is a leap year, so Feb 29 parses; Feb 29 2023, month 13, hour 24, minute 60, a
    // one-digit month, a T separator and empty text are all refused.
    EXPECT_TRUE(parseClockTime("2024-02-29 23:59:59"));
    for (const char* bad :
         {"2023-02-29 10:00:00", "2026-13-01 10:00:00", "2026-01-01 24:00:00",
          "2026-01-01 10:60:00", "2026-1-01 10:00:00", "2026-01-01T10:00:00", ""}) {
        EXPECT_FALSE(parseClockTime(bad)) << bad;
    }
}

TEST(Clock, RefusedWhileAnUpgradeHoldsTheLink) {
    auto radio = std::make_shared<VirtualRadio>();
    // The latency slows the 200 KiB upgrade so it still holds the link when the clock job starts.
    radio->setLatency(std::chrono::milliseconds(2));
    const Firmware fw = firmwareOf(200 * 1024);
    ServiceJob upgrade(std::make_unique<SimTransport>(radio),
                       [&fw](Transport& t, ServiceBlock& b) { runUpgrade(t, fw, b); });
    ASSERT_TRUE(upgrade.start());
    ServiceJob clock(std::make_unique<SimTransport>(radio),
                     [](Transport& t, ServiceBlock& b) { runSetClock(t, std::nullopt, b); });
    // start fails at once, and the clock job is already finished with LinkBusy before sending
    // anything.
    EXPECT_FALSE(clock.start());
    EXPECT_TRUE(clock.finished());
    EXPECT_EQ(clock.block().failedStep(), Step::LinkBusy);
    upgrade.block().requestCancel();
    upgrade.join();
    EXPECT_TRUE(upgrade.block().cancelled());
    // Once the cancelled upgrade has joined, the link claim is released and the radio's clock was
    // never set.
    EXPECT_FALSE(LinkClaim::held());
    EXPECT_FALSE(radio->clock());
}

}  // namespace
}  // namespace dmrcps::service

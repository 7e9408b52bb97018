// Every fault the virtual radio can inject, at every phase of a read and a
// write, on radios with shuffled layouts and passwords. Whatever the radio
// does, the procedure ends, a failure is a failure with a message of its own,
// and a success means the data really arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string>

#include "link/fake_transport.h"
#include "link/sector_map.h"
#include "link/sim_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"

namespace dmrcps::link {
namespace {

CodeplugImage patternImage(unsigned salt) {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 4096 * 7 + salt * 29) & 0xFF);
    }
    return image;
}

bool sameBlocks(const CodeplugImage& a, const CodeplugImage& b) {
    return std::all_of(transferBlocks().begin(), transferBlocks().end(), [&](int block) {
        const auto offset = static_cast<std::size_t>(block) * kSectorSize;
        const auto x = a.bytes(offset, kSectorSize);
        const auto y = b.bytes(offset, kSectorSize);
        return std::equal(x.begin(), x.end(), y.begin());
    });
}

struct Radio {
    const char* name;
    std::optional<std::uint64_t> shuffle;
    std::optional<std::string> readPassword;
    std::optional<std::string> writePassword;
};

const std::array<Radio, 3> kRadios{{
    {"plain", std::nullopt, std::nullopt, std::nullopt},
    {"shuffled, both passwords", 7, "1234", "87654321"},
    {"shuffled, write password", 99, std::nullopt, "2468"},
}};

enum class Phase { Handshake, TagScan, Data, End };
constexpr std::array<Phase, 4> kPhases{Phase::Handshake, Phase::TagScan, Phase::Data, Phase::End};
const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::Handshake:
            return "handshake";
        case Phase::TagScan:
            return "tag scan";
        case Phase::Data:
            return "data";
        case Phase::End:
            return "end";
    }
    return "?";
}

// Forget is left out: a plain write does not read back what it wrote, so a
// radio that drops a write unnoticed is not a fault this procedure can see.
constexpr std::array<FaultMode, 7> kModes{FaultMode::Silent,     FaultMode::Nak, FaultMode::Echo,
                                          FaultMode::Disconnect, FaultMode::Cut, FaultMode::Garble,
                                          FaultMode::Flood};

struct Outcome {
    int status = -1;
    CodeplugImage image;  // the worker's copy
    std::vector<std::vector<std::uint8_t>> frames;
    bool linkOpen = true;
    std::string linkError;
};

Outcome runOn(const std::shared_ptr<VirtualRadio>& radio, const Radio& config, Direction direction,
              CodeplugImage image) {
    Outcome run;
    TransferBlock block;
    auto sim = std::make_unique<SimTransport>(radio);
    const SimTransport* simLink = sim.get();
    test::HookTransport link(std::move(sim));
    link.onWrite = [&](std::span<const std::uint8_t> f) {
        run.frames.emplace_back(f.begin(), f.end());
    };
    // The user knows the password, but gives up after three refusals.
    const auto& password =
        direction == Direction::Read ? config.readPassword : config.writePassword;
    block.onStatus = [&](int code) {
        if (code != status::kPassword) {
            return;
        }
        if (password && block.passwordAttempts() < 3) {
            block.answerPassword(*password);
        } else {
            block.declinePassword();
        }
    };
    run.status = runTransfer(link, image, block, {direction, true});
    run.image = std::move(image);
    run.linkOpen = link.isOpen();
    run.linkError = simLink->lastError();
    return run;
}

// The exchange (counted from 1) where each phase begins, and the last one,
// taken from a clean run's frames.
struct Phases {
    std::uint64_t tagScan = 0;
    std::uint64_t data = 0;
    std::uint64_t last = 0;
};

Phases phasesOf(const Outcome& clean) {
    Phases p;
    for (std::size_t i = 0; i < clean.frames.size(); ++i) {
        const auto& f = clean.frames[i];
        const bool memoryRequest = f.size() >= 5 && (f[0] == 'R' || f[0] == 'W');
        if (p.tagScan == 0 && memoryRequest && f[0] == 'R' && f[4] == 1) {
            p.tagScan = i + 1;
        }
        if (p.data == 0 && memoryRequest && f[4] == kPieceSize) {
            p.data = i + 1;
        }
    }
    p.last = clean.frames.size();
    return p;
}

// An exchange inside the phase, spread by `pick` so that the cases do not all
// strike the same request.
std::uint64_t exchangeIn(const Phases& p, Phase phase, std::uint64_t pick) {
    switch (phase) {
        case Phase::Handshake:
            return 1 + pick % (p.tagScan - 1);
        case Phase::TagScan:
            return p.tagScan + pick % (p.data - p.tagScan);
        case Phase::Data:
            return p.data + pick % (p.last - p.data);
        case Phase::End:
            return p.last;
    }
    return 0;
}

bool isFailure(int code, Direction direction) {
    return code == status::kConnect || code == status::kEnterMode || code == status::kReadError ||
           (direction == Direction::Write && code == status::kWriteError);
}

TEST(TransferFaultTable, EveryFaultAtEveryPhaseEndsSoundly) {
    int cases = 0;
    int failures = 0;
    for (std::size_t r = 0; r < kRadios.size(); ++r) {
        const Radio& config = kRadios[r];
        const CodeplugImage held = patternImage(static_cast<unsigned>(r) + 1);
        const auto fresh = [&] {
            auto radio = std::make_shared<VirtualRadio>();
            radio->loadImage(held, RadioPlacement{config.shuffle, {}});
            radio->setReadPassword(config.readPassword);
            radio->setWritePassword(config.writePassword);
            return radio;
        };
        // What the radio holds (with its tags in the last byte of each block).
        const CodeplugImage radioHeld = fresh()->toImage();
        for (const Direction direction : {Direction::Read, Direction::Write}) {
            const bool reading = direction == Direction::Read;
            // A read goes into a document that differs from the radio; a write
            // sends one that differs from it.
            const CodeplugImage document = patternImage(static_cast<unsigned>(r) + 40);
            const Outcome clean = runOn(fresh(), config, direction, document);
            ASSERT_EQ(clean.status, reading ? status::kReadDone : status::kWriteDone)
                << config.name;
            const Phases phases = phasesOf(clean);
            ASSERT_TRUE(1 < phases.tagScan && phases.tagScan < phases.data &&
                        phases.data < phases.last)
                << config.name;
            for (std::size_t m = 0; m < kModes.size(); ++m) {
                for (const Phase phase : kPhases) {
                    const std::uint64_t pick = r * 131 + m * 17 + static_cast<unsigned>(phase) * 7;
                    const std::uint64_t at = exchangeIn(phases, phase, pick);
                    std::ostringstream label;
                    label << config.name << ", " << (reading ? "read" : "write") << ", mode "
                          << static_cast<int>(kModes[m]) << ", " << phaseName(phase)
                          << " at exchange " << at;
                    SCOPED_TRACE(label.str());
                    const auto radio = fresh();
                    radio->setFault(Fault{at, kModes[m], pick});
                    const Outcome run = runOn(radio, config, direction, document);
                    ++cases;
                    EXPECT_FALSE(run.linkOpen);
                    if (run.status == (reading ? status::kReadDone : status::kWriteDone)) {
                        // Complete: the blocks read are the radio's, or the
                        // radio holds every block written.
                        EXPECT_TRUE(reading ? sameBlocks(run.image, radioHeld)
                                            : sameBlocks(radio->toImage(), run.image));
                        continue;
                    }
                    ++failures;
                    ASSERT_TRUE(isFailure(run.status, direction)) << "status " << run.status;
                    EXPECT_FALSE(statusDescription(run.status).empty());
                    if (kModes[m] == FaultMode::Disconnect || kModes[m] == FaultMode::Cut) {
                        EXPECT_FALSE(run.linkError.empty());
                    }
                    // A write that fails before its data is said to leave the
                    // radio unchanged: it must.
                    if (!reading && run.status != status::kWriteError) {
                        EXPECT_TRUE(radio->writtenAddresses().empty());
                        EXPECT_TRUE(sameBlocks(radio->toImage(), radioHeld));
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, static_cast<int>(kRadios.size() * 2 * kModes.size() * kPhases.size()));
    // Most faults cannot go unnoticed; the few that may (a garbled or flooded
    // search is searched again) must still have ended complete above.
    EXPECT_GT(failures, cases * 3 / 4);
}

}  // namespace
}  // namespace dmrcps::link

// Drives the exchanges and the read and write procedures against a link whose
// replies are the fuzzer's bytes: whatever the radio answers, no reply is read
// beyond its buffer and every procedure ends.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/codeplug_image.h"
#include "link/byte_queue.h"
#include "link/exchanges.h"
#include "link/sector_map.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"

namespace {

using namespace dmrcps;
using namespace dmrcps::link;

// Every read delivers a fuzzed number of fuzzed bytes. A read that delivers
// nothing is silence: nothing more comes until the next request.
class FuzzTransport : public Transport {
public:
    explicit FuzzTransport(FuzzedDataProvider& data) : data_(data) {}

    bool open() override {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        silent_ = false;
        return bytes.size();
    }
    std::size_t read(std::span<std::uint8_t> buffer, Millis) override {
        if (silent_ || data_.remaining_bytes() == 0 || buffer.empty()) {
            return 0;
        }
        const auto n = data_.ConsumeIntegralInRange<std::size_t>(0, buffer.size());
        const std::vector<std::uint8_t> bytes = data_.ConsumeBytes<std::uint8_t>(n);
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        silent_ = bytes.empty();
        return bytes.size();
    }
    bool exhausted() const override { return silent_ || data_.remaining_bytes() == 0; }

private:
    FuzzedDataProvider& data_;
    bool open_ = false;
    bool silent_ = false;
};

// The virtual radio answers, and the fuzzer spoils its answers: passes them,
// cuts them short, changes a byte, replaces them or keeps silent. This takes
// the procedures past the handshake into the scan, the mapping and the data
// phase, where wholly random replies seldom lead.
class SpoilingTransport : public Transport {
public:
    SpoilingTransport(FuzzedDataProvider& data, VirtualRadio& radio) : data_(data), radio_(radio) {}

    bool open() override {
        radio_.connect();
        open_ = true;
        return true;
    }
    void close() override {
        radio_.disconnect();
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        const auto now = SimClock::now();
        radio_.receive(bytes, now);
        radio_.inputPause(now);
        std::array<std::uint8_t, 2048> answer{};
        const std::size_t n = radio_.takeOutput(answer, now);
        spoil(std::span(answer).first(n));
        return bytes.size();
    }
    std::size_t read(std::span<std::uint8_t> buffer, Millis) override {
        return pending_.take(buffer);
    }
    bool exhausted() const override { return pending_.empty(); }

private:
    void spoil(std::span<std::uint8_t> answer) {
        switch (data_.remaining_bytes() == 0 ? 0 : data_.ConsumeIntegralInRange<int>(0, 7)) {
            case 1:  // cut short
                answer = answer.first(data_.ConsumeIntegralInRange<std::size_t>(0, answer.size()));
                break;
            case 2:  // one byte changed
                if (!answer.empty()) {
                    answer[data_.ConsumeIntegralInRange<std::size_t>(0, answer.size() - 1)] =
                        data_.ConsumeIntegral<std::uint8_t>();
                }
                break;
            case 3: {  // replaced
                const auto bytes = data_.ConsumeBytes<std::uint8_t>(
                    data_.ConsumeIntegralInRange<std::size_t>(0, 80));
                pending_.push(bytes);
                return;
            }
            case 4:  // silence
                return;
            default:
                break;
        }
        pending_.push(answer);
    }

    FuzzedDataProvider& data_;
    VirtualRadio& radio_;
    ByteQueue pending_;
    bool open_ = false;
};

void runProcedure(FuzzedDataProvider& data, Transport& link, Direction direction) {
    CodeplugImage image;
    TransferBlock block;
    int demands = 0;
    const std::string password = data.ConsumeRandomLengthString(12);
    // The window's side, answered at once: one password, then decline.
    block.onStatus = [&](int code) {
        if (code == status::kPassword) {
            if (demands++ == 0) {
                block.answerPassword(password);
            } else {
                block.declinePassword();
            }
        }
    };
    TransferOptions options;
    options.direction = direction;
    options.includeAlignment = data.ConsumeBool();
    runTransfer(link, image, block, options);
}

void runExchange(FuzzedDataProvider& data, FuzzTransport& link, unsigned which) {
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 64> piece{};
    const std::array<std::uint8_t, 7> clock{};
    switch (which) {
        case 0:
            linkSearch(link);
            break;
        case 1:
            linkReadInfoItem(link, data.ConsumeIntegral<std::uint8_t>(), out);
            break;
        case 2:
            linkReadInfoRecord(link, data.ConsumeIntegral<std::uint16_t>(), out);
            break;
        case 3:
            linkReadMemory(link, data.ConsumeBool() ? AddressForm::Long : AddressForm::Short,
                           data.ConsumeIntegral<std::uint32_t>(),
                           std::span(piece).first(data.ConsumeIntegralInRange<std::size_t>(0, 64)));
            break;
        case 4:
            linkReadModel(link, out);
            break;
        case 5:
            linkReadTestItem(link, data.ConsumeIntegral<std::uint8_t>());
            break;
        case 6:
            linkEnterProgramMode(link);
            break;
        case 7:
            linkPasswordState(link, data.ConsumeBool() ? Direction::Read : Direction::Write);
            break;
        case 8:
            linkSendHeaderPacket(link, buildUpgradePacket(0, {}, kUpgradeSmallData, 0));
            break;
        case 9:
            linkSendPacket1K(link, buildUpgradePacket(1, {}, kUpgradeLargeData, 0x1A));
            break;
        case 10:
            linkEnterClockMode(link);
            linkSetClock(link, clock);
            break;
        default:
            linkEndCommand(link);
            linkStartUpgrade(link);
            linkSendEndOfTransfer(link);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    FuzzTransport link(data);
    const unsigned which = data.ConsumeIntegralInRange<unsigned>(0, 15);
    if (which >= 14) {
        // A small radio: an area of 60 sectors holding up to three blocks,
        // so that one input runs a whole transfer in a few hundred exchanges.
        VirtualRadio radio;
        radio.setArea(VirtualRadio::kDefaultFirstSector, VirtualRadio::kDefaultFirstSector + 59);
        RadioPlacement placement;
        std::vector<std::uint8_t> keep;
        for (int i = 0; i < 3; ++i) {
            keep.push_back(*blockTag(transferBlocks()[data.ConsumeIntegralInRange<std::size_t>(
                0, transferBlocks().size() - 1)]));
        }
        for (int b : transferBlocks()) {
            if (std::find(keep.begin(), keep.end(), *blockTag(b)) == keep.end()) {
                placement.dropTags.push_back(*blockTag(b));
            }
        }
        radio.loadImage(CodeplugImage{}, placement);
        if (data.ConsumeBool()) {
            radio.setReadPassword("12");
            radio.setWritePassword("34");
        }
        SpoilingTransport spoiled(data, radio);
        runProcedure(data, spoiled, which == 14 ? Direction::Read : Direction::Write);
    } else if (which == 12) {
        runProcedure(data, link, Direction::Read);
    } else if (which == 13) {
        runProcedure(data, link, Direction::Write);
    } else {
        link.open();
        runExchange(data, link, which);
    }
    return 0;
}

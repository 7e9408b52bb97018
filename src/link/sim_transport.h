#pragma once

#include <memory>

#include "link/transport.h"
#include "link/virtual_radio.h"

namespace dmrcps::link {

// The virtual radio in process: every write is handed to the radio as it is
// and its answers are read back once their latency has passed. The radio
// speaks only in answer, so when it has nothing queued no byte can arrive and
// a read returns at once instead of waiting out its limit.
class SimTransport : public Transport {
public:
    explicit SimTransport(std::shared_ptr<VirtualRadio> radio);
    ~SimTransport() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override;
    bool exhausted() const override;
    std::string lastError() const override;

    VirtualRadio& radio() { return *radio_; }
    const std::shared_ptr<VirtualRadio>& sharedRadio() const { return radio_; }

private:
    std::shared_ptr<VirtualRadio> radio_;
    bool open_ = false;
};

}  // namespace dmrcps::link

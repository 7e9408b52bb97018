#pragma once

#include <cstdint>
#include <string>

#include "link/transport.h"

namespace dmrcps::link {

// A raw byte stream over TCP to a virtual radio served elsewhere (for
// example by `dmrcps-cli sim`). No framing is added: the bytes go as they
// are, as they would over USB.
class TcpTransport : public Transport {
public:
    TcpTransport(std::string host, std::uint16_t port);
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override;
    bool exhausted() const override { return fd_ < 0 || ended_; }
    std::string lastError() const override { return error_; }

    // Time allowed for the connection to be set up.
    static constexpr Millis kConnectLimit{2000};

private:
    void fail(std::string what);

    std::string host_;
    std::uint16_t port_;
    int fd_ = -1;
    bool ended_ = false;  // the peer closed the connection, or it failed
    std::string error_;
};

}  // namespace dmrcps::link

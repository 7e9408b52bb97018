#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/transport.h"

namespace dmrcps::link {

// A raw byte stream over TCP to a virtual radio served elsewhere (for
// example by `dmrcps-cli sim`). No framing is added: the bytes go as they
// are, as they would over USB. A read receives up to a buffer's worth at a
// time and keeps what was not asked for, so an exchange costs one send and,
// most often, one receive.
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
    bool exhausted() const override { return fd_ < 0 || (ended_ && inBegin_ == inEnd_); }
    std::string lastError() const override { return error_; }

    // System calls made by write and read since the link was opened (what
    // an exchange costs, for measuring).
    std::uint64_t systemCalls() const { return calls_; }

    // Time allowed for the connection to be set up.
    static constexpr Millis kConnectLimit{2000};

private:
    void fail(std::string what);
    // Sets the socket's receive limit to `wait` unless it is that already.
    bool setReceiveLimit(Millis wait);

    std::string host_;
    std::uint16_t port_;
    int fd_ = -1;
    bool ended_ = false;  // the peer closed the connection, or it failed
    std::string error_;
    std::uint64_t calls_ = 0;
    Millis receiveLimit_{0};  // the socket's receive limit; 0: not set
    // Bytes received beyond what a read asked for, delivered first.
    std::array<std::uint8_t, 4096> in_{};
    std::size_t inBegin_ = 0;
    std::size_t inEnd_ = 0;
};

}  // namespace dmrcps::link

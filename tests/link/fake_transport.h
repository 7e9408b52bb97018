#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "link/byte_queue.h"
#include "link/sim_transport.h"
#include "link/transport.h"

namespace dmrcps::link::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A transport that answers each write with the next scripted reply (an empty
// reply: nothing) and records what was written. Input that is queued and not
// read stays for the next read, like bytes waiting on a real link.
class ScriptTransport : public Transport {
public:
    std::deque<Bytes> replies;
    std::vector<Bytes> writes;
    ByteQueue input;
    bool opened = false;
    int reads = 0;

    bool open() override {
        opened = true;
        return true;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        if (!replies.empty()) {
            input.push(replies.front());
            replies.pop_front();
        }
        return bytes.size();
    }
    std::size_t read(std::span<std::uint8_t> buffer, Millis) override {
        ++reads;
        return input.take(buffer);
    }
    bool exhausted() const override { return input.empty(); }
};

// Wraps another transport and calls `onWrite` with every frame before it is
// passed on: tests use it to cancel at a chosen point.
class HookTransport : public Transport {
public:
    explicit HookTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}
    std::function<void(std::span<const std::uint8_t>)> onWrite;

    bool open() override { return inner_->open(); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        if (onWrite) {
            onWrite(bytes);
        }
        return inner_->write(bytes);
    }
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override {
        return inner_->read(buffer, wait);
    }
    bool exhausted() const override { return inner_->exhausted(); }

private:
    std::unique_ptr<Transport> inner_;
};

}  // namespace dmrcps::link::test

/*
 * Connects the caller straight to a shared VirtualRadio in the same process, with no sockets in
 * between. open() and close() bracket one radio session through connect() and disconnect(). Each
 * write is handed over and at once closed with an input pause; read sleeps until the radio's next
 * answer is due, within the caller's wait.
 */
#include "link/sim_transport.h"

#include <thread>

namespace dmrcps::link {

SimTransport::SimTransport(std::shared_ptr<VirtualRadio> radio) : radio_(std::move(radio)) {}

SimTransport::~SimTransport() {
    close();
}

bool SimTransport::open() {
    // Any earlier session is closed first, so reopening starts a fresh connect() and a session is
    // never opened twice.
    close();
    radio_->connect();
    open_ = true;
    return true;
}

void SimTransport::close() {
    if (open_) {
        radio_->disconnect();
        open_ = false;
    }
}

std::size_t SimTransport::write(std::span<const std::uint8_t> bytes) {
    if (!open_ || radio_->dropped()) {
        return 0;
    }
    const auto now = SimClock::now();
    radio_->receive(bytes, now);
    // Each write is one transfer: the end of it is a pause in the input.
    radio_->inputPause(now);
    return bytes.size();
}

std::size_t SimTransport::read(std::span<std::uint8_t> buffer, Millis wait) {
    if (!open_ || radio_->dropped() || buffer.empty()) {
        return 0;
    }
    const auto now = SimClock::now();
    const auto next = radio_->nextOutputTime();
    if (!next) {
        return 0;
    }
    // When the answer is due after now plus wait, the whole wait is slept and 0 is returned.
    // Otherwise the thread sleeps exactly until the answer is due: with a 50 ms wait and an answer
    // 20 ms away, it sleeps 20 ms and takes the output.
    if (*next > now) {
        const auto deadline = now + wait;
        if (*next > deadline) {
            std::this_thread::sleep_until(deadline);
            return 0;
        }
        sleepUntilPrecisely(*next);
    }
    return radio_->takeOutput(buffer, SimClock::now());
}

bool SimTransport::exhausted() const {
    return !open_ || radio_->dropped() || !radio_->hasOutput();
}

std::string SimTransport::lastError() const {
    return radio_->dropped() ? "the virtual radio dropped the link" : std::string();
}

}  // namespace dmrcps::link

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "link/transport.h"
#include "link/virtual_radio.h"

namespace dmrcps::link {

// Serves a virtual radio over TCP on a loopback address, one connection
// after another, until stopped. Each connection is one session of the radio;
// its memory carries over from one connection to the next.
class SimServer {
public:
    // The host is taken to have paused once no byte came for this long.
    static constexpr Millis kInputPause{10};

    explicit SimServer(VirtualRadio& radio);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds and listens. Only loopback addresses are served: the virtual
    // radio has no access control. Port 0 picks a free port.
    bool listen(const std::string& host, std::uint16_t port, std::string* error);
    std::uint16_t port() const { return port_; }

    // Serves until stop(); returns at once when not listening.
    void serve();
    // Ends serve() (the current connection is closed). Safe from any thread
    // and from a signal handler.
    void stop();

    // Called on the serving thread after each connection has ended.
    std::function<void()> onConnectionEnd;

private:
    void serveConnection(int fd);
    bool sendAll(int fd, const std::uint8_t* data, std::size_t size);

    VirtualRadio& radio_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace dmrcps::link

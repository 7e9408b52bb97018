/*
 * Serves a VirtualRadio to one TCP client at a time on a loopback socket. listen() resolves the
 * host, keeps only loopback results, binds the first that works and records the port actually
 * bound. serve() then polls the listening socket together with the read end of a self-pipe, and
 * serves each accepted connection to its end before accepting the next. stop() sets the stopping
 * flag and writes a byte to the pipe, which wakes whichever poll is waiting, so both loops see the
 * flag. Within a connection, output the radio has due is sent first; then poll waits for client
 * bytes, the radio's next answer time or the end of an input pause.
 */
#include "link/sim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace dmrcps::link {

namespace {

bool isLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// Empties the wake pipe so that a byte written by stop() does not make every later poll return at
// once. The read end is non-blocking (pipe2 with O_NONBLOCK), so the loop ends when read fails
// with EAGAIN rather than blocking.
void drain(int fd) {
    std::array<char, 64> scratch{};
    while (::read(fd, scratch.data(), scratch.size()) > 0) {
    }
}

}  // namespace

SimServer::SimServer(VirtualRadio& radio) : radio_(radio) {
    // When the pipe cannot be made, both ends are set to -1: listen() then fails with a pipe
    // error, and stop() writes nothing.
    if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
        wake_[0] = wake_[1] = -1;
    }
}

SimServer::~SimServer() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool SimServer::listen(const std::string& host, std::uint16_t port, std::string* error) {
    // Stores the message only when the caller passed somewhere to put it, and always yields false,
    // so each failure path is a single return.
    auto failWith = [&](std::string text) {
        if (error != nullptr) {
            *error = std::move(text);
        }
        return false;
    };
    if (wake_[0] < 0) {
        return failWith(std::string("pipe: ") + std::strerror(errno));
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string portText = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), portText.c_str(), &hints, &found); rc != 0) {
        return failWith(host + ": " + ::gai_strerror(rc));
    }
    // This message stands when getaddrinfo returned only non-loopback addresses. A socket, bind or
    // listen failure on a loopback address replaces it, so the caller sees the last such errno
    // text.
    std::string reason = host + ": not a loopback address";
    // The loop stops at the first address that binds and listens, because listenFd_ is then no
    // longer negative.
    for (addrinfo* a = found; a != nullptr && listenFd_ < 0; a = a->ai_next) {
        if (!isLoopback(a->ai_addr)) {
            continue;
        }
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            reason = std::strerror(errno);
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4) != 0) {
            reason = host + ":" + portText + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        // getsockname gives the port actually bound. That port differs from the requested one when
        // port 0 let the system choose.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ =
            ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        listenFd_ = fd;
    }
    ::freeaddrinfo(found);
    return listenFd_ >= 0 || failWith(reason);
}

// Only an atomic store and a write(2) to a non-blocking pipe are done here. The write's result is
// ignored: a pipe too full to take the byte already holds a wake byte.
void SimServer::stop() {
    stopping_.store(true);
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }
}

void SimServer::serve() {
    // A poll failure other than EINTR returns at once. Because connections are served inline, a
    // second client waits in the listen backlog of 4 until the first one ends.
    while (listenFd_ >= 0 && !stopping_.load()) {
        std::array<pollfd, 2> fds{{{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake pipe is checked before accepting, so a stop wins over a waiting client. After
        // draining, the loop condition sees stopping_ and returns.
        if (fds[1].revents != 0) {
            drain(wake_[0]);
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            // Accepted sockets are non-blocking: recv in serveConnection never waits beyond what
            // poll allowed, and a full send buffer shows up as EAGAIN, which sendAll handles.
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                serveConnection(fd);
            }
        }
    }
}

// Retries on EINTR. On EAGAIN it waits up to kWriteLimit for room. A timeout or any other error
// returns false, which ends the connection.
bool SimServer::sendAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(kWriteLimit.count())) <= 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

void SimServer::serveConnection(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Each connection is one radio session, bracketed by connect() and disconnect(). TCP_NODELAY
    // lets the small answers leave at once.
    radio_.connect();
    std::array<std::uint8_t, 4096> buffer{};
    // lastInput starts at the clock's epoch, so before any byte arrives the input pause is already
    // over. pendingInput decides whether that matters.
    SimClock::time_point lastInput{};
    for (;;) {
        auto now = SimClock::now();
        // Send what is due.
        bool sendFailed = false;
        // takeOutput returns 0 once nothing more is due at now, which ends the inner loop.
        while (const std::size_t n = radio_.takeOutput(buffer, now)) {
            if (!sendAll(fd, buffer.data(), n)) {
                sendFailed = true;
                break;
            }
        }
        if (sendFailed || radio_.dropped() || stopping_.load()) {
            break;
        }
        // Wait for input, the next answer or the end of a pause.
        int timeout = -1;
        if (const auto next = radio_.nextOutputTime()) {
            const auto left = *next - now;
            // When the next answer is at most 2 ms away, the thread sleeps precisely up to it
            // instead of relying on poll's millisecond timeout. Otherwise poll waits until 1 ms
            // before the answer: with 10 ms left the timeout is 9 ms, and the next pass closes the
            // gap.
            if (left <= std::chrono::milliseconds(2)) {
                sleepUntilPrecisely(*next);
                continue;
            }
            timeout = static_cast<int>(
                std::chrono::duration_cast<Millis>(left - std::chrono::milliseconds(1)).count());
        }
        // While input awaits a pause, the timeout is cut to when kInputPause after the last byte
        // runs out, rounded up: a last byte 3.2 ms ago leaves ceil(6.8) = 7 ms. The smaller of the
        // two timeouts wins. A timeout of -1 waits only for a byte or a wake.
        if (radio_.pendingInput()) {
            const auto left = std::chrono::ceil<Millis>(lastInput + kInputPause - now).count();
            const int pause = left > 0 ? static_cast<int>(left) : 0;
            timeout = timeout < 0 ? pause : std::min(timeout, pause);
        }
        std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}}};
        const int rc = ::poll(fds.data(), fds.size(), timeout);
        // On EINTR, rc is -1 and both revents checks below are skipped, so the loop only
        // recomputes its timeouts.
        if (rc < 0 && errno != EINTR) {
            break;
        }
        now = SimClock::now();
        // A wake here closes the connection. serve() then sees stopping_ and returns.
        if (rc > 0 && fds[1].revents != 0) {
            drain(wake_[0]);
            break;
        }
        if (rc > 0 && fds[0].revents != 0) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            // A recv result of 0 means the client closed. EAGAIN, EWOULDBLOCK or EINTR on the
            // non-blocking socket only mean that no byte is there yet.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
                break;
            }
            if (n > 0) {
                radio_.receive(
                    std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)), now);
                lastInput = now;
            }
        }
        // Once no byte has come for kInputPause, the radio is told the input has paused; over TCP
        // this is how it learns where the host's transfer ended.
        if (radio_.pendingInput() && now - lastInput >= kInputPause) {
            radio_.inputPause(now);
        }
    }
    // Every way out of the loop reaches this point, so the radio is disconnected and the socket
    // closed before onConnectionEnd runs.
    radio_.disconnect();
    ::close(fd);
    if (onConnectionEnd) {
        onConnectionEnd();
    }
}

}  // namespace dmrcps::link

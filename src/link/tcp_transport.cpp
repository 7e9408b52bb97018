#include "link/tcp_transport.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dmrcps::link {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<Millis>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline; poll is restarted after a
// signal. True when the event came.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        if (rc > 0) {
            return true;
        }
        if (rc == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

TcpTransport::TcpTransport(std::string host, std::uint16_t port)
    : host_(std::move(host)), port_(port) {}

TcpTransport::~TcpTransport() {
    close();
}

void TcpTransport::fail(std::string what) {
    error_ = std::move(what);
    ended_ = true;
}

bool TcpTransport::open() {
    close();
    calls_ = 0;
    error_.clear();
    ended_ = false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(port_);
    if (const int rc = ::getaddrinfo(host_.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error_ = host_ + ": " + ::gai_strerror(rc);
        return false;
    }
    const auto deadline = Clock::now() + kConnectLimit;
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error_ = std::strerror(errno);
            continue;
        }
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            if (waitFor(fd, POLLOUT, deadline)) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
                errno = err;
            } else {
                errno = ETIMEDOUT;
            }
        }
        if (rc != 0) {
            error_ = host_ + ":" + port + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        // Frames are small and each waits for its answer: send at once.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // From here on the socket blocks, within limits set on the socket,
        // so that an exchange costs one send and one receive.
        const timeval sendLimit{static_cast<time_t>(kWriteLimit.count() / 1000),
                                static_cast<suseconds_t>(kWriteLimit.count() % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        receiveLimit_ = Millis{0};
        fd_ = fd;
    }
    ::freeaddrinfo(found);
    if (fd_ >= 0) {
        error_.clear();
    }
    return fd_ >= 0;
}

void TcpTransport::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    inBegin_ = inEnd_ = 0;
}

std::size_t TcpTransport::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || ended_) {
        return 0;
    }
    // The socket blocks with a send limit of kWriteLimit (set at open): a
    // frame normally goes in one call.
    const auto deadline = Clock::now() + kWriteLimit;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ++calls_;
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR && Clock::now() < deadline) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            error_ = "write timed out";
            return 0;
        }
        fail(std::strerror(errno));
        return 0;
    }
    return sent;
}

bool TcpTransport::setReceiveLimit(Millis wait) {
    if (wait == receiveLimit_) {
        return true;
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    const timeval limit{static_cast<time_t>(us / 1'000'000),
                        static_cast<suseconds_t>(us % 1'000'000)};
    ++calls_;
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
        return false;
    }
    receiveLimit_ = wait;
    return true;
}

std::size_t TcpTransport::read(std::span<std::uint8_t> buffer, Millis wait) {
    if (fd_ < 0 || buffer.empty()) {
        return 0;
    }
    // What an earlier receive brought beyond what was asked for comes first.
    if (inBegin_ < inEnd_) {
        const std::size_t n = std::min(buffer.size(), inEnd_ - inBegin_);
        std::memcpy(buffer.data(), in_.data() + inBegin_, n);
        inBegin_ += n;
        return n;
    }
    if (ended_) {
        return 0;
    }
    // One receive: at once when nothing may be waited for, otherwise blocking
    // with the socket's receive limit set to the wait (a system call of its
    // own only when the wait differs from the last one). Small requests are
    // read into the transport's buffer, so the rest of a reply that is asked
    // for piece by piece is already here.
    const bool direct = buffer.size() >= in_.size();
    std::uint8_t* into = direct ? buffer.data() : in_.data();
    const std::size_t room = direct ? buffer.size() : in_.size();
    const auto deadline = Clock::now() + wait;
    for (;;) {
        const Millis left = std::chrono::ceil<Millis>(deadline - Clock::now());
        const bool block = left > Millis{0};
        if (block && !setReceiveLimit(left)) {
            fail(std::strerror(errno));
            return 0;
        }
        const ssize_t n = ::recv(fd_, into, room, block ? 0 : MSG_DONTWAIT);
        ++calls_;
        if (n > 0) {
            if (direct) {
                return static_cast<std::size_t>(n);
            }
            inBegin_ = 0;
            inEnd_ = static_cast<std::size_t>(n);
            return read(buffer, Millis{0});
        }
        if (n == 0) {
            fail("the connection was closed by the other side");
            return 0;
        }
        if (errno == EINTR && block) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return 0;
        }
        fail(std::strerror(errno));
        return 0;
    }
}

}  // namespace dmrcps::link

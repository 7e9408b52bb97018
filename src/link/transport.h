#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dmrcps::link {

using Millis = std::chrono::milliseconds;

// Time limits of the link.
inline constexpr Millis kWriteLimit{500};  // completion of one write
inline constexpr Millis kReadLimit{2000};
inline constexpr Millis kStopSlice{
    50};  // how soon a stop is seen inside a wait   // one read waiting for data
inline constexpr Millis kPurgeBudget{500};  // discarding stale input
inline constexpr std::size_t kPurgeChunk = 1024;

// A byte stream to the radio with time limits. It knows nothing of frames
// or commands: everything the program says to the radio passes through
// write, read, readExact and purge.
//
// A transport is used by one thread at a time.
class Transport {
public:
    virtual ~Transport() = default;

    // Opens the link, closing it first when it is open.
    virtual bool open() = 0;
    // Closing a closed link does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Sends the bytes as they are, as one transfer. Returns the number of
    // bytes written, or 0 on an error or when the write did not complete
    // within kWriteLimit.
    virtual std::size_t write(std::span<const std::uint8_t> bytes) = 0;

    // Delivers what has arrived, up to buffer.size() bytes, waiting at most
    // `wait` for the first of them. Returns the number delivered; 0 when
    // nothing came, on an error, or on a closed link.
    virtual std::size_t read(std::span<std::uint8_t> buffer, Millis wait) = 0;

    // True when nothing more can arrive until the link is opened again: the
    // peer is gone, the link failed or is closed, or (for the virtual radio
    // in process) the radio has nothing left to say. Exact reads stop early
    // instead of waiting out their limit.
    virtual bool exhausted() const = 0;

    // The reason of the last failure of open, read or write, in plain words;
    // empty when there is none to tell.
    virtual std::string lastError() const { return {}; }

    // How long one read waits for data inside readExact (kReadLimit unless
    // changed: tests shorten it).
    Millis readWait() const { return readWait_; }
    void setReadWait(Millis wait) { readWait_ = wait; }

    // Reads until buffer.size() bytes have arrived or `limit` has passed.
    // Each attempt asks only for the bytes still missing, so no more than
    // buffer.size() bytes are ever consumed. The limit is tested between
    // attempts and one attempt waits up to readWait(): a reply that starts
    // late but within the read limit is still taken, as the radio expects.
    std::size_t readExact(std::span<std::uint8_t> buffer, Millis limit);
    // The same, ended early once `stop` answers true: the wait is taken in
    // slices of kStopSlice so that a user's cancel is seen within one slice.
    std::size_t readExact(std::span<std::uint8_t> buffer, Millis limit,
                          const std::function<bool()>& stop);

    // Discards input that is waiting: reads up to kPurgeChunk bytes at a time
    // as long as each read delivers something, for at most kPurgeBudget.
    void purge();

protected:
    // How long a purge read waits for stale input.
    virtual Millis purgeReadWait() const { return Millis{0}; }

private:
    Millis readWait_ = kReadLimit;
};

}  // namespace dmrcps::link

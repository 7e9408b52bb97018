/*
 * Builds the seven clock bytes the radio expects, either from a parsed "YYYY-MM-DD HH:MM:SS" text
 * or from the computer's local time, and sends them in one link session. runSetClock opens the
 * link, enters clock mode and only then turns the time into bytes, so a local time is taken at the
 * moment of sending.
 */
#include "service/clock.h"

#include <chrono>
#include <ctime>
#include <string>

#include "link/exchanges.h"
#include "link/transfer.h"

namespace dmrcps::service {

using namespace link;

ClockBytes clockBytes(const ClockTime& time) {
    // The year goes low byte first: year 300 (0x012C) is sent as 0x2C, 0x01; the other fields are
    // assumed to fit a byte.
    return {static_cast<std::uint8_t>(time.year & 0xFF),
            static_cast<std::uint8_t>((time.year >> 8) & 0xFF),
            static_cast<std::uint8_t>(time.month),
            static_cast<std::uint8_t>(time.day),
            static_cast<std::uint8_t>(time.hour),
            static_cast<std::uint8_t>(time.minute),
            static_cast<std::uint8_t>(time.second)};
}

ClockBytes localClockBytes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form; on failure the fixed marker bytes from the header
    // are sent.
    if (localtime_r(&now, &local) == nullptr) {
        return {0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    }
    return clockBytes(ClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)});
}

std::optional<ClockTime> parseClockTime(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (text.size() != kShape.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Each '0' in kShape needs a digit and every other character must match exactly, so
        // std::stoi below always gets digits and cannot throw.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) {
            return std::nullopt;
        }
    }
    auto number = [text](std::size_t at, std::size_t n) {
        return std::stoi(std::string(text.substr(at, n)));
    };
    ClockTime t{number(0, 4),  number(5, 2),  number(8, 2),
                number(11, 2), number(14, 2), number(17, 2)};
    using namespace std::chrono;
    const year_month_day date{year(t.year), month(static_cast<unsigned>(t.month)),
                              day(static_cast<unsigned>(t.day))};
    // date.ok() rejects month 13 or day 30 of month 2 and takes leap years into account.
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

void runSetClock(Transport& t, const std::optional<ClockTime>& time, ServiceBlock& block) {
    if (!t.open()) {
        block.fail(status::kPortConn, Step::Open);
        return;
    }
    if (linkEnterClockMode(t) != 1) {
        block.fail(status::kWriteError, Step::ClockMode);
        t.close();
        return;
    }
    // Reached only after clock mode is entered, so the local time is read as late as possible.
    const ClockBytes bytes = time ? clockBytes(*time) : localClockBytes();
    if (linkSetClock(t, bytes) != 1) {
        block.fail(status::kWriteError, Step::SetClock);
        t.close();
        return;
    }
    t.close();
    block.setStatus(status::kWriteDone);
}

}  // namespace dmrcps::service

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/transport.h"
#include "service/service_job.h"

// Setting the radio's real-time clock.
namespace dmrcps::service {

struct ClockTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

using ClockBytes = std::array<std::uint8_t, 7>;

// Year (16-bit, low byte first), month, day, hour, minute, second.
ClockBytes clockBytes(const ClockTime& time);
// The computer's local time now. When the conversion fails the year, month
// and day are sent as 0 and the hour, minute and second as 0xFF.
ClockBytes localClockBytes();
// "YYYY-MM-DD HH:MM:SS" with a real date and time of day; nothing otherwise.
std::optional<ClockTime> parseClockTime(std::string_view text);

// Opens the link, enters clock mode and sends the time (`time`, or the local
// time at the moment it is sent). Status 17 when the radio takes it, else 1
// or 14 with the failed step.
void runSetClock(link::Transport& t, const std::optional<ClockTime>& time, ServiceBlock& block);

}  // namespace dmrcps::service

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "link/crc16.h"
#include "link/transport.h"

// The request/reply exchanges spoken to the radio. Each function builds its
// frame, writes it, reads the reply within its limit, checks it and returns
// a result; none keeps state between calls and none closes the link. The
// order in which they are used belongs to the procedures that call them.
namespace dmrcps::link {

inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kReady = 0x43;  // 'C': ready to receive (upgrade)

// Results shared by the exchanges.
inline constexpr int kLinkOk = 1;
inline constexpr int kLinkFailed = -1;
inline constexpr int kLinkRefused = -97;  // the radio refused the password

// Reply limits.
inline constexpr Millis kReplyLimit{500};
inline constexpr Millis kPasswordLimit{2000};
inline constexpr Millis kStoreLimit{1000};
// The radio prepares for the firmware (about 10 s) before it answers the
// header packet.
inline constexpr Millis kHeaderPacketLimit{10500};

// Memory frames move at most this many data bytes in every use.
inline constexpr std::size_t kPieceSize = 64;
// An information reply longer than this is refused.
inline constexpr std::size_t kInfoMaxLength = 64;

enum class Direction : int { Read = 0, Write = 1 };

// Memory frames: the long form ("R"/"W", 24-bit little-endian address) for
// the programmable memory, the short form ("G"/"S") for the radio
// information memory below address 0x100.
enum class AddressForm { Long, Short };

using RadioIdentity = std::array<std::uint8_t, 7>;

// "PSEARCH" after discarding stale input; up to 3 attempts. The radio's
// 7-byte identity, or nothing. A silent radio keeps the search waiting for
// seconds: `stop` (the user's cancel) is asked between attempts and inside
// each wait, and ends the search at once.
std::optional<RadioIdentity> linkSearch(Transport& t, const std::function<bool()>& stop = {});

// "PASSSTA": -1 when the reply is short or not "P"; 1 when no password is set
// for the direction; otherwise "PASWORD" is sent: 2 when the radio
// acknowledges it (a password must follow), else -1.
int linkPasswordState(Transport& t, Direction direction);

// "P", "R" or "W", then the first 8 characters of the password, zero-padded.
// 1 accepted, kLinkRefused on NAK, -1 otherwise.
int linkSendPassword(Transport& t, Direction direction, std::string_view password);

// "SYSINFO": 1 on ACK, else -1.
int linkEnterSystemInfo(Transport& t);

// Information item `item` (10: the programmable memory area; 6, 7, 14:
// further areas; 1: a version text). 1 with the data in `out`, else -1.
int linkReadInfoItem(Transport& t, std::uint8_t item, std::vector<std::uint8_t>& out);

// Information record `index` (0, 16, 32 hold the radio's first bytes).
// 1 with the record's bytes in `out` (their count is the reply's length
// byte), else -1.
int linkReadInfoRecord(Transport& t, std::uint16_t index, std::vector<std::uint8_t>& out);

// The bytes FF FF FF FF 0C that precede program mode; nothing is awaited.
int linkPreModeSequence(Transport& t);

// "DMR5906", ACK, the byte 02, 8 bytes (not examined), ACK, ACK. 1, else -1.
int linkEnterProgramMode(Transport& t);

// Reads out.size() bytes (at most 255; 64 in every use) at `address`. The
// reply must repeat the request's address bytes; then ACK is sent and must be
// answered by ACK. `out` is filled only from a complete, matching reply.
// 1, else -1.
int linkReadMemory(Transport& t, AddressForm form, std::uint32_t address,
                   std::span<std::uint8_t> out);

// Writes the data (at most 255 bytes) at `address`. 1 on ACK, else -1.
int linkWriteMemory(Transport& t, AddressForm form, std::uint32_t address,
                    std::span<const std::uint8_t> data);

// "E" 0 0 0 0 before a firmware upgrade; returns the count read (0 or 1).
int linkEndCommand(Transport& t);

// Test mode: "PCTESTM", 1 on ACK else 0.
int linkEnterTestMode(Transport& t);
// Test items 1 and 0x2A hold 16-bit values, every other item a byte.
int testItemWidth(std::uint8_t item);
// The value of a test item, or -1.
int linkReadTestItem(Transport& t, std::uint8_t item);
// Sets a test item for now (1, else 0) or stores it in the radio (1, else 0).
int linkWriteTestItem(Transport& t, std::uint8_t item, unsigned value);
int linkStoreTestItem(Transport& t, std::uint8_t item, unsigned value);

// Clock: "RTCITEM" (1 on ACK else 0), then the 7 clock bytes: year (16-bit,
// low byte first), month, day, hour, minute, second (1 on ACK else 0).
int linkEnterClockMode(Transport& t);
int linkSetClock(Transport& t, std::span<const std::uint8_t, 7> clock);

// The radio's model text: "R", ACK, "M" 0 0 0 1, a 3-byte header with the
// length n, ACK, then n bytes (bytes that do not arrive stay 0). 1 with the n
// bytes in `out`, else 0.
int linkReadModel(Transport& t, std::vector<std::uint8_t>& out);

// Firmware upgrade: 0x31 answered by "C" (1, else 0).
int linkStartUpgrade(Transport& t);
// The header packet: 0x01, "C", the 130-byte body, the check bytes, then ACK
// and "C" once the radio is ready (up to kHeaderPacketLimit). 1, else -1.
int linkSendHeaderPacket(Transport& t, const UpgradePacket& packet);
// Data packets of 1024 (start byte 0x02) or 128 (0x01) data bytes; the radio
// answers "C" to the start byte and ACK to the packet. 1, else -1.
int linkSendPacket1K(Transport& t, const UpgradePacket& packet);
int linkSendPacket128(Transport& t, const UpgradePacket& packet);
// 0x04 answered by "C" (1, else 0).
int linkSendEndOfTransfer(Transport& t);

}  // namespace dmrcps::link

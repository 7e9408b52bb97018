#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"
#include "link/transport.h"
#include "service/service_job.h"

// The alignment page (the first 768 bytes of image block 2) and the test
// items a radio in test mode adjusts live.
namespace dmrcps::service {

inline constexpr std::size_t kAlignmentOffset = 0x2000;
inline constexpr std::size_t kAlignmentSize = 768;
inline constexpr std::uint8_t kAlignmentTag = 2;
using AlignmentPage = std::array<std::uint8_t, kAlignmentSize>;

// --- The page's fields ---

// What a list offers: "0".."n-1" (stored as the position), "1".."32"
// (stored as position + 1), the four crystal entries (stored as position +
// 8), or a 16-bit value "0".."1023".
enum class ListKind { Byte256, Byte128, Byte32, Squelch10, Ratio32, Crystal, Word1024 };

struct AlignmentList {
    int control;
    std::size_t offset;  // image offset
    ListKind kind;
};
std::span<const AlignmentList> alignmentLists();
const AlignmentList* findAlignmentList(int control);
// The entries of a list, in order.
std::vector<std::string> listEntries(ListKind kind);

// The text fields: built-in band edges (0.1 MHz as four BCD digits), the
// crystal and frequency-stability texts (two decimals), the frequency
// stability number and the test frequencies.
enum class TextKind { BandEdge, Crystal, Stability, Frequency };
struct AlignmentText {
    int control;
    std::size_t offset;
    TextKind kind;
};
std::span<const AlignmentText> alignmentTexts();
const AlignmentText* findAlignmentText(int control);

// What storing a text did.
enum class TextStore {
    Stored,    // as typed
    Replaced,  // out of range: a limit or the default was stored instead
    Refused,   // not a value: the field keeps what it had
};

// The microphone gains kept in the general settings page.
inline constexpr std::size_t kMicGainOffset = 0x5040;
inline constexpr int kInternalMicGainMax = 15;
inline constexpr int kExternalMicGainPositions = 4;

class AlignmentModel {
public:
    explicit AlignmentModel(CodeplugImage& image) : image_(image) {}

    // The list position a byte shows; -1 when the byte holds no entry.
    int listPosition(const AlignmentList& list) const;
    void setListPosition(const AlignmentList& list, int position);

    std::string text(const AlignmentText& field) const;
    TextStore setText(const AlignmentText& field, std::string_view text);

    int internalMicGain() const;
    void setInternalMicGain(int gain);
    int externalMicGain() const;
    void setExternalMicGain(int position);

    AlignmentPage page() const;
    void setPage(const AlignmentPage& page);

private:
    CodeplugImage& image_;
};

// --- Procedures ---

struct AlignmentRead {
    AlignmentPage page{};
    std::string version;  // the radio's version text
};

// Finds the sector holding tag 2 (a write gives the first free sector the tag
// when there is none) and reads or writes the page there, writing the tag
// again afterwards. Read: status 16 with `out` filled; write: 17; else 1, 2,
// 12 or 14 with the failed step. `out` is filled only by a complete read.
void runAlignmentRead(link::Transport& t, AlignmentRead& out, ServiceBlock& block);
void runAlignmentWrite(link::Transport& t, const AlignmentPage& page, std::string& version,
                       ServiceBlock& block);

// --- Test items ---

inline constexpr std::uint8_t kReadOnlyTestItem = 42;
// 65535 for item 1, 255 for the others.
unsigned testItemMaximum(std::uint8_t item);
bool testItemReadOnly(std::uint8_t item);
// The value after one step up (+1) or down (-1); nothing when the item is
// read-only or the value is at its limit.
std::optional<unsigned> steppedTestItem(std::uint8_t item, unsigned value, int step);

enum class TestItemAction { Get, Set, Store };
struct TestItemRequest {
    TestItemAction action = TestItemAction::Get;
    std::uint8_t item = 1;
    unsigned value = 0;
};

// Why a request is refused before anything is sent: empty when it may go.
std::string_view testItemRefusal(const TestItemRequest& request);

// Opens the link, enters test mode and reads, sets or stores the item; then
// lets the radio settle (200 ms after a read or a set, 500 ms after a store,
// unless `settle` says otherwise). Status 16 (get) or 17 with the value in
// `value`, else 1 or 14 with the failed step.
void runTestItem(link::Transport& t, const TestItemRequest& request, unsigned& value,
                 ServiceBlock& block, std::optional<link::Millis> settle = std::nullopt);

}  // namespace dmrcps::service

/*
 * Binds the alignment page of a memory image to dialog controls and carries that page to and from
 * the device over the link. Two fixed tables map control numbers to byte offsets with a list or
 * text kind; AlignmentModel converts list positions and edited texts to stored bytes and back,
 * checking texts as scaled decimals. runAlignmentRead and runAlignmentWrite share locate(), which
 * opens the link and finds or claims the sector tagged kAlignmentTag. They then move the page in
 * kPieceSize pieces, rewrite the tag and report through the ServiceBlock. runTestItem enters test
 * mode, reads, sets or stores one item, then pauses.
 */
#include "service/alignment.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "image/codecs.h"
#include "link/exchanges.h"
#include "link/sector_map.h"
#include "link/transfer.h"

namespace dmrcps::service {

using namespace link;

namespace {

// Each run adds one entry per byte, with control numbers rising alongside the byte: run(22, 30,
// 3522, Byte256) gives controls 3522..3530 for bytes kAlignmentOffset+22..+30. The base number is
// chosen per run, so a control cannot be derived from its byte.
std::vector<AlignmentList> makeLists() {
    std::vector<AlignmentList> lists;
    // Bytes first..last of the page on controls from `control` on.
    auto run = [&lists](std::size_t first, std::size_t last, int control, ListKind kind) {
        for (std::size_t k = first; k <= last; ++k) {
            lists.push_back({control + static_cast<int>(k - first), kAlignmentOffset + k, kind});
        }
    };
    run(12, 13, 3512, ListKind::Ratio32);
    run(22, 30, 3522, ListKind::Byte256);
    run(36, 37, 3536, ListKind::Byte256);
    run(39, 39, 3539, ListKind::Word1024);
    run(42, 44, 3542, ListKind::Byte256);
    run(78, 78, 3545, ListKind::Squelch10);
    run(64, 73, 3664, ListKind::Byte256);
    run(166, 173, 3566, ListKind::Byte256);
    run(176, 178, 3576, ListKind::Byte256);
    run(208, 217, 3680, ListKind::Byte256);
    run(512, 514, 3600, ListKind::Byte256);
    run(515, 516, 3603, ListKind::Byte32);
    run(517, 517, 3605, ListKind::Crystal);
    run(528, 533, 3610, ListKind::Byte128);
    run(640, 642, 3620, ListKind::Byte256);
    run(645, 646, 3625, ListKind::Byte256);
    run(672, 674, 3630, ListKind::Byte256);
    return lists;
}

// Built on the first call and never changed afterwards, so the span from alignmentLists and the
// pointers from findAlignmentList stay valid for the rest of the program.
const std::vector<AlignmentList>& lists() {
    static const std::vector<AlignmentList> instance = makeLists();
    return instance;
}

// The kind selects the codec and the byte count: two bytes for BandEdge, four for Crystal and
// Frequency, and one little-endian 16-bit word for Stability.
constexpr AlignmentText kTexts[] = {
    {3500, 0x2000, TextKind::BandEdge},  {3502, 0x2002, TextKind::BandEdge},
    {3504, 0x2004, TextKind::Crystal},   {3508, 0x2008, TextKind::Crystal},
    {3514, 0x200E, TextKind::Stability}, {3548, 0x2030, TextKind::Frequency},
    {3552, 0x2034, TextKind::Frequency}, {3556, 0x2038, TextKind::Frequency},
    {3580, 0x20C0, TextKind::Frequency}, {3584, 0x20C4, TextKind::Frequency},
    {3588, 0x20C8, TextKind::Frequency}, {3592, 0x20CC, TextKind::BandEdge},
    {3594, 0x20CE, TextKind::BandEdge},  {3608, 0x2208, TextKind::Frequency},
};

// The stored byte is the list position plus kCrystalBase, so byte 8 shows "12.8M" and byte 11
// shows "26M".
constexpr const char* kCrystalEntries[] = {"12.8M", "13M", "25.6M", "26M"};
constexpr int kCrystalBase = 8;

// Word1024, like any value outside the enum, falls through to the final return of 1024.
int entryCount(ListKind kind) {
    switch (kind) {
        case ListKind::Byte256:
            return 256;
        case ListKind::Byte128:
            return 128;
        case ListKind::Byte32:
        case ListKind::Ratio32:
            return 32;
        case ListKind::Squelch10:
            return 10;
        case ListKind::Crystal:
            return 4;
        case ListKind::Word1024:
            break;
    }
    return 1024;
}

// A decimal number with at most `places` digits after the point, scaled by
// 10^places; nothing for anything else.
std::optional<std::int64_t> decimalValue(std::string_view text, int places) {
    // With places 2, "12.8" gives whole 12 and fraction 8 with one decimal; the fraction is padded
    // to 80, giving 12*100+80 = 1280. "12.345" is refused at its third decimal, "" and "." have no
    // digits, and "-1" or "1e3" fail on the first character that is neither a digit nor the first
    // point.
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                if (++decimals > places) {
                    return std::nullopt;
                }
                fraction = fraction * 10 + (c - '0');
            } else if ((whole = whole * 10 + (c - '0')) > 1'000'000'000) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    for (; decimals < places; ++decimals) {
        fraction *= 10;
    }
    std::int64_t scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    return whole * scale + fraction;
}

// Both ranges are in decimalValue's scaled units: band edges have one place (6000 is 600.0),
// crystals have two (9900 is 99.00).
constexpr std::int64_t kBandEdgeLow = 1000;  // 100.0 MHz in 0.1 MHz
constexpr std::int64_t kBandEdgeHigh = 6000;
constexpr std::int64_t kCrystalLow = 1000;  // 10.00
constexpr std::int64_t kCrystalHigh = 9900;
// One byte at kMicGainOffset holds both gains: the internal gain in the low four bits and the
// external gain in bits 4 and 5, and each setter rewrites only its own bits.
constexpr unsigned kMicInternalMask = 0x0F;
constexpr unsigned kMicExternalShift = 4;
constexpr unsigned kMicExternalMask = 0x30;

}  // namespace

std::span<const AlignmentList> alignmentLists() {
    return lists();
}

// A linear search; nullptr when the control is not one of the alignment lists.
const AlignmentList* findAlignmentList(int control) {
    const auto& all = lists();
    const auto it = std::find_if(
        all.begin(), all.end(), [control](const AlignmentList& l) { return l.control == control; });
    return it == all.end() ? nullptr : &*it;
}

std::vector<std::string> listEntries(ListKind kind) {
    std::vector<std::string> entries;
    if (kind == ListKind::Crystal) {
        entries.assign(std::begin(kCrystalEntries), std::end(kCrystalEntries));
        return entries;
    }
    // A Ratio32 list shows "1".."32" because its stored byte is the position plus one; the other
    // numeric kinds count from 0.
    const int first = kind == ListKind::Ratio32 ? 1 : 0;
    for (int i = 0; i < entryCount(kind); ++i) {
        entries.push_back(std::to_string(first + i));
    }
    return entries;
}

std::span<const AlignmentText> alignmentTexts() {
    return kTexts;
}

const AlignmentText* findAlignmentText(int control) {
    const auto it =
        std::find_if(std::begin(kTexts), std::end(kTexts),
                     [control](const AlignmentText& t) { return t.control == control; });
    return it == std::end(kTexts) ? nullptr : &*it;
}

// Undoes the offset that setListPosition adds. A value outside the kind's range gives -1, meaning
// no selection: Ratio32 byte 0 gives -1, and Crystal byte 12 gives 4, which is not below 4.
int AlignmentModel::listPosition(const AlignmentList& list) const {
    int position = 0;
    switch (list.kind) {
        case ListKind::Word1024:
            position = image_.u16le(list.offset);
            break;
        case ListKind::Ratio32:
            position = image_.u8(list.offset) - 1;
            break;
        case ListKind::Crystal:
            position = image_.u8(list.offset) - kCrystalBase;
            break;
        default:
            position = image_.u8(list.offset);
            break;
    }
    return position >= 0 && position < entryCount(list.kind) ? position : -1;
}

void AlignmentModel::setListPosition(const AlignmentList& list, int position) {
    // An out-of-range position is ignored and the image stays as it was.
    if (position < 0 || position >= entryCount(list.kind)) {
        return;
    }
    switch (list.kind) {
        case ListKind::Word1024:
            image_.setU16le(list.offset, static_cast<std::uint16_t>(position));
            return;
        case ListKind::Ratio32:
            image_.setU8(list.offset, static_cast<std::uint8_t>(position + 1));
            return;
        case ListKind::Crystal:
            image_.setU8(list.offset, static_cast<std::uint8_t>(position + kCrystalBase));
            return;
        default:
            image_.setU8(list.offset, static_cast<std::uint8_t>(position));
            return;
    }
}

// Frequency reaches the final return, as does any kind outside the enum.
std::string AlignmentModel::text(const AlignmentText& field) const {
    switch (field.kind) {
        case TextKind::BandEdge:
            return codec::align4LoadText(image_.bytes(field.offset, 2));
        case TextKind::Crystal:
            return codec::align2LoadText(image_.bytes(field.offset, 4));
        case TextKind::Stability:
            return std::to_string(image_.u16le(field.offset));
        case TextKind::Frequency:
            break;
    }
    return codec::freqLoadText(image_.bytes(field.offset, 4));
}

// Stored means the text was written as given, Replaced that a clamped or default value was written
// instead, and Refused that the image was not touched.
TextStore AlignmentModel::setText(const AlignmentText& field, std::string_view text) {
    switch (field.kind) {
        case TextKind::BandEdge: {
            // Built-in band edges lie between 100 and 600 MHz; anything else
            // becomes 100 MHz.
            const auto v = text.size() <= 5 ? decimalValue(text, 1) : std::nullopt;
            // Texts longer than five characters are not parsed. "433.5" gives 4335, which is in
            // range; "700" gives 7000 and "abc" gives nothing, so both store 1000 and report
            // Replaced.
            const bool inRange = v && *v >= kBandEdgeLow && *v <= kBandEdgeHigh;
            codec::align4Store(static_cast<unsigned>(inRange ? *v : kBandEdgeLow),
                               image_.bytes(field.offset, 2));
            return inRange ? TextStore::Stored : TextStore::Replaced;
        }
        case TextKind::Crystal: {
            // The empty text is written as it is, since decimalValue refuses input with no digits.
            if (text.empty()) {
                codec::align2StoreText({}, image_.bytes(field.offset, 4));
                return TextStore::Stored;
            }
            const auto v = decimalValue(text, 2);
            if (!v) {
                return TextStore::Refused;
            }
            // Out-of-range values are clamped, not refused: "5" gives 500, is kept as 1000 and
            // stored as "10.00" with Replaced. The normal form always has two decimals, so 1280
            // becomes "12.80".
            const std::int64_t kept = std::clamp(*v, kCrystalLow, kCrystalHigh);
            const std::string normal = std::to_string(kept / 100) + '.' +
                                       std::to_string(kept / 10 % 10) + std::to_string(kept % 10);
            codec::align2StoreText(normal, image_.bytes(field.offset, 4));
            return kept == *v ? TextStore::Stored : TextStore::Replaced;
        }
        case TextKind::Stability: {
            // Only whole numbers are accepted, and 65535 is the largest that fits the 16-bit word.
            const auto v = decimalValue(text, 0);
            if (!v || *v > 0xFFFF) {
                return TextStore::Refused;
            }
            image_.setU16le(field.offset, static_cast<std::uint16_t>(*v));
            return TextStore::Stored;
        }
        case TextKind::Frequency:
            break;
    }
    // An empty frequency goes to the codec unchanged; any other text must be a decimal with at
    // most five places, or nothing is written.
    if (!text.empty() && !decimalValue(text, 5)) {
        return TextStore::Refused;
    }
    codec::freqStoreText(text, image_.bytes(field.offset, 4));
    return TextStore::Stored;
}

int AlignmentModel::internalMicGain() const {
    return image_.u8(kMicGainOffset) & kMicInternalMask;
}

void AlignmentModel::setInternalMicGain(int gain) {
    // Out-of-range gains are clamped here, whereas setExternalMicGain ignores an out-of-range
    // position.
    const auto g = static_cast<unsigned>(std::clamp(gain, 0, kInternalMicGainMax));
    image_.setU8(kMicGainOffset,
                 static_cast<std::uint8_t>((image_.u8(kMicGainOffset) & ~kMicInternalMask) | g));
}

int AlignmentModel::externalMicGain() const {
    return static_cast<int>((image_.u8(kMicGainOffset) & kMicExternalMask) >> kMicExternalShift);
}

void AlignmentModel::setExternalMicGain(int position) {
    if (position < 0 || position >= kExternalMicGainPositions) {
        return;
    }
    // For example, position 2 is stored as 0x20, in bits 4 and 5 of the shared byte.
    const unsigned bits = static_cast<unsigned>(position) << kMicExternalShift;
    image_.setU8(kMicGainOffset,
                 static_cast<std::uint8_t>((image_.u8(kMicGainOffset) & ~kMicExternalMask) | bits));
}

// Copies kAlignmentSize bytes out of the image; setPage writes a page back to the same bytes.
AlignmentPage AlignmentModel::page() const {
    AlignmentPage page{};
    const auto bytes = image_.bytes(kAlignmentOffset, kAlignmentSize);
    std::copy(bytes.begin(), bytes.end(), page.begin());
    return page;
}

void AlignmentModel::setPage(const AlignmentPage& page) {
    auto bytes = image_.bytes(kAlignmentOffset, kAlignmentSize);
    std::copy(page.begin(), page.end(), bytes.begin());
}

// --- Procedures ---

namespace {

// Info item numbers for linkReadInfoItem: item 1 is the version text, and item 10 is the program
// area, read as two little-endian 32-bit words.
constexpr std::uint8_t kVersionItem = 1;
constexpr std::uint8_t kProgramArea = 10;

// The caller checks the reply size first, so that four bytes are available from `at` on.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint32_t sectorAddress(unsigned sector) {
    return static_cast<std::uint32_t>(sector) * static_cast<std::uint32_t>(kSectorSize);
}

// Open, search, system information, the version text, the sector range and
// programming mode; then the sector holding tag 2. A write gives the first
// free sector the tag when no sector holds it. Nothing after a failure.
std::optional<unsigned> locate(Transport& t, bool writing, std::string& version,
                               ServiceBlock& block) {
    // The direction decides which failure status the later steps report; open and search failures
    // have statuses of their own.
    const int failure = writing ? status::kWriteError : status::kReadError;
    if (!t.open()) {
        block.fail(status::kPortConn, Step::Open);
        return std::nullopt;
    }
    if (!linkSearch(t)) {
        block.fail(status::kConnect, Step::Search);
        return std::nullopt;
    }
    if (linkEnterSystemInfo(t) != kLinkOk) {
        block.fail(failure, Step::SystemInfo);
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply;
    if (linkReadInfoItem(t, kVersionItem, reply) != kLinkOk) {
        block.fail(failure, Step::VersionText);
        return std::nullopt;
    }
    version = codec::textLoad(reply);
    std::optional<SectorRange> range;
    // A reply shorter than two words, or a pair that sectorRange rejects, fails the MemoryArea
    // step.
    if (linkReadInfoItem(t, kProgramArea, reply) != kLinkOk || reply.size() < 8 ||
        !(range = sectorRange(le32(reply, 0), le32(reply, 4)))) {
        block.fail(failure, Step::MemoryArea);
        return std::nullopt;
    }
    linkPreModeSequence(t);
    if (linkEnterProgramMode(t) != kLinkOk) {
        block.fail(failure, Step::ProgramMode);
        return std::nullopt;
    }
    // Each sector's tag byte is entered before the table is asked, so the scan stops as soon as
    // the table finds kAlignmentTag and the remaining sectors are not read.
    SectorTable table(*range);
    for (unsigned j = range->first; j <= range->last; ++j) {
        std::uint8_t tag = 0;
        if (linkReadMemory(t, AddressForm::Long, sectorAddress(j) + kTagOffset,
                           std::span<std::uint8_t>(&tag, 1)) != kLinkOk) {
            block.fail(failure, Step::TagScan);
            return std::nullopt;
        }
        table.enter(j, tag);
        if (const auto found = table.find(kAlignmentTag)) {
            return found;
        }
    }
    // A read never claims a sector; only a write goes on to tag a free one.
    if (!writing) {
        block.fail(failure, Step::NoSector);
        return std::nullopt;
    }
    const auto free = table.findFree();
    if (!free) {
        block.fail(failure, Step::NoFreeSector);
        return std::nullopt;
    }
    const std::uint8_t tag = kAlignmentTag;
    if (linkWriteMemory(t, AddressForm::Long, sectorAddress(*free) + kTagOffset,
                        std::span<const std::uint8_t>(&tag, 1)) != kLinkOk) {
        block.fail(failure, Step::TagWrite);
        return std::nullopt;
    }
    return free;
}

bool writeTag(Transport& t, unsigned sector, ServiceBlock& block) {
    const std::uint8_t tag = kAlignmentTag;
    if (linkWriteMemory(t, AddressForm::Long, sectorAddress(sector) + kTagOffset,
                        std::span<const std::uint8_t>(&tag, 1)) != kLinkOk) {
        block.fail(status::kWriteError, Step::TagWrite);
        return false;
    }
    return true;
}

// Progress is the share of the page done, so half of kAlignmentSize gives 50.
void pieceDone(ServiceBlock& block, std::size_t done, int code) {
    block.countUnit();
    block.setProgress(static_cast<int>(done * 100 / kAlignmentSize));
    block.setStatus(code);
}

}  // namespace

void runAlignmentRead(Transport& t, AlignmentRead& out, ServiceBlock& block) {
    // Reading into a local copy leaves out, including its version, unchanged on any failure; the
    // copy is handed over only after the page is read and the tag rewritten.
    AlignmentRead copy;
    const auto sector = locate(t, false, copy.version, block);
    if (!sector) {
        t.close();
        return;
    }
    // Each step takes a subspan of kPieceSize at offset o, so kAlignmentSize must be a multiple of
    // kPieceSize to keep the last piece inside the page.
    for (std::size_t o = 0; o < kAlignmentSize; o += kPieceSize) {
        if (linkReadMemory(t, AddressForm::Long,
                           sectorAddress(*sector) + static_cast<std::uint32_t>(o),
                           std::span<std::uint8_t>(copy.page).subspan(o, kPieceSize)) != kLinkOk) {
            // The failure carries the offset of the piece that failed.
            block.fail(status::kReadError, Step::AlignmentPage, std::to_string(o));
            t.close();
            return;
        }
        pieceDone(block, o + kPieceSize, status::kReading);
    }
    if (!writeTag(t, *sector, block)) {
        t.close();
        return;
    }
    t.close();
    out = copy;
    block.setStatus(status::kReadDone);
}

void runAlignmentWrite(Transport& t, const AlignmentPage& page, std::string& version,
                       ServiceBlock& block) {
    // Unlike a read, version is set as soon as locate reads it, even if a later step fails.
    const auto sector = locate(t, true, version, block);
    if (!sector) {
        t.close();
        return;
    }
    for (std::size_t o = 0; o < kAlignmentSize; o += kPieceSize) {
        if (linkWriteMemory(
                t, AddressForm::Long, sectorAddress(*sector) + static_cast<std::uint32_t>(o),
                std::span<const std::uint8_t>(page).subspan(o, kPieceSize)) != kLinkOk) {
            block.fail(status::kWriteError, Step::AlignmentPage, std::to_string(o));
            t.close();
            return;
        }
        pieceDone(block, o + kPieceSize, status::kWriting);
    }
    // The tag is written again once the whole page is in place.
    if (!writeTag(t, *sector, block)) {
        t.close();
        return;
    }
    t.close();
    block.setStatus(status::kWriteDone);
}

// --- Test items ---

unsigned testItemMaximum(std::uint8_t item) {
    // Item 1 is a 16-bit value; every other item is a single byte.
    return item == 1 ? 0xFFFF : 0xFF;
}

bool testItemReadOnly(std::uint8_t item) {
    return item == kReadOnlyTestItem;
}

// Steps by one only. A read-only item, a zero step, or a step beyond 0 or the maximum gives
// nothing: item 2 at 255 stepping up gives nothing, and at 254 it gives 255.
std::optional<unsigned> steppedTestItem(std::uint8_t item, unsigned value, int step) {
    if (testItemReadOnly(item) || (step > 0 && value >= testItemMaximum(item)) ||
        (step < 0 && value == 0) || step == 0) {
        return std::nullopt;
    }
    return step > 0 ? value + 1 : value - 1;
}

// An empty view lets the request go ahead; a Get is checked only for item 0.
std::string_view testItemRefusal(const TestItemRequest& request) {
    if (request.item == 0) {
        return "Test items are numbered from 1.";
    }
    if (request.action == TestItemAction::Get) {
        return {};
    }
    if (testItemReadOnly(request.item)) {
        return "This test item can only be read.";
    }
    if (request.value > testItemMaximum(request.item)) {
        return request.item == 1 ? "The value must be between 0 and 65535."
                                 : "The value must be between 0 and 255.";
    }
    return {};
}

void runTestItem(Transport& t, const TestItemRequest& request, unsigned& value, ServiceBlock& block,
                 std::optional<Millis> settle) {
    if (!t.open()) {
        block.fail(status::kPortConn, Step::Open);
        return;
    }
    // Test mode and item writes report success as 1, while an item read returns the value itself,
    // negative on failure.
    if (linkEnterTestMode(t) != 1) {
        block.fail(status::kWriteError, Step::TestMode);
        t.close();
        return;
    }
    bool ok = false;
    // A successful Set or Store hands the requested value back through value.
    unsigned result = request.value;
    switch (request.action) {
        case TestItemAction::Get: {
            const int read = linkReadTestItem(t, request.item);
            ok = read >= 0;
            result = ok ? static_cast<unsigned>(read) : 0;
            break;
        }
        case TestItemAction::Set:
            ok = linkWriteTestItem(t, request.item, request.value) == 1;
            break;
        case TestItemAction::Store:
            ok = linkStoreTestItem(t, request.item, request.value) == 1;
            break;
    }
    if (!ok) {
        block.fail(request.action == TestItemAction::Get ? status::kReadError : status::kWriteError,
                   Step::TestItem, std::to_string(request.item));
        t.close();
        return;
    }
    value = result;
    // Without a settle time from the caller, a Store waits 500 ms and a Get or Set 200 ms; a
    // settle of zero or less skips the wait.
    const Millis pause =
        settle.value_or(Millis(request.action == TestItemAction::Store ? 500 : 200));
    if (pause.count() > 0) {
        // The radio settles after a change before it takes the next one.
        std::this_thread::sleep_for(pause);
    }
    block.setStatus(request.action == TestItemAction::Get ? status::kReadDone : status::kWriteDone);
}

}  // namespace dmrcps::service

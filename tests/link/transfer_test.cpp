/*
 * Exercises runTransfer, TransferBlock and TransferJob against a VirtualRadio reached through a
 * SimTransport. Rig wraps that transport in a HookTransport, so every frame the procedure sends is
 * recorded in order and can trigger a cancel before the radio answers. Status callbacks from the
 * TransferBlock let a test record progress or answer password prompts. Each run works on its own
 * copy of an image, and the radio is shared, so later runs and checks see what earlier writes left
 * in its sectors. The tests cover the read and write paths, the handshake order, how block tags
 * map to sectors, the scanned area, passwords, cancelling, injected faults, change waiting and the
 * threaded job.
 */
#include "link/transfer.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/fake_transport.h"
#include "link/sector_map.h"
#include "link/sim_transport.h"
#include "link/virtual_radio.h"

namespace dmrcps::link {
namespace {

using test::Bytes;
using test::bytesOf;
using test::HookTransport;

// One codeplug block spans one radio sector, so block b starts at b * kBlock in the image.
constexpr std::size_t kBlock = kSectorSize;

// Fills an image with a salted, deterministic pattern so tests can tell which source a byte came
// from. For example, salt 1 gives 11 at offset 0, and 14 at offset 4096, where the i / 4096 term
// adds 3 for each 4096-byte stretch.
CodeplugImage patternImage(unsigned salt) {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 4096 * 3 + salt * 11) & 0xFF);
    }
    return image;
}

// Compares `length` bytes from the start of `block` in both images. The default kBlock - 1 stops
// one byte short of the block's end, so that byte is left out unless a caller passes kBlock.
bool blockEquals(const CodeplugImage& a, const CodeplugImage& b, int block,
                 std::size_t length = kBlock - 1) {
    const auto x = a.bytes(static_cast<std::size_t>(block) * kBlock, length);
    const auto y = b.bytes(static_cast<std::size_t>(block) * kBlock, length);
    return std::equal(x.begin(), x.end(), y.begin());
}

// Radio address of a sector's tag byte, used to check which address a write touched first.
std::uint32_t tagAddress(unsigned sector) {
    return static_cast<std::uint32_t>(sector * kBlock + kTagOffset);
}

// Frames the procedure sent, for checking order and counting.
bool isDataRead(std::span<const std::uint8_t> f) {
    // A five-byte 'R' request whose last byte asks for 64 bytes, one data piece.
    return f.size() == 5 && f[0] == 'R' && f[4] == 64;
}
bool isTagRead(std::span<const std::uint8_t> f) {
    // The same request asking for one byte, as the tag scan sends.
    return f.size() == 5 && f[0] == 'R' && f[4] == 1;
}
bool isDataWrite(std::span<const std::uint8_t> f) {
    // A 69-byte write frame, 64 bytes longer than a five-byte request.
    return f.size() == 69 && f[0] == 'W';
}
bool isTagWrite(std::span<const std::uint8_t> f) {
    // A 6-byte write frame, one byte longer than a request, as a tag write.
    return f.size() == 6 && f[0] == 'W';
}

// Everything a run leaves behind. A status of -1 means runTransfer never returned a value into it,
// and linkOpen is overwritten after each run.
struct Outcome {
    int status = -1;
    CodeplugImage image;
    int mapped = 0;
    int skipped = 0;
    int percent = 0;
    int bar = 0;
    int attempts = 0;
    std::vector<int> percents;  // at each progress status
    std::vector<Bytes> frames;
    bool linkOpen = true;
};

// A virtual radio holding `source`, and the procedure run against it on the
// calling thread.
struct Rig {
    // Shared with each SimTransport, so the test can inspect the radio afterwards and a second run
    // on the same Rig sees what the first one wrote.
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    // Declared after radio and initialised before the constructor body runs, so loadImage can use
    // both.
    CodeplugImage source = patternImage(1);
    // Called with each frame before the radio sees it; may cancel.
    std::function<void(std::span<const std::uint8_t>, TransferBlock&)> onFrame;
    // Gets every status code together with the block, which lets tests answer or decline
    // passwords.
    std::function<void(int, TransferBlock&)> onStatus;

    explicit Rig(const RadioPlacement& placement = {}) { radio->loadImage(source, placement); }

    // Builds a fresh TransferBlock and link for each call. The image is taken by value, so the
    // caller's copy never changes. The lambdas capture out and block by reference, which only
    // works because runTransfer runs to the end on this thread before they go out of scope.
    Outcome run(CodeplugImage image, TransferOptions options) {
        Outcome out;
        TransferBlock block;
        HookTransport link(std::make_unique<SimTransport>(radio));
        link.onWrite = [&](std::span<const std::uint8_t> f) {
            out.frames.emplace_back(f.begin(), f.end());
            if (onFrame) {
                onFrame(f, block);
            }
        };
        block.onStatus = [&](int code) {
            // One entry per reading or writing status, so the number of entries counts the data
            // pieces, 57 * 64 on a full write.
            if (code == status::kReading || code == status::kWriting) {
                out.percents.push_back(block.progressPercent());
            }
            if (onStatus) {
                onStatus(code, block);
            }
        };
        // Whatever the outcome, the block must end finished and not busy. The link's state is
        // sampled straight after.
        out.status = runTransfer(link, image, block, options);
        EXPECT_TRUE(block.finished());
        EXPECT_FALSE(block.busy());
        out.linkOpen = link.isOpen();
        out.image = std::move(image);
        out.mapped = block.mappedBlocks();
        out.skipped = block.skippedBlocks();
        out.percent = block.progressPercent();
        out.bar = block.progressBar();
        out.attempts = block.passwordAttempts();
        return out;
    }
    // Alignment is off for reads; writes send the alignment block unless told otherwise.
    Outcome read(const CodeplugImage& base) { return run(base, {Direction::Read, false}); }
    Outcome write(const CodeplugImage& image, bool alignment = true) {
        return run(image, {Direction::Write, alignment});
    }
};

// The three placements move where the blocks sit on the radio; the read must give the same image
// every time.
TEST(TransferRead, BringsEveryBlockAndTheRadioInformation) {
    for (const auto& placement :
         {RadioPlacement{}, RadioPlacement{5, {}}, RadioPlacement{77, {}}}) {
        Rig rig(placement);
        const CodeplugImage base = patternImage(9);
        const Outcome out = rig.read(base);
        ASSERT_EQ(out.status, status::kReadDone);
        EXPECT_FALSE(out.linkOpen);
        // All 57 transfer blocks find their tags in the default layout.
        EXPECT_EQ(out.mapped, 57);
        EXPECT_EQ(out.skipped, 0);
        EXPECT_EQ(out.percent, 100);
        EXPECT_EQ(out.bar, kProgressRange);
        for (int b : transferBlocks()) {
            EXPECT_TRUE(blockEquals(out.image, rig.source, b)) << "block " << b;
            // The tag byte of each block is filled in from blockTag.
            EXPECT_EQ(out.image.u8(static_cast<std::size_t>(b) * kBlock + kTagOffset),
                      *blockTag(b));
        }
        // Block 36 is not fetched, so all of it, last byte included, keeps the base.
        EXPECT_TRUE(blockEquals(out.image, base, 36, kBlock));
        // In the first two blocks only four stretches come from the radio. The three ten-byte
        // stretches at 0, 0x10 and 0x20 match the 'V' requests of length 0x0A at 0, 16 and 32, and
        // the 256-byte stretch equals the four 64-byte 'G' pieces.
        for (std::size_t i = 0; i < 2 * kBlock; ++i) {
            const bool fromRadio = i < 0x0A || (i >= 0x10 && i < 0x1A) || (i >= 0x20 && i < 0x2A) ||
                                   (i >= 0x1010 && i < 0x1110);
            ASSERT_EQ(out.image.u8(i), (fromRadio ? rig.source : base).u8(i)) << "offset " << i;
        }
    }
}

TEST(TransferRead, SpeaksTheHandshakeInOrder) {
    Rig rig;
    const Outcome out = rig.read(patternImage(2));
    const std::vector<Bytes> expected{bytesOf("PSEARCH"),
                                      bytesOf("PASSSTA"),
                                      bytesOf("SYSINFO"),
                                      {'V', 0, 0, 0x0A, 0x0D},
                                      {kAck},
                                      {'V', 0, 16, 0x0A, 0x0D},
                                      {kAck},
                                      {'V', 0, 32, 0x0A, 0x0D},
                                      {kAck},
                                      {'G', 0, 0, 0x00, 64},
                                      {kAck},
                                      {'G', 0, 0, 0x40, 64},
                                      {kAck},
                                      {'G', 0, 0, 0x80, 64},
                                      {kAck},
                                      {'G', 0, 0, 0xC0, 64},
                                      {kAck},
                                      {'V', 0, 0, 0, 10},
                                      {kAck},
                                      {0xFF, 0xFF, 0xFF, 0xFF, 0x0C},
                                      bytesOf("DMR5906"),
                                      {0x02},
                                      {kAck},
                                      {'R', 0xFF, 0x0F, 0x04, 1},
                                      {kAck}};
    // Checked first so that begin() + expected.size() stays in range.
    ASSERT_GE(out.frames.size(), expected.size());
    EXPECT_EQ(std::vector<Bytes>(out.frames.begin(), out.frames.begin() + expected.size()),
              expected);
    // 96 tags, then 57 blocks of 64 pieces, each with its ACK.
    EXPECT_EQ(out.frames.size(), expected.size() - 2 + 2 * 96 + 2 * 57 * 64);
}

// Block 2 is the alignment block. Without alignment the radio keeps its own block 2, and no
// written address falls in that block's sector.
TEST(TransferWrite, SendsEveryBlockAndBlockTwoOnlyOnRequest) {
    for (const bool alignment : {true, false}) {
        Rig rig;
        const CodeplugImage image = patternImage(4);
        const Outcome out = rig.write(image, alignment);
        ASSERT_EQ(out.status, status::kWriteDone);
        EXPECT_EQ(out.percent, 100);
        const CodeplugImage held = rig.radio->toImage();
        for (int b : transferBlocks()) {
            const CodeplugImage& want = (b == 2 && !alignment) ? rig.source : image;
            EXPECT_TRUE(blockEquals(held, want, b)) << "block " << b << " alignment " << alignment;
        }
        // In the default placement block b sits in sector firstSector() + b.
        const unsigned sector2 = rig.radio->firstSector() + 2;
        const auto& written = rig.radio->writtenAddresses();
        const bool touched2 = std::any_of(written.begin(), written.end(),
                                          [&](std::uint32_t a) { return a / kBlock == sector2; });
        EXPECT_EQ(touched2, alignment);
        // One recorded address per 64-byte piece. Every block already has a sector here, so no tag
        // writes add to the count.
        EXPECT_EQ(written.size(), (alignment ? 57u : 56u) * 64u);
    }
}

TEST(TransferWrite, ProgressStartsAfterTheLeftOutAlignmentBlock) {
    Rig rig;
    const Outcome off = rig.write(patternImage(4), false);
    ASSERT_FALSE(off.percents.empty());
    // The left-out block counts as done before the first piece, so the first value is (4096 + 64)
    // * 100 / (57 * 4096) = 416000 / 233472, which is 1 in integer division.
    EXPECT_EQ(off.percents.front(), static_cast<int>((4160u * 100) / (57u * 4096)));
    EXPECT_TRUE(std::is_sorted(off.percents.begin(), off.percents.end()));
    EXPECT_EQ(off.percents.back(), 100);
    const Outcome on = rig.write(patternImage(4), true);
    EXPECT_EQ(on.percents.front(), 0);  // 64 * 100 / (57 * 4096)
    // With alignment nothing is left out, so the first piece gives 0 and every one of the 57 * 64
    // pieces reports once.
    EXPECT_EQ(on.percents.size(), 57u * 64u);
}

TEST(TransferRead, AMissingTagKeepsTheBlockOfTheDocument) {
    // Dropping tag 22 means block 3 has no sector on the radio.
    Rig rig(RadioPlacement{std::nullopt, {22}});
    const CodeplugImage base = patternImage(6);
    const Outcome out = rig.read(base);
    ASSERT_EQ(out.status, status::kReadDone);
    // The untagged block is counted as skipped, not mapped, and the read still succeeds.
    EXPECT_EQ(out.mapped, 56);
    EXPECT_EQ(out.skipped, 1);
    EXPECT_TRUE(blockEquals(out.image, base, 3));
    EXPECT_EQ(out.image.u8(3 * kBlock + kTagOffset), 22);  // the tag goes in anyway
    // Neighbouring blocks are unaffected.
    EXPECT_TRUE(blockEquals(out.image, rig.source, 4));
}

TEST(TransferWrite, AMissingTagGoesToTheFirstFreeSector) {
    Rig rig(RadioPlacement{std::nullopt, {22}});
    // With tag 22 dropped, the first sector in the area holds no tag and is the first free one.
    const unsigned f = rig.radio->firstSector();  // free: holds block 0's place
    const CodeplugImage image = patternImage(8);
    // The write gives the tagless block a sector, so all 57 end up mapped.
    const Outcome out = rig.write(image);
    ASSERT_EQ(out.status, status::kWriteDone);
    EXPECT_EQ(out.mapped, 57);
    ASSERT_FALSE(rig.radio->writtenAddresses().empty());
    // The new sector gets its tag before any data goes out.
    EXPECT_EQ(rig.radio->writtenAddresses().front(), tagAddress(f));
    EXPECT_EQ(rig.radio->sectorTag(f), 22);
    // Offset 17 is an arbitrary probe showing block 3's data landed in sector f.
    EXPECT_EQ(rig.radio->peek(static_cast<std::uint32_t>(f * kBlock) + 17),
              image.u8(3 * kBlock + 17));
}

// Sector layouts around tags that repeat or mean nothing. Each case marks
// the sectors F, F+1 and F+36 (free after loading) with tags, leaves out some
// blocks, and says where block 3 and block 4 must end up on a write.
TEST(TransferWrite, DuplicateAndErasedTags) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 3> tagsAtF_F1_F36;
        // Tags left out when loading, so those blocks start without a sector.
        std::vector<std::uint8_t> drop;
        std::vector<std::pair<unsigned, std::uint8_t>> extra;  // (offset from F, tag)
        unsigned lastOffset;                                   // the area ends at F + lastOffset
        unsigned block3At;                                     // offset from F
    };
    // Case 1: F is erased and skipped, so block 3 goes to its usual free sector F+3. Case 2: F+1
    // is the second erased sector and, lower than F+3, takes block 3. Case 3: every lower sector
    // is taken and F+60 repeats block 4's tag, so it is free. Case 4: block 3 stays at F+3
    // although F+60 also carries 22.
    const std::vector<Case> cases{
        {"an erased sector is neither mapped nor free", {0xFF, 0xF1, 0xF2}, {22}, {}, 95, 3},
        {"a second erased sector counts as free", {0xFF, 0xFF, 0xF2}, {22}, {}, 95, 1},
        // The area ends at the duplicate: it is the only sector a missing
        // block can get.
        {"a higher duplicate is free and taken",
         {0xF0, 0xF1, 0xF2},
         {22},
         {{3, 0xF3}, {60, 36}},
         60,
         60},
        {"the lower of two sectors holding a tag wins", {0xF0, 0xF1, 0xF2}, {}, {{60, 22}}, 95, 3},
    };
    for (const auto& c : cases) {
        Rig rig(RadioPlacement{std::nullopt, c.drop});
        const unsigned f = rig.radio->firstSector();
        // Limits the sectors the procedure scans to F through F + lastOffset.
        rig.radio->setArea(f, f + c.lastOffset);
        rig.radio->setSectorTag(f, c.tagsAtF_F1_F36[0]);
        rig.radio->setSectorTag(f + 1, c.tagsAtF_F1_F36[1]);
        rig.radio->setSectorTag(f + 36, c.tagsAtF_F1_F36[2]);
        for (const auto& [offset, tag] : c.extra) {
            rig.radio->setSectorTag(f + offset, tag);
        }
        // The first byte of F before the write, to prove an erased sector that was not chosen
        // stays untouched.
        const std::uint8_t erasedBefore = rig.radio->peek(static_cast<std::uint32_t>(f * kBlock));
        const CodeplugImage image = patternImage(12);
        const Outcome out = rig.write(image);
        ASSERT_EQ(out.status, status::kWriteDone) << c.what;
        const unsigned s3 = f + c.block3At;
        EXPECT_EQ(rig.radio->sectorTag(s3), 22) << c.what;
        EXPECT_EQ(rig.radio->peek(static_cast<std::uint32_t>(s3 * kBlock) + 5),
                  image.u8(3 * kBlock + 5))
            << c.what;
        // Only meaningful when F was erased and block 3 went elsewhere: both its tag and its data
        // must be as before.
        if (c.tagsAtF_F1_F36[0] == 0xFF && c.block3At != 0) {
            EXPECT_EQ(rig.radio->sectorTag(f), 0xFF) << c.what;
            EXPECT_EQ(rig.radio->peek(static_cast<std::uint32_t>(f * kBlock)), erasedBefore)
                << c.what;
        }
        // Reading back gives the image whatever the layout.
        const Outcome back = rig.read(patternImage(13));
        ASSERT_EQ(back.status, status::kReadDone) << c.what;
        for (int b : transferBlocks()) {
            EXPECT_TRUE(blockEquals(back.image, image, b)) << c.what << " block " << b;
        }
    }
}

// With the area cut to F..F+59 and the made-up tags on F, F+1, F+3 and F+36, block 3 finds no
// sector. The write still finishes, with that block counted as skipped.
TEST(TransferWrite, NoFreeSectorSkipsTheBlockWithoutError) {
    Rig rig(RadioPlacement{std::nullopt, {22}});
    rig.radio->setArea(rig.radio->firstSector(), rig.radio->firstSector() + 59);
    const unsigned f = rig.radio->firstSector();
    for (const auto& [s, tag] : std::vector<std::pair<unsigned, std::uint8_t>>{
             {f, 0xF0}, {f + 1, 0xF1}, {f + 3, 0xF3}, {f + 36, 0xF4}}) {
        rig.radio->setSectorTag(s, tag);
    }
    const Outcome out = rig.write(patternImage(3));
    EXPECT_EQ(out.status, status::kWriteDone);
    EXPECT_EQ(out.mapped, 56);
    EXPECT_EQ(out.skipped, 1);
}

TEST(TransferWrite, WithoutAlignmentNoSectorReceivesTheAlignmentTag) {
    // Tag 2 belongs to the alignment block and is dropped, so that block starts without a sector.
    Rig rig(RadioPlacement{std::nullopt, {2}});
    const Outcome out = rig.write(patternImage(3), false);
    ASSERT_EQ(out.status, status::kWriteDone);
    for (unsigned s = rig.radio->firstSector(); s <= rig.radio->lastSector(); ++s) {
        EXPECT_NE(rig.radio->sectorTag(s), 2) << s;
    }
    // A block left out for alignment is not counted as skipped.
    EXPECT_EQ(out.skipped, 0);
    // With alignment the block gets a sector like any other.
    const Outcome with = rig.write(patternImage(3), true);
    ASSERT_EQ(with.status, status::kWriteDone);
    // On the same radio, where no sector yet holds tag 2, the first sector is the first free one
    // and receives it.
    EXPECT_EQ(rig.radio->sectorTag(rig.radio->firstSector()), 2);
}

// Item 10 of the radio information carries the scanned area as two little-endian 32-bit byte
// addresses, start then end, built below. Case 1 scans only sector 0x45. Case 2 is cut off at
// sector 255, so 0xF0 through 0xFF gives 16 tag reads. Case 3 starts past sector 255, so there is
// nothing to scan and the read fails.
TEST(TransferArea, RangeOfTheScan) {
    struct Case {
        const char* what;
        std::uint32_t start;
        std::uint32_t end;
        int status;
        std::size_t tagReads;
    };
    const std::vector<Case> cases{
        {"end below start: the single first sector", 0x45000, 0x40FFF, status::kReadDone, 1},
        {"end beyond sector 255 is limited", 0xF0000, 0x300FFF, status::kReadDone, 16},
        {"start beyond sector 255 reaches nothing", 0x100000, 0x1FFFFF, status::kReadError, 0},
    };
    for (const auto& c : cases) {
        Rig rig;
        Bytes area(8);
        for (int i = 0; i < 4; ++i) {
            area[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.start >> (8 * i));
            area[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(c.end >> (8 * i));
        }
        rig.radio->setInfoItem(10, area);
        rig.radio->setSectorTag(0x45, 22);  // block 3 in the single scanned sector
        rig.radio->setSectorTag(0xFF, 36);  // block 4 in sector 255
        rig.radio->setSectorTag(0x100, 4);  // block 5 beyond the table's reach
        const Outcome out = rig.read(patternImage(2));
        EXPECT_EQ(out.status, c.status) << c.what;
        const auto tagReads = std::count_if(out.frames.begin(), out.frames.end(),
                                            [](const Bytes& f) { return isTagRead(f); });
        EXPECT_EQ(static_cast<std::size_t>(tagReads), c.tagReads) << c.what;
        if (c.status == status::kReadDone) {
            // Each successful case finds exactly one tagged block: block 3 in case one, block 4 in
            // case two.
            EXPECT_EQ(out.mapped, 1) << c.what;
        }
    }
}

TEST(TransferArea, AShortAreaReplyIsAFailure) {
    Rig rig;
    // Only four bytes instead of eight, so the end address is missing.
    rig.radio->setInfoItem(10, Bytes{0x00, 0x00, 0x04, 0x00});
    EXPECT_EQ(rig.read(patternImage(2)).status, status::kReadError);
}

TEST(TransferPassword, WrongThenRight) {
    Rig rig;
    rig.radio->setReadPassword("2468");
    std::vector<std::string> answers{"1111", "2468"};
    // Each password prompt takes the next answer. An ASSERT inside the lambda only returns from
    // the lambda.
    rig.onStatus = [&](int code, TransferBlock& block) {
        if (code == status::kPassword) {
            ASSERT_FALSE(answers.empty());
            block.answerPassword(answers.front());
            answers.erase(answers.begin());
        }
    };
    const Outcome out = rig.read(patternImage(2));
    EXPECT_EQ(out.status, status::kReadDone);
    // Two attempts: the wrong answer the radio refused, then the right one.
    EXPECT_EQ(out.attempts, 2);
    EXPECT_EQ(rig.radio->passwordRefusals(), 1);
    EXPECT_TRUE(answers.empty());
}

TEST(TransferPassword, DecliningEndsWithReadError) {
    Rig rig;
    rig.radio->setWritePassword("1357");
    rig.onStatus = [](int code, TransferBlock& block) {
        if (code == status::kPassword) {
            block.declinePassword();
        }
    };
    const Outcome out = rig.write(patternImage(2));
    // Declining ends with kReadError even on a write, and no sector is written.
    EXPECT_EQ(out.status, status::kReadError);
    EXPECT_TRUE(rig.radio->writtenAddresses().empty());
}

TEST(TransferPassword, OnlyTheDirectionsPasswordIsAskedFor) {
    Rig rig;
    rig.radio->setReadPassword("2468");
    int asked = 0;
    // Counts prompts. Only a read password is set, so a write must never ask.
    rig.onStatus = [&](int code, TransferBlock&) { asked += code == status::kPassword; };
    EXPECT_EQ(rig.write(patternImage(2)).status, status::kWriteDone);
    EXPECT_EQ(asked, 0);
}

// Each case cancels when the at-th frame of one kind is sent, and expects the run to stop there.
// Cancels during the scan or the mapping end in kIdle with no data sent. Cancels during data end
// in the data status, with exactly `at` data frames sent.
TEST(TransferCancel, StopsAtTheNextCheckInEveryPhase) {
    struct Case {
        const char* what;
        Direction direction;
        std::vector<std::uint8_t> drop;
        // Picks which frames count toward `at`.
        bool (*frame)(std::span<const std::uint8_t>);
        int at;  // cancel when the at-th such frame is sent
        std::size_t dataFrames;
        int status;
    };
    const std::vector<Case> cases{
        {"scan", Direction::Read, {}, isTagRead, 11, 0, status::kIdle},
        {"mapping", Direction::Write, {22, 36}, isTagWrite, 1, 0, status::kIdle},
        {"read data", Direction::Read, {}, isDataRead, 30, 30, status::kReading},
        {"write data", Direction::Write, {}, isDataWrite, 10, 10, status::kWriting},
    };
    for (const auto& c : cases) {
        Rig rig(RadioPlacement{std::nullopt, c.drop});
        int seen = 0;
        rig.onFrame = [&](std::span<const std::uint8_t> f, TransferBlock& block) {
            if (c.frame(f) && ++seen == c.at) {
                block.requestCancel();
            }
        };
        const CodeplugImage base = patternImage(2);
        const Outcome out = rig.run(base, {c.direction, true});
        EXPECT_EQ(out.status, c.status) << c.what;
        EXPECT_FALSE(out.linkOpen) << c.what;
        const auto data = std::count_if(out.frames.begin(), out.frames.end(), [](const Bytes& f) {
            return isDataRead(f) || isDataWrite(f);
        });
        EXPECT_EQ(static_cast<std::size_t>(data), c.dataFrames) << c.what;
        // The frame that saw the cancel finished its exchange, and nothing
        // was sent after that.
        EXPECT_TRUE(c.frame(out.frames[out.frames.size() -
                                       (c.frame == isDataRead || c.frame == isTagRead ? 2 : 1)]))
            << c.what;
    }
}

// A failure at any exchange of a read either leaves the caller's document as
// it was (the copy is dropped) or, where the fault cannot matter, yields the
// same image as a clean read.
TEST(TransferFaults, AReadFailingAnywhereLeavesTheDocumentUntouched) {
    // Placement 21 moves the blocks, so the fault indexes fall on a layout other than the default.
    Rig rig(RadioPlacement{21, {}});
    const CodeplugImage document = patternImage(30);
    const Outcome clean = rig.read(document);
    ASSERT_EQ(clean.status, status::kReadDone);
    const std::uint64_t total = clean.frames.size();
    // 23 handshake frames, then 96 tag reads with ACKs, make frame 24 + 192 = 216 the first data
    // request.
    const std::uint64_t dataStart = 24 + 2 * 96;  // first data request
    const std::array<FaultMode, 4> modes{FaultMode::Silent, FaultMode::Nak, FaultMode::Echo,
                                         FaultMode::Disconnect};
    // Every exchange up to just past the first data request, then every 41st, then the last two.
    std::vector<std::uint64_t> indexes;
    for (std::uint64_t i = 1; i <= dataStart + 4; ++i) {
        indexes.push_back(i);
    }
    for (std::uint64_t i = dataStart + 5; i <= total; i += 41) {
        indexes.push_back(i);
    }
    indexes.push_back(total - 1);
    indexes.push_back(total);
    int failures = 0;
    for (std::uint64_t i : indexes) {
        // Before the data, two modes per index are tried, afterwards all four. Adding i to m
        // rotates which modes are paired with each index.
        for (std::size_t m = 0; m < modes.size(); m += (i > dataStart ? 1 : 2)) {
            const FaultMode mode = modes[(m + i) % modes.size()];
            rig.radio->setFault(Fault{i, mode});
            const Outcome out = rig.read(document);
            // What the document looks like after the window has seen the outcome.
            const CodeplugImage after = out.status == status::kReadDone ? out.image : document;
            if (out.status == status::kReadDone) {
                ASSERT_EQ(after, clean.image) << "exchange " << i << " mode " << int(mode);
                // A fault that is survived must fall before the data, and must give exactly the
                // clean image.
                ASSERT_LT(i, dataStart) << "a data exchange cannot fail unnoticed";
            } else {
                ++failures;
                ASSERT_TRUE(after == document);
                ASSERT_TRUE(out.status == status::kConnect || out.status == status::kEnterMode ||
                            out.status == status::kReadError)
                    << "exchange " << i << " status " << out.status;
                ASSERT_FALSE(out.linkOpen);
            }
        }
    }
    // Every index is tried at least twice, so this needs more than one failure per index on
    // average.
    EXPECT_GT(failures, static_cast<int>(indexes.size()));
}

TEST(TransferFaults, WriteFailuresReportTheirPhase) {
    struct Case {
        std::uint64_t at;
        FaultMode mode;
        int status;
    };
    const std::uint64_t firstData = 24 + 2 * 96 + 1;  // the second data write
    // Each case puts one fault at one exchange and names the status that reports its phase. For
    // example, a Nak at exchange 21 ends in kEnterMode, and any fault once data is being written
    // ends in kWriteError.
    const std::vector<Case> cases{
        {1, FaultMode::Disconnect, status::kConnect},
        {2, FaultMode::Nak, status::kReadError},
        {21, FaultMode::Nak, status::kEnterMode},
        {40, FaultMode::Echo, status::kReadError},  // a tag read during the scan
        {firstData, FaultMode::Nak, status::kWriteError},
        {firstData + 500, FaultMode::Silent, status::kWriteError},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.radio->setFault(Fault{c.at, c.mode});
        EXPECT_EQ(rig.write(patternImage(5)).status, c.status) << "exchange " << c.at;
    }
}

TEST(TransferFaults, ALinkThatCannotOpenOrIsSilent) {
    // A link whose open() always fails.
    class Closed : public test::ScriptTransport {
        bool open() override { return false; }
    };
    TransferBlock block;
    CodeplugImage image;
    Closed closed;
    // A link that will not open ends at once with kPortConn, before any frame is sent.
    EXPECT_EQ(runTransfer(closed, image, block, {}), status::kPortConn);
    EXPECT_TRUE(closed.writes.empty());

    TransferBlock silentBlock;
    test::ScriptTransport silent;
    // A ScriptTransport with nothing scripted never answers. The procedure sends three frames,
    // gives up with kConnect and closes the link.
    EXPECT_EQ(runTransfer(silent, image, silentBlock, {}), status::kConnect);
    EXPECT_EQ(silent.writes.size(), 3u);
    EXPECT_FALSE(silent.isOpen());
}

// A watcher wakes for a status change, a new percentage and the end; a
// progress step inside the same percentage, or nothing at all, lets its
// wait run out.
TEST(TransferBlock, WaitForChangeWakesOnlyForWhatAWatcherShows) {
    using std::chrono::milliseconds;
    // The action runs on another thread and is joined before the wait, so any change is already
    // counted. Waking cases get a 5000 ms limit but must return in under 30 ms. setProgress(1, 10)
    // moves the value from 0 % to 10 %, while setProgress(0, 5) stays at 0 % and changes nothing a
    // watcher shows.
    const struct {
        const char* what;
        std::function<void(TransferBlock&)> act;
        bool wakes;
    } cases[] = {
        {"status", [](TransferBlock& b) { b.setStatus(status::kReading); }, true},
        {"new percentage", [](TransferBlock& b) { b.setProgress(1, 10); }, true},
        {"same percentage", [](TransferBlock& b) { b.setProgress(0, 5); }, false},
        {"end", [](TransferBlock& b) { b.setFinished(); }, true},
        {"nothing", [](TransferBlock&) {}, false},
    };
    for (const auto& c : cases) {
        TransferBlock block;
        const unsigned seen = block.changes();
        std::thread worker([&] { c.act(block); });
        worker.join();
        const auto start = std::chrono::steady_clock::now();
        const unsigned now = block.waitForChange(seen, milliseconds(c.wakes ? 5000 : 30));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(now != seen, c.wakes) << c.what;
        EXPECT_EQ(waited >= milliseconds(30), !c.wakes) << c.what;
    }
}

TEST(TransferJob, RunsOnItsWorkerAndOwnsItsCopy) {
    auto radio = std::make_shared<VirtualRadio>();
    const CodeplugImage source = patternImage(1);
    radio->loadImage(source);
    CodeplugImage document = patternImage(2);
    // The job holds its own copy of the document; reading into it leaves `document` as it was.
    TransferJob job(std::make_unique<SimTransport>(radio), document, {Direction::Read, false});
    job.start();
    job.join();
    ASSERT_TRUE(job.finished());
    EXPECT_EQ(job.block().status(), status::kReadDone);
    EXPECT_EQ(document, patternImage(2));
    // Block 10 is one arbitrary transfer block used to show the radio's data reached the job's
    // image.
    EXPECT_TRUE(blockEquals(job.image(), source, 10));
}

TEST(TransferJob, DestroyingItWhileTheRadioWaitsForAPasswordEndsTheWorker) {
    auto radio = std::make_shared<VirtualRadio>();
    radio->loadImage(patternImage(1));
    radio->setReadPassword("1");
    auto job = std::make_unique<TransferJob>(std::make_unique<SimTransport>(radio), patternImage(2),
                                             TransferOptions{});
    job->start();
    // Polls until the worker is blocked waiting for a password answer that never comes.
    while (job->block().status() != status::kPassword) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Destroying the job must make that waiting worker return, or this line never finishes.
    job.reset();  // cancels and waits: returns instead of hanging
    SUCCEED();
}

TEST(TransferJob, CancelAtAnyMomentIsSafe) {
    auto radio = std::make_shared<VirtualRadio>();
    radio->loadImage(patternImage(1));
    // Latency spreads the run out so the delays below land in different phases, from right at the
    // start to well into the transfer.
    radio->setLatency(std::chrono::microseconds(50));
    for (int delayUs : {0, 200, 3000, 20000}) {
        auto job = std::make_unique<TransferJob>(std::make_unique<SimTransport>(radio),
                                                 patternImage(2), TransferOptions{});
        job->start();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        // Cancels, then destroys the job, which must end its worker whichever phase it has
        // reached. The same radio serves each new job.
        job->block().requestCancel();
        job.reset();
    }
    SUCCEED();
}

}  // namespace
}  // namespace dmrcps::link

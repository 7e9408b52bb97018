/*
 * Tests for the write verification helpers: which blocks a write sends, how differences between
 * two images become byte ranges and blocks, and a read-back against a simulated radio. The last
 * test writes an image through a TransferJob and then changes the radio directly. It checks that
 * verifyWritten reports the changed bytes and the block whose tag was cleared. It also checks that
 * nothing is reported when the read-back breaks off.
 */
#include "link/verify.h"

#include <gtest/gtest.h>

#include "link/sector_map.h"
#include "link/served_radio.h"
#include "link/sim_transport.h"

namespace dmrcps::link {
namespace {

using test::taggedPattern;

// Byte offset of a block in an image: block × kSectorSize.
std::size_t at(int block) {
    return static_cast<std::size_t>(block) * kSectorSize;
}

// A plain write leaves out kAlignmentBlock, so it sends one block fewer than transferBlocks. With
// the second option true it sends exactly transferBlocks. A list of blocks to skip removes those
// blocks, so two skipped blocks give two fewer.
TEST(Verify, TheBlocksAWriteSends) {
    const std::vector<int> plain = writtenBlocks({Direction::Write, false});
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kAlignmentBlock), 0);
    EXPECT_EQ(plain.size() + 1, transferBlocks().size());
    const std::vector<int> all = writtenBlocks({Direction::Write, true});
    EXPECT_EQ(all, transferBlocks());
    const std::vector<int> skipped{3, 59};
    EXPECT_EQ(writtenBlocks({Direction::Write, false}, skipped).size(), plain.size() - 2);
}

// Only the listed blocks are compared, in any order. Ranges come out sorted by offset, and
// adjacent differing bytes merge even across a block border. The four bytes starting at 0xFFE past
// block 3's start run into block 4 and stay one range of 4. blocksOf then names each touched block
// once, sorted.
TEST(Verify, RunsOfDifferingBytesBecomeRanges) {
    const CodeplugImage a = taggedPattern(1);
    CodeplugImage b = a;
    b.setU8(at(3) + 5, static_cast<std::uint8_t>(~a.u8(at(3) + 5)));
    for (std::size_t o = 0xFFE; o < 0x1002; ++o) {  // across blocks 3 and 4
        b.setU8(at(3) + o, static_cast<std::uint8_t>(~a.u8(at(3) + o)));
    }
    b.setU8(at(9), static_cast<std::uint8_t>(~a.u8(at(9))));  // not compared
    const std::vector<int> blocks{4, 3};
    const std::vector<ByteRange> want{{at(3) + 5, 1}, {at(3) + 0xFFE, 4}};
    EXPECT_EQ(differingRanges(a, b, blocks), want);
    EXPECT_EQ(blocksOf(want), (std::vector<int>{3, 4}));
    // Comparing an image with itself gives no ranges.
    EXPECT_TRUE(differingRanges(a, a, transferBlocks()).empty());
}

TEST(Verify, ReadsBackAndReportsWhatTheRadioHoldsOtherwise) {
    auto radio = std::make_shared<VirtualRadio>();
    radio->loadImage(CodeplugImage());
    const CodeplugImage file = taggedPattern(2);
    TransferJob write(std::make_unique<SimTransport>(radio), file, {Direction::Write, false});
    write.start();
    write.join();
    ASSERT_EQ(write.block().status(), status::kWriteDone);
    const std::vector<int> blocks = writtenBlocks({Direction::Write, false});

    SimTransport link(radio);
    TransferBlock clean;
    // Right after the write, the read-back finds no differing bytes and no missing blocks.
    const VerifyResult same = verifyWritten(link, write.image(), blocks, clean);
    EXPECT_TRUE(same.matches());
    EXPECT_TRUE(same.missingBlocks.empty());

    // Block 5 lies in sector F + 5; two bytes change, block 7 loses its tag.
    const std::uint32_t first = radio->firstSector();
    radio->poke(static_cast<std::uint32_t>((first + 5) * kSectorSize + 100),
                std::vector<std::uint8_t>{static_cast<std::uint8_t>(~file.u8(at(5) + 100)),
                                          static_cast<std::uint8_t>(~file.u8(at(5) + 101))});
    // A sector whose tag is cleared no longer holds its block. verifyWritten lists block 7 as
    // missing and reports all kSectorSize bytes of it as differing.
    radio->setSectorTag(first + 7, 0);
    TransferBlock block;
    const VerifyResult found = verifyWritten(link, write.image(), blocks, block);
    EXPECT_TRUE(found.completed());
    EXPECT_FALSE(found.matches());
    EXPECT_EQ(found.missingBlocks, std::vector<int>{7});
    EXPECT_EQ(found.differences, (std::vector<ByteRange>{{at(5) + 100, 2}, {at(7), kSectorSize}}));

    // A read-back that cannot be made claims nothing.
    radio->setFault(Fault{3, FaultMode::Disconnect});
    TransferBlock failing;
    const VerifyResult none = verifyWritten(link, write.image(), blocks, failing);
    // completed() is false, and no difference is reported from a read-back that broke off.
    EXPECT_FALSE(none.completed());
    EXPECT_TRUE(none.differences.empty());
}

}  // namespace
}  // namespace dmrcps::link

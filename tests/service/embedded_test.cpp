/*
 * Tests the embedded-data service in four parts: decoding memory-area replies, parsing picture
 * text into a bounded buffer, the InfoBlockModel view over codeplug bytes, and the write and read
 * jobs run against a VirtualRadio through SimTransport. The Radio fixture seeds the voice, font
 * and picture area replies and records each frame a job writes through a HookTransport. It also
 * offers helpers to find a text command or the framed 'S' and 'W' writes. Write tests check which
 * frames went out and what the radio's memory holds afterwards. Failure tests check the
 * ServiceBlock status, failed step, detail and unit count.
 */
#include "service/embedded.h"

#include <gtest/gtest.h>

#include "link/fake_transport.h"
#include "link/sim_transport.h"
#include "link/transfer.h"
#include "link/virtual_radio.h"

namespace dmrcps::service {
namespace {

using namespace link;
using test::Bytes;
using test::HookTransport;

// Builds the 8-byte area reply: start and end each as a 24-bit little-endian value followed by a
// zero byte. Example: 0x100000 becomes 00 00 10 00.
Bytes areaReply(std::uint32_t start, std::uint32_t end) {
    return {static_cast<std::uint8_t>(start),       static_cast<std::uint8_t>(start >> 8),
            static_cast<std::uint8_t>(start >> 16), 0,
            static_cast<std::uint8_t>(end),         static_cast<std::uint8_t>(end >> 8),
            static_cast<std::uint8_t>(end >> 16),   0};
}

TEST(EmbeddedArea, EndBelowStartAndBeyondOneMegabyte) {
    // An end below start is raised to start and size comes out as 1, so size counts the end byte
    // inclusively.
    const auto below = memoryArea(areaReply(0x100000, 0x0FFFFF));
    ASSERT_TRUE(below);
    EXPECT_EQ(below->end, 0x100000u);
    EXPECT_EQ(below->size(), 1u);
    // An end more than one megabyte past start is capped at start + 0xFFFFF, which makes the size
    // exactly 0x100000.
    const auto far = memoryArea(areaReply(0x100000, 0x300000));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->end, 0x1FFFFFu);
    EXPECT_EQ(far->size(), 0x100000u);
    // A reply shorter than 8 bytes yields no area at all.
    EXPECT_FALSE(memoryArea(Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(EmbeddedPicture, GroupsOfFiveFromEachLinesStart) {
    struct Case {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        // The first line fills from 0, the header is always 16 bytes.
        {"0x1A,0x2B,0x3", Bytes{0x1A, 0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Following lines go from 16; a group out of step yields nothing.
        {"0x01,\n0xab,0xCD, 0x05,0x06,\r\n0xFF",
         [] {
             // Groups count only from offsets 0, 5, 10 and so on in a line. The space before 0x05
             // puts every later group on that line out of step. The last line's 0xFF is shorter
             // than a group of five. Neither adds bytes, so the buffer ends at 18.
             Bytes b(16 + 2, 0);
             b[0] = 0x01;
             b[16] = 0xAB;
             b[17] = 0xCD;
             return b;
         }()},
        {"", Bytes(16, 0)},
        {"zz\n0x10,",
         [] {
             // The unparsable first line still leaves a 16-byte zero header, and 0x10 from line
             // two lands at offset 16.
             Bytes b(17, 0);
             b[16] = 0x10;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const PictureResult result = parsePictureText(c.text);
        EXPECT_FALSE(result.tooLarge) << c.text;
        EXPECT_EQ(result.bytes, c.bytes) << c.text;
    }
}

TEST(EmbeddedPicture, MoreThanTheBufferHoldsIsRefused) {
    std::string fits = "0x00,\n";
    std::string over = "0x00,\n";
    // fits holds one header byte plus kPictureCapacity - 16 body bytes, which comes to exactly
    // kPictureCapacity because the header always takes 16; over adds one byte more.
    for (std::size_t i = 0; i < kPictureCapacity - 16; ++i) {
        fits += "0x11,";
        over += "0x11,";
    }
    over += "0x22,";
    const PictureResult ok = parsePictureText(fits);
    EXPECT_FALSE(ok.tooLarge);
    EXPECT_EQ(ok.bytes.size(), kPictureCapacity);
    const PictureResult refused = parsePictureText(over);
    EXPECT_TRUE(refused.tooLarge);
    // A refused parse returns no bytes at all rather than a truncated buffer.
    EXPECT_TRUE(refused.bytes.empty());
}

TEST(EmbeddedModel, ChoicesAndBits) {
    CodeplugImage image;
    InfoBlockModel model(image);
    image.setU8(0x10B0, 0x00);
    // Choices are stored as marker bytes, not indices: choice 0 writes 0xA3, and 0x00 reads back
    // as 1 here, as 1 for VolumeKnob and as 2 for Oled, so each choice has its own value for an
    // unmarked byte.
    EXPECT_EQ(model.choice(InfoChoice::Language), 1);
    model.setChoice(InfoChoice::Language, 0);
    EXPECT_EQ(image.u8(0x10B0), 0xA3);
    image.setU8(0x10D0, 0xA3);
    // At this address 0xA3 reads as choice 2 and choice 1 writes 0xA5, so the same byte means
    // different choices at different addresses.
    EXPECT_EQ(model.choice(InfoChoice::VolumeKnob), 2);
    model.setChoice(InfoChoice::VolumeKnob, 1);
    EXPECT_EQ(image.u8(0x10D0), 0xA5);
    image.setU8(0x10D0, 0x00);
    EXPECT_EQ(model.choice(InfoChoice::VolumeKnob), 1);
    image.setU8(0x10D1, 0x00);
    EXPECT_EQ(model.choice(InfoChoice::Oled), 2);
    image.setU8(0x10B3, 0xA4);
    // 0xA4 reads as off, and switching on writes 0xA5 rather than setting a single bit.
    EXPECT_FALSE(model.dedicatedSoftware());
    model.setDedicatedSoftware(true);
    EXPECT_EQ(image.u8(0x10B3), 0xA5);

    image.setU8(0x1090, 0xF0);
    // setFeature changes only its own bit: 0xF0 becomes 0xF8 and the other set bits stay.
    model.setFeature(enabledFeatureBits()[3], true);  // 4032: bit 3
    EXPECT_EQ(image.u8(0x1090), 0xF8);
    EXPECT_EQ(enabledFeatureBits()[3].control, 4032);
    model.setFeature(presentFeatureBits()[11], true);  // 4051: 0x10A3 bit 2
    EXPECT_EQ(image.u8(0x10A3), 0x04);

    // Text fields are stored as raw characters in the image, and the serial number starts at
    // 0x1050.
    model.setText(InfoText::SerialNumber, "SN-1");
    EXPECT_EQ(model.text(InfoText::SerialNumber), "SN-1");
    EXPECT_EQ(image.u8(0x1050), 'S');
}

// The voice area runs 0x100000 to 0x17FFFF, the font area 0x180000 to 0x1FFFFF and the picture
// area 0x200000 to 0x20FFFF; tests override single items before writing.
struct Radio {
    std::shared_ptr<VirtualRadio> radio = std::make_shared<VirtualRadio>();
    std::vector<Bytes> frames;
    ServiceBlock block;

    Radio() {
        radio->setInfoItem(kVoiceArea, areaReply(0x100000, 0x17FFFF));
        radio->setInfoItem(kFontArea, areaReply(0x180000, 0x1FFFFF));
        radio->setInfoItem(kPictureArea, areaReply(0x200000, 0x20FFFF));
    }
    void write(const InfoBlock& info, const EmbeddedWrite& w) {
        // Each call builds a new HookTransport over the same radio, so frames accumulate across
        // calls on one Radio.
        HookTransport link(std::make_unique<SimTransport>(radio));
        link.onWrite = [this](std::span<const std::uint8_t> f) {
            frames.emplace_back(f.begin(), f.end());
        };
        runEmbeddedWrite(link, info, w, block);
    }
    // Matches a whole frame against the text. When none matches it returns frames.size(), so an
    // index compared with it still orders after every real frame.
    std::size_t indexOf(std::string_view word) const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (std::string_view(reinterpret_cast<const char*>(frames[i].data()),
                                 frames[i].size()) == word) {
                return i;
            }
        }
        return frames.size();
    }
    std::vector<Bytes> frames_of(std::uint8_t command) const {
        std::vector<Bytes> out;
        for (const Bytes& f : frames) {
            // Keeps frames whose first byte is the command and whose byte 4 gives the payload
            // length after a 5-byte head, so other frames that merely start with the same letter
            // are skipped.
            if (f.size() > 5 && f[0] == command && f.size() == 5u + f[4]) {
                out.push_back(f);
            }
        }
        return out;
    }
};

InfoBlock infoPattern() {
    InfoBlock info{};
    for (std::size_t i = 0; i < info.size(); ++i) {
        // Each byte depends on its offset, so a range copied to the wrong place shows up in a
        // byte-for-byte comparison.
        info[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    }
    return info;
}

TEST(EmbeddedWrite, OnlyTheLastPartSendsOnePieceBeforeProgramMode) {
    Radio r;
    EmbeddedWrite w;
    w.lastPart = true;
    r.write(infoPattern(), w);
    ASSERT_EQ(r.block.status(), status::kWriteDone);
    const auto shortWrites = r.frames_of('S');
    ASSERT_EQ(shortWrites.size(), 1u);
    // Byte 3 of the single short write holds 0xC0, and the 64 bytes of the info block from 0xC0
    // onward reach short memory before the DMR5906 frame; byte 0 stays zero, so nothing below 0xC0
    // is written.
    EXPECT_EQ(shortWrites[0][3], 0xC0);
    EXPECT_EQ(shortWrites[0].size(), 5u + 64);
    EXPECT_LT(std::find(r.frames.begin(), r.frames.end(), shortWrites[0]) - r.frames.begin(),
              static_cast<std::ptrdiff_t>(r.indexOf("DMR5906")));
    const auto info = infoPattern();
    EXPECT_TRUE(std::equal(info.begin() + 0xC0, info.end(), r.radio->shortMemory().begin() + 0xC0));
    EXPECT_EQ(r.radio->shortMemory()[0], 0);
}

TEST(EmbeddedWrite, AVoiceFileOf4097BytesWritesOneByte) {
    Radio r;
    EmbeddedWrite w;
    // Of 4097 bytes the first 4096 are skipped, so the only write is the distinct last byte, going
    // to the voice area start 0x100000 in a 6-byte frame.
    Bytes voice(4097, 0x11);
    voice.back() = 0x77;
    w.voice = voice;
    r.write({}, w);
    ASSERT_EQ(r.block.status(), status::kWriteDone);
    const auto longWrites = r.frames_of('W');
    ASSERT_EQ(longWrites.size(), 1u);
    EXPECT_EQ(longWrites[0].size(), 6u);
    EXPECT_EQ(r.radio->peek(0x100000), 0x77);
    // Progress reaches 100 even when just one byte was written.
    EXPECT_EQ(r.block.progressPercent(), 100);
}

TEST(EmbeddedWrite, FilesAreBoundedByTheirAreas) {
    Radio r;
    // 300 font bytes are cut to the 100-byte area and go out as 64 then 36. The picture area's end
    // below start becomes one byte, so one picture byte is written. The voice file equals the
    // 4096-byte head, so nothing of it is written.
    r.radio->setInfoItem(kFontArea, areaReply(0x180000, 0x180063));     // 100 bytes
    r.radio->setInfoItem(kPictureArea, areaReply(0x200000, 0x1FFFFF));  // end below start
    EmbeddedWrite w;
    w.font = Bytes(300, 0x22);
    w.picture = Bytes(40, 0x33);
    w.voice = Bytes(4096, 0x44);  // not longer than the skipped head: nothing
    r.write({}, w);
    ASSERT_EQ(r.block.status(), status::kWriteDone);
    const auto longWrites = r.frames_of('W');
    ASSERT_EQ(longWrites.size(), 3u);  // 64 + 36 font bytes, 1 picture byte
    EXPECT_EQ(longWrites[1][4], 36);
    EXPECT_EQ(longWrites[2][4], 1);
    // The last byte of the font area is written, and the byte after it is left as the radio held
    // it.
    EXPECT_EQ(r.radio->peek(0x180063), 0x22);
    EXPECT_EQ(r.radio->peek(0x180064), 0xFF);
    EXPECT_EQ(r.radio->peek(0x200000), 0x33);
}

TEST(EmbeddedWrite, FailuresNameTheirStepAndCancelSaysSo) {
    {
        Radio r;
        // Without the font area reply the job stops at the MemoryArea step with detail "7" and
        // sends no short write, even though firstPart is set.
        r.radio->removeInfoItem(kFontArea);
        EmbeddedWrite w;
        w.firstPart = true;
        r.write({}, w);
        EXPECT_EQ(r.block.status(), status::kWriteError);
        EXPECT_EQ(r.block.failedStep(), Step::MemoryArea);
        EXPECT_EQ(r.block.failureDetail(), "7");
        EXPECT_TRUE(r.frames_of('S').empty());
    }
    {
        Radio r;
        EmbeddedWrite w;
        w.font = Bytes(64 * 10, 0x22);
        HookTransport link(std::make_unique<SimTransport>(r.radio));
        int pieces = 0;
        link.onWrite = [&](std::span<const std::uint8_t> f) {
            // A 69-byte 'W' frame is a 5-byte head plus 64 data bytes; cancel is requested during
            // the fourth.
            if (f.size() == 69 && f[0] == 'W' && ++pieces == 4) {
                r.block.requestCancel();
            }
        };
        runEmbeddedWrite(link, {}, w, r.block);
        EXPECT_TRUE(r.block.cancelled()) << r.block.status() << ' ' << pieces;
        // The piece being written when cancel came is counted, and the job ends there without
        // reaching kWriteDone.
        EXPECT_EQ(r.block.unitsDone(), 4);
        EXPECT_NE(r.block.status(), status::kWriteDone);
    }
}

TEST(EmbeddedRead, ReadsTheBlockOrLeavesItAlone) {
    Radio r;
    const InfoBlock info = infoPattern();
    std::copy(info.begin(), info.end(), r.radio->shortMemory().begin());
    {
        SimTransport link(r.radio);
        InfoBlock out{};
        runInfoBlockRead(link, out, r.block);
        EXPECT_EQ(r.block.status(), status::kReadDone);
        EXPECT_EQ(out, info);
    }
    // The third piece fails: what the caller holds stays as it was.
    ServiceBlock failed;
    // The fault NAKs the fifth exchange, which the comment above places in the third piece, and
    // the read names InfoBlock as the failed step.
    r.radio->setFault(Fault{5, FaultMode::Nak});
    SimTransport link(r.radio);
    InfoBlock out{};
    runInfoBlockRead(link, out, failed);
    EXPECT_EQ(failed.status(), status::kReadError);
    EXPECT_EQ(failed.failedStep(), Step::InfoBlock);
    // out is still all zeros, so the caller's block is filled only once every piece has been read.
    EXPECT_EQ(out, InfoBlock{});
}

}  // namespace
}  // namespace dmrcps::service

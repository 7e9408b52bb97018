/*
 * Tests document-level text exchange: the image a radio should return after a write, the fixed
 * base that text is exported against, and a round trip of a normalised document through exportText
 * and importDocumentText.
 */
#include "exchange/text_document.h"

#include <gtest/gtest.h>

#include "codeplug/channels.h"
#include "document/cdmr_doc.h"
#include "image/regions.h"
#include "link/sector_map.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps::test {
namespace {

// Each byte is i * 7 + seed truncated to a byte, so images from seeds 1 and 2 differ at every byte
// and each expected byte shows which image it came from.
CodeplugImage patterned(std::uint8_t seed) {
    CodeplugImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        image.setU8(i, static_cast<std::uint8_t>(i * 7 + seed));
    }
    return image;
}

TEST(TextDocument, ExpectedReadBackTakesTheRadiosOwnBlocksDateAndTags) {
    const CodeplugImage sent = patterned(1);
    const CodeplugImage radio = patterned(2);
    struct Case {
        bool alignmentWritten;
        std::size_t radioUpTo;  // the radio's own bytes below this
    };
    // Without the alignment written the radio keeps its first three pages; with it, only two.
    for (const Case c : {Case{false, 3 * kPageSize}, Case{true, 2 * kPageSize}}) {
        const CodeplugImage expected = expectedReadBack(sent, radio, c.alignmentWritten);
        for (std::size_t i = 0; i < kImageSize; ++i) {
            const int block = static_cast<int>(i / kPageSize);
            // Past the radio's own pages, the tag byte of each block that has a tag holds that tag
            // rather than either image's byte.
            if (i >= c.radioUpTo && i % kPageSize == link::kTagOffset && link::blockTag(block)) {
                ASSERT_EQ(expected.u8(i), *link::blockTag(block)) << "tag of block " << block;
                continue;
            }
            const bool own = i < c.radioUpTo || (i >= regions::kSaveDate &&
                                                 i < regions::kSaveDate + regions::kSaveDateSize);
            ASSERT_EQ(expected.u8(i), own ? radio.u8(i) : sent.u8(i))
                << "byte " << i << " alignment " << c.alignmentWritten;
        }
    }
}

TEST(TextDocument, ATextImportsNormalisedOverTheFixedBase) {
    LangReader lang;
    lang.open(sourceDataDir() / "lang_en.lng");
    const SettingsFile settings(sourceDataDir() / "setting.txt");
    const CodeplugImage base = textBase(settings, lang);
    // Building the base twice must give equal images, so it cannot depend on the current date.
    EXPECT_TRUE(base == textBase(settings, lang));  // whatever the day

    CDMRDoc doc;
    doc.setContent({base, 0, 0, doc.bandLimits()});
    ChannelRecord(doc.image(), 0).setRxFrequency("435.00000");
    doc.normalise();
    const TextImport back = importDocumentText(exportText(doc.image(), base), base);
    ASSERT_TRUE(back.image) << back.error->describe();
    EXPECT_TRUE(*back.image == doc.image());

    const TextImport bad = importDocumentText("schema: 1\nchannels: 7\n", base);
    ASSERT_TRUE(bad.error);
    EXPECT_FALSE(bad.image);
    EXPECT_EQ(bad.error->line, 2);
}

}  // namespace
}  // namespace dmrcps::test

/*
 * Checks the quick text editor model. Each text is stored as a length byte followed by its bytes
 * in the radio's character set, up to 128 bytes. Edits through setCellText, add and removeSelected
 * are compared with the raw image at regions::quickTextOffset. Their results report the key view,
 * because one-touch rows refer to texts by number and are renumbered when a text is deleted.
 */
#include "editors/quick_text_model.h"

#include <gtest/gtest.h>

#include "codeplug/keys.h"
#include "codeplug/quick_texts.h"
#include "image/regions.h"
#include "list_editors_fixture.h"

namespace dmrcps::test {
namespace {

using M = QuickTextModel;
using Bytes = std::vector<std::uint8_t>;

class QuickTextModelTest : public ListEditorsTest {};

TEST_F(QuickTextModelTest, TextsAreStoredWithTheirLength) {
    M model(doc_, lang_);
    // A new document holds one text, so add makes two.
    model.add();
    ASSERT_EQ(model.rowCount(), 2);
    // Snapshot of text 2's length byte and 128 data bytes, taken before text 1 is edited.
    const Bytes second = bytesAt(regions::quickTextOffset(1), 129);
    const std::string full(128, 'x');
    ASSERT_FALSE(model.setCellText(0, M::kText, full).refused);
    // 128 bytes give a length byte of 0x80.
    EXPECT_EQ(image().u8(regions::quickTextOffset(0)), 0x80);
    EXPECT_EQ(bytesAt(regions::quickTextOffset(0) + 1, 128), Bytes(128, 'x'));
    EXPECT_EQ(model.cellText(0, M::kText), full);
    // Text 2 is untouched by edits of text 1.
    EXPECT_EQ(bytesAt(regions::quickTextOffset(1), 129), second);
    // Pins the offset of the last of the twenty slots.
    EXPECT_EQ(regions::quickTextOffset(19), 0xA9A3U);
}

TEST_F(QuickTextModelTest, TooLongInTheRadioCharacterSetIsRefused) {
    M model(doc_, lang_);
    ASSERT_FALSE(model.setCellText(0, M::kText, "Hello").refused);
    const Bytes before = bytesAt(regions::quickTextOffset(0), 129);
    // 65 double-byte characters: 130 bytes, within the field's 128 characters.
    std::string text;
    for (int i = 0; i < 65; ++i) {
        text += "\xE4\xB8\xAD";  // one CJK character
    }
    // The UTF-8 input is 195 bytes, but the limit is checked on the 130 bytes in the radio's set.
    // The refusal leaves all 129 stored bytes unchanged.
    const ChangeResult result = model.setCellText(0, M::kText, text);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.messageKey, "IDS_QUICKTEXT_TOO_LONG");
    EXPECT_EQ(bytesAt(regions::quickTextOffset(0), 129), before);
    // 64 of them fit exactly.
    text.resize(64 * 3);
    EXPECT_FALSE(model.setCellText(0, M::kText, text).refused);
    // 64 × 2 = 128 bytes.
    EXPECT_EQ(image().u8(regions::quickTextOffset(0)), 128);
    EXPECT_EQ(model.cellText(0, M::kText), text);
}

TEST_F(QuickTextModelTest, EmptyBecomesTheFirstFreeDefaultText) {
    M model(doc_, lang_);
    model.add();
    model.add();
    ASSERT_EQ(model.cellText(1, M::kText), "Message 2");
    model.setCellText(0, M::kText, "Message 3");
    model.setCellText(2, M::kText, "Message 3");  // equal typed texts are allowed
    EXPECT_EQ(model.cellText(0, M::kText), model.cellText(2, M::kText));
    // Emptying picks the lowest Message n that no other row holds. Message 2 and 3 are taken, so
    // row 0 gets Message 1.
    const ChangeResult result = model.setCellText(0, M::kText, "");
    EXPECT_TRUE(result.refreshes(ViewKind::Key));
    EXPECT_EQ(model.cellText(0, M::kText), "Message 1");
    // Row 1's own Message 2 is freed as it is replaced, while 1 and 3 are held, so it gets Message
    // 2 back.
    model.setCellText(1, M::kText, "");
    EXPECT_EQ(model.cellText(1, M::kText), "Message 2");
    EXPECT_TRUE(model.isReadOnly(0, M::kNumber));
}

TEST_F(QuickTextModelTest, AddUpToTwentyAndDeleteUpdatesTheKeys) {
    M model(doc_, lang_);
    // Each add selects the new row, index n-1. After twenty rows, add is refused.
    for (int n = 2; n <= 20; ++n) {
        ASSERT_TRUE(model.canAdd());
        EXPECT_TRUE(model.add().refreshes(ViewKind::Key));
        EXPECT_EQ(model.selected(), n - 1);
    }
    EXPECT_TRUE(model.add().refused);
    EXPECT_EQ(model.rowCount(), 20);

    const OneTouchTable touches(image());
    // Message numbers are 1-based, with 0 for none. Rows 0 to 2 send texts 2, 3 and 1.
    const unsigned sent[] = {2, 3, 1};
    for (std::size_t r = 0; r < 3; ++r) {
        touches.at(r).setCallMode(static_cast<unsigned>(CallMode::Contact));
        touches.at(r).setMessage(sent[r]);
    }
    const std::string third = model.cellText(2, M::kText);
    model.selectRow(1);
    // Deletes text 2. Its sender drops to 0, text 3's sender moves to 2, and text 1's stays.
    const ChangeResult result = model.removeSelected();
    ASSERT_FALSE(result.refused);
    EXPECT_TRUE(result.refreshes(ViewKind::Key));
    EXPECT_EQ(model.rowCount(), 19);
    EXPECT_EQ(model.cellText(1, M::kText), third);
    EXPECT_EQ(touches.at(0).message(), 0U);
    EXPECT_EQ(touches.at(1).message(), 2U);
    EXPECT_EQ(touches.at(2).message(), 1U);
    // Deletes until one text is left, and that last one cannot be removed.
    while (model.canDelete()) {
        EXPECT_FALSE(model.removeSelected().refused);
    }
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.removeSelected().refused);
}

}  // namespace
}  // namespace dmrcps::test

#include "document/edit_history.h"

#include <gtest/gtest.h>

namespace dmrcps {
namespace {

// Content told apart from the others by the first byte of its image.
DocContent marked(std::uint8_t mark) {
    DocContent content;
    content.image.setU8(0, mark);
    return content;
}

TEST(EditHistory, UndoAndRedoWalkTheSteps) {
    DocContent content = marked(1);
    EditHistory history;
    history.reset(content);
    EXPECT_FALSE(history.record(content));  // nothing changed: no step
    EXPECT_FALSE(history.canUndo());

    content.image.setU8(0, 2);
    EXPECT_TRUE(history.record(content));
    // A model change is a step too: the models and band limits come back with it.
    content.modelV = 1;
    content.limits.vLow = 14400000;
    EXPECT_TRUE(history.record(content));

    ASSERT_TRUE(history.undo(content));
    EXPECT_EQ(content, marked(2));
    ASSERT_TRUE(history.undo(content));
    EXPECT_EQ(content, marked(1));
    EXPECT_FALSE(history.undo(content));
    EXPECT_EQ(content, marked(1));

    ASSERT_TRUE(history.redo(content));
    ASSERT_TRUE(history.redo(content));
    EXPECT_EQ(content.modelV, 1);
    EXPECT_EQ(content.limits.vLow, 14400000);
    EXPECT_EQ(content.image.u8(0), 2);
    const DocContent last = content;
    EXPECT_FALSE(history.redo(content));
    EXPECT_EQ(content, last);
    EXPECT_TRUE(history.canUndo());
}

TEST(EditHistory, AnEditAfterUndoDropsTheRedoSteps) {
    DocContent content = marked(1);
    EditHistory history;
    history.reset(content);
    content.image.setU8(0, 2);
    history.record(content);
    history.undo(content);
    ASSERT_TRUE(history.canRedo());

    // Still open when redo is asked for: the edit stays and is a step.
    content.image.setU8(0, 7);
    EXPECT_FALSE(history.redo(content));
    EXPECT_EQ(content, marked(7));
    EXPECT_FALSE(history.canRedo());
    ASSERT_TRUE(history.undo(content));
    EXPECT_EQ(content, marked(1));
}

TEST(EditHistory, AnOpenChangeIsUndoneAsAStepOfItsOwn) {
    DocContent content = marked(1);
    EditHistory history;
    history.reset(content);
    content.image.setU8(0, 2);  // never recorded
    ASSERT_TRUE(history.undo(content));
    EXPECT_EQ(content, marked(1));
    ASSERT_TRUE(history.redo(content));
    EXPECT_EQ(content, marked(2));
}

TEST(EditHistory, ResetAbsorbAndDepth) {
    DocContent content = marked(0);
    EditHistory history(3);
    history.reset(content);
    for (std::uint8_t mark = 1; mark <= 5; ++mark) {
        content.image.setU8(0, mark);
        history.record(content);
    }
    // Only the three newest steps are kept.
    int undone = 0;
    while (history.undo(content)) {
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(content, marked(2));

    // A stamp taken in without a step is not undone with the next edit.
    content.image.setU8(1, 0x20);
    history.absorb(content);
    EXPECT_FALSE(history.record(content));
    content.image.setU8(0, 9);
    history.record(content);
    history.undo(content);
    EXPECT_EQ(content.image.u8(1), 0x20);
    EXPECT_EQ(content.image.u8(0), 2);

    history.reset(marked(4));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

}  // namespace
}  // namespace dmrcps

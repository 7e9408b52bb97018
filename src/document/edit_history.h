#pragma once

#include <cstddef>
#include <deque>

#include "document/cdmr_doc.h"

namespace dmrcps {

// Undo and redo for the edits made to one document's content. The history
// keeps the content as it stood after the last step (the baseline); closing a
// step compares the content with it, so an edit that changed nothing leaves
// no step, and one step holds whatever a user change touched: the record, the
// tables renumbered after it, the corrections the editor wrote back, the
// models and band limits. At most `depth` steps are kept each way; the oldest
// goes first.
class EditHistory {
public:
    static constexpr std::size_t kDefaultDepth = 50;

    explicit EditHistory(std::size_t depth = kDefaultDepth);

    // Starts again from `content` (a new, opened or read image): no steps.
    void reset(const DocContent& content);
    // Takes `content` as the baseline without a step: a change that is not the
    // user's edit (the date a save stamps) is not undone on its own.
    void absorb(const DocContent& content);
    // Closes a step when `content` differs from the baseline; the redo steps
    // are dropped then. True when a step was closed.
    bool record(const DocContent& content);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // Puts `content` back as it was before the last step (a change not yet
    // recorded counts as a step of its own). False, with `content` untouched,
    // when there is nothing to undo.
    bool undo(DocContent& content);
    // Puts back what the last undo took away. False, with `content`
    // untouched, when there is nothing to redo.
    bool redo(DocContent& content);

private:
    // Moves the newest step of `from` into the content; the baseline it
    // leaves goes onto `to`.
    bool step(std::deque<DocContent>& from, std::deque<DocContent>& to, DocContent& content);
    static void push(std::deque<DocContent>& steps, DocContent content, std::size_t depth);

    std::size_t depth_;
    DocContent baseline_;
    std::deque<DocContent> undo_;
    std::deque<DocContent> redo_;
};

}  // namespace dmrcps

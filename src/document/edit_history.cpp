/*
 * Keeps undo and redo stacks of whole document contents around one baseline copy. record pushes
 * the old baseline onto the undo stack when the content has changed. step moves the newest saved
 * content out of one stack and pushes the current baseline onto the other. undo records any
 * pending change first, so that change is what gets undone.
 */
#include "document/edit_history.h"

#include <utility>

namespace dmrcps {

// A depth of zero is raised to one, so push always keeps at least the newest step.
EditHistory::EditHistory(std::size_t depth) : depth_(depth == 0 ? 1 : depth) {}

void EditHistory::reset(const DocContent& content) {
    baseline_ = content;
    undo_.clear();
    redo_.clear();
}

void EditHistory::absorb(const DocContent& content) {
    baseline_ = content;
}

bool EditHistory::record(const DocContent& content) {
    if (content == baseline_) {
        return false;
    }
    push(undo_, std::exchange(baseline_, content), depth_);
    redo_.clear();
    return true;
}

bool EditHistory::undo(DocContent& content) {
    record(content);
    return step(undo_, redo_, content);
}

bool EditHistory::redo(DocContent& content) {
    // Redo is refused once the content has drifted from the baseline; recording that change also
    // clears the redo stack.
    if (content != baseline_) {
        // An edit since the last undo has made the redo steps stale.
        record(content);
        return false;
    }
    return step(redo_, undo_, content);
}

bool EditHistory::step(std::deque<DocContent>& from, std::deque<DocContent>& to,
                       DocContent& content) {
    if (from.empty()) {
        return false;
    }
    push(to, std::move(baseline_), depth_);
    baseline_ = std::move(from.back());
    from.pop_back();
    content = baseline_;
    return true;
}

void EditHistory::push(std::deque<DocContent>& steps, DocContent content, std::size_t depth) {
    if (steps.size() == depth) {
        steps.pop_front();
    }
    steps.push_back(std::move(content));
}

}  // namespace dmrcps

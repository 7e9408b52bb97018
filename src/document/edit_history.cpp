#include "document/edit_history.h"

#include <utility>

namespace dmrcps {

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
    if (undo_.empty()) {
        return false;
    }
    push(redo_, std::move(baseline_), depth_);
    baseline_ = std::move(undo_.back());
    undo_.pop_back();
    content = baseline_;
    return true;
}

bool EditHistory::redo(DocContent& content) {
    if (redo_.empty() || content != baseline_) {
        // An edit since the last undo has made the redo steps stale.
        record(content);
        return false;
    }
    push(undo_, std::move(baseline_), depth_);
    baseline_ = std::move(redo_.back());
    redo_.pop_back();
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

#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "image/view_kind.h"

namespace dmrcps {

// What one user change in an editor model did: either it was refused (the
// image is untouched and the view shows the message of `messageKey`), or it
// was stored and the windows of `refresh` must reload because they show what
// changed. The editor that made the change reloads itself; it is not listed.
// A stored change may carry a `messageKey` too: what was stored differs from
// what the user typed (a value held within its range), and the view says so.
struct ChangeResult {
    bool refused = false;
    std::string messageKey;  // language key of the refusal ("IDS_NAME_EXIST") or notice
    std::vector<ViewKind> refresh;

    static ChangeResult refusedWith(std::string key) {
        ChangeResult result;
        result.refused = true;
        result.messageKey = std::move(key);
        return result;
    }

    static ChangeResult refreshing(std::vector<ViewKind> kinds) {
        ChangeResult result;
        result.refresh = std::move(kinds);
        return result;
    }

    // Adds a kind once.
    void add(ViewKind kind) {
        if (std::find(refresh.begin(), refresh.end(), kind) == refresh.end()) {
            refresh.push_back(kind);
        }
    }

    // Leaves out the window that made the change (shared helpers list both
    // channel windows, for example).
    ChangeResult& except(ViewKind own) {
        refresh.erase(std::remove(refresh.begin(), refresh.end(), own), refresh.end());
        return *this;
    }

    bool refreshes(ViewKind kind) const {
        return std::find(refresh.begin(), refresh.end(), kind) != refresh.end();
    }
};

}  // namespace dmrcps

/*
 * Holds main-window decisions as window-free functions: the next language, tooltip texts cut by
 * UTF-8 character, which channels may be selected, the first step of Save, a dialog's starting
 * folder and the recent-file list. Each function returns a new value from its arguments.
 * recentFilesAfterUse depends on recentFilesWithout to drop every copy of a path before putting it
 * in front.
 */
#include "frame_model.h"

#include <algorithm>
#include <cstdio>

#include "document/cdmr_doc.h"
#include "image/regions.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Folds ASCII letters only, so any other bytes must match exactly; the four-iterator std::equal
// also fails when the lengths differ.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return fold(x) == fold(y);
    });
}

constexpr int kVfoARecord = 1024;
constexpr int kVfoBRecord = 1025;

}  // namespace

std::string nextLanguage(const std::vector<std::string>& languages, std::string_view current) {
    if (languages.empty()) {
        return {};
    }
    const auto it =
        std::find_if(languages.begin(), languages.end(),
                     [current](const std::string& name) { return equalsNoCase(name, current); });
    // Wraps around: with ["lang_cn", "lang_en"] and current "LANG_EN" the match is last, so
    // "lang_cn" comes back; an unknown current also restarts at the front.
    if (it == languages.end() || std::next(it) == languages.end()) {
        return languages.front();
    }
    return *std::next(it);
}

std::string firstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    // Each pass takes one lead byte plus its continuation bytes, so "héllo" with count 2 ends
    // after byte 3 ('h' and the two bytes of 'é'); count 0 gives an empty string.
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        ++pos;
        // Continuation bytes (10xxxxxx) belong to the character before them.
        while (pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80) {
            ++pos;
        }
    }
    return std::string(utf8.substr(0, pos));
}

std::string toolTipText(LangReader& lang, int command) {
    char key[32];
    std::snprintf(key, sizeof key, "IDS_TIP_%d", command);
    return firstCharacters(langText(lang, key), kToolTipLength);
}

bool channelSelectable(const CodeplugImage& image, int index) {
    if (index == kVfoARecord || index == kVfoBRecord) {
        return true;
    }
    int count = image.u16le(regions::kChannelCount);
    // A stored count of 0, or one beyond regions::kChannelCapacity, reads as 1, leaving only
    // channel 0 besides the VFO records.
    if (count == 0 || count > static_cast<int>(regions::kChannelCapacity)) {
        count = 1;
    }
    return index >= 0 && index < count;
}

SaveStep saveStep(const CDMRDoc& doc) {
    return doc.untitled() || doc.path().empty() ? SaveStep::AskForPath : SaveStep::ConfirmOverwrite;
}

std::filesystem::path fileDialogFolder(const std::filesystem::path& remembered,
                                       const std::filesystem::path& fallback) {
    std::error_code error;
    if (remembered.empty() || !std::filesystem::is_directory(remembered, error)) {
        return fallback;
    }
    const std::filesystem::path real = std::filesystem::canonical(remembered, error);
    if (error) {
        return fallback;
    }
    // std::mismatch compares whole path components, so "/dev" matches "/dev/sda" but not
    // "/devices". The canonical path is tested so links into these trees are caught, yet the
    // remembered path is what gets returned.
    for (const char* pseudo : {"/proc", "/sys", "/dev"}) {
        const std::filesystem::path root(pseudo);
        const auto [end, rest] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        if (end == root.end()) {
            return fallback;
        }
    }
    return remembered;
}

std::vector<std::string> recentFilesAfterUse(std::vector<std::string> list,
                                             const std::string& path) {
    // [a, b, c, d] used with c becomes [c, a, b, d]; used with e it becomes [e, a, b, c, d], then
    // is cut to [e, a, b, c].
    list = recentFilesWithout(std::move(list), path);
    list.insert(list.begin(), path);
    if (list.size() > kRecentFileLimit) {
        list.resize(kRecentFileLimit);
    }
    return list;
}

std::vector<std::string> recentFilesWithout(std::vector<std::string> list,
                                            const std::string& path) {
    // Removes every exact, case-sensitive match.
    std::erase(list, path);
    return list;
}

}  // namespace dmrcps

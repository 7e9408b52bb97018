#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"

// Decisions of the main window that need no window: the language switch,
// toolbar tooltips, channel selection and the recent-file list.
namespace dmrcps {

class CDMRDoc;
class LangReader;

// The language the switch moves to: the one after `current` in `languages`
// (names compared without regard to case), or the first when `current` is
// the last or not among them. Empty when there is no language at all.
std::string nextLanguage(const std::vector<std::string>& languages, std::string_view current);

inline constexpr std::size_t kToolTipLength = 19;

// A toolbar button's tooltip: "IDS_TIP_<command>", cut to its first 19
// characters (UTF-8 characters, never half of one).
std::string toolTipText(LangReader& lang, int command);

// Cuts UTF-8 text to at most `count` characters.
std::string firstCharacters(std::string_view utf8, std::size_t count);

// Whether the channel editor and channel list may turn to channel `index`:
// the two VFO records, or a channel below the channel count (a stored count
// of 0 or above 1024 reads as 1).
bool channelSelectable(const CodeplugImage& image, int index);

// What Save does: ask for a name (a document never saved or read from the
// radio, or one without a path) or confirm overwriting its file.
enum class SaveStep { AskForPath, ConfirmOverwrite };
SaveStep saveStep(const CDMRDoc& doc);

// The folder a file dialog starts in: the remembered folder when it is an
// existing folder of an ordinary file system, else `fallback`. The kernel's
// pseudo file systems (/proc, /sys, /dev) hold files that block whoever reads
// them, so a dialog never starts there, even through a symbolic link.
std::filesystem::path fileDialogFolder(const std::filesystem::path& remembered,
                                       const std::filesystem::path& fallback);

inline constexpr std::size_t kRecentFileLimit = 4;

// The recent-file list after `path` was opened or saved: moved (or added) to
// the front, duplicates dropped, at most kRecentFileLimit entries.
std::vector<std::string> recentFilesAfterUse(std::vector<std::string> list,
                                             const std::string& path);
// The list without `path` (a recent file that could not be opened).
std::vector<std::string> recentFilesWithout(std::vector<std::string> list, const std::string& path);

}  // namespace dmrcps

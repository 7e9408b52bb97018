#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// What the list editors of the signalling tables share: names typed as UTF-8
// and stored in the radio's character set, list entries that are never
// blank, the "%d: %s" caption of the selected entry, and renaming with the
// duplicate check.
namespace dmrcps {

class LangReader;

// A typed name as a field of `fieldSize` bytes holds it: converted to the
// radio's character set and cut without splitting a character.
std::string storedName(std::string_view utf8, std::size_t fieldSize);

// How a list shows entry `index` (0-based): its name as UTF-8, or its
// number when the name is empty, so that no entry is blank.
std::string entryText(std::string_view radioName, std::size_t index);

// "%d: %s" with the 1-based number and the entry's text.
std::string entryCaption(std::string_view radioName, std::size_t index);

// Renaming entry `index` of a counted table whose records have
// name()/setName(text, lang): a name another entry in use bears is refused
// with "IDS_NAME_EXIST"; an empty name becomes the default name. The name is
// compared as the `fieldSize` bytes of the field would hold it.
template <class Table>
ChangeResult renameEntry(const Table& table, std::size_t index, std::string_view utf8,
                         std::size_t fieldSize, LangReader& lang, std::vector<ViewKind> refresh) {
    const std::string name = storedName(utf8, fieldSize);
    const std::size_t n = table.count();
    if (index >= n) {
        return ChangeResult::refusedWith({});
    }
    if (!name.empty()) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i != index && table.at(i).name() == name) {
                return ChangeResult::refusedWith("IDS_NAME_EXIST");
            }
        }
    }
    table.at(index).setName(name, lang);
    return ChangeResult::refreshing(std::move(refresh));
}

}  // namespace dmrcps

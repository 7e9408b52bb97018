/*
 * Builds numbered default names and picks the first one whose stored form is not already taken.
 */
#include "document/naming.h"

#include <algorithm>
#include <cstdint>

#include "document/codecs.h"

namespace dmrcps {

std::string nameCandidate(std::string_view base, NameForm form, std::size_t n) {
    // SpacedBelow1000 puts the space only for n below 1000: n 999 gives "base 999", and n 1000
    // gives "base1000".
    const bool spaced = form == NameForm::Spaced || (form == NameForm::SpacedBelow1000 && n < 1000);
    std::string name(base);
    if (spaced) {
        name += ' ';
    }
    return name + std::to_string(n);
}

namespace {

// A name as a field of `size` bytes reads it back.
std::string stored(const std::string& name, std::size_t size) {
    // Candidates are compared after a round trip through a zeroed field of fieldSize bytes, so
    // they match the taken names as textLoad returns them from such a field.
    std::vector<std::uint8_t> field(size, 0);
    codec::textStore(name, field);
    return codec::textLoad(field);
}

}  // namespace

std::string defaultName(std::string_view base, NameForm form, std::size_t maxNumber,
                        const std::vector<std::string>& taken, std::size_t fieldSize) {
    std::string candidate = stored(nameCandidate(base, form, 1), fieldSize);
    for (std::size_t n = 1; n <= maxNumber; ++n) {
        candidate = stored(nameCandidate(base, form, n), fieldSize);
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
            return candidate;
        }
    }
    // With maxNumber 0, or every number taken, the candidate built last is returned: the n 1 name,
    // or the maxNumber one.
    return candidate;
}

}  // namespace dmrcps

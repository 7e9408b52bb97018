/*
 * Forms default entry names by joining a base text, converted to the radio's character set, with a
 * number. It picks the first name that no other entry's name matches once passed through a field
 * of the given size.
 */
#include "image/naming.h"

#include <algorithm>
#include <cstdint>

#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps {

namespace {

// The candidate from a base already in the radio's character set.
std::string joined(const std::string& radioBase, NameForm form, std::size_t n) {
    // SpacedBelow1000 puts the space only before numbers under 1000: 999 gives "CH 999" and 1000
    // gives "CH1000".
    const bool spaced = form == NameForm::Spaced || (form == NameForm::SpacedBelow1000 && n < 1000);
    std::string name = radioBase;
    if (spaced) {
        name += ' ';
    }
    return name + std::to_string(n);
}

// A name as a field of `size` bytes reads it back.
std::string stored(const std::string& name, std::size_t size) {
    // A zero-filled buffer of the field's size, so the candidate reads back exactly as a field of
    // that size would hold it.
    std::vector<std::uint8_t> field(size, 0);
    codec::textStore(name, field);
    return codec::textLoad(field);
}

}  // namespace

std::string nameCandidate(std::string_view base, NameForm form, std::size_t n) {
    return joined(utf8ToRadio(base), form, n);
}

std::string defaultName(std::string_view base, NameForm form, std::size_t maxNumber,
                        const std::vector<std::string>& taken, std::size_t fieldSize) {
    const std::string radioBase = utf8ToRadio(base);
    // Formed before the loop, so a maxNumber of 0 still returns the candidate for 1.
    std::string candidate = stored(joined(radioBase, form, 1), fieldSize);
    for (std::size_t n = 1; n <= maxNumber; ++n) {
        candidate = stored(joined(radioBase, form, n), fieldSize);
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
            return candidate;
        }
    }
    return candidate;
}

}  // namespace dmrcps

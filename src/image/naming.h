#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Default names for list entries whose name is left empty: the list's
// language text and the first number that no other entry in use bears.
namespace dmrcps {

enum class NameForm {
    Spaced,           // "Zone 1"
    Joined,           // "Scan1"
    SpacedBelow1000,  // "CH 999", then "CH1000"
};

// The candidate with number n, in the radio's character set (`base` is a
// language text, UTF-8).
std::string nameCandidate(std::string_view base, NameForm form, std::size_t n);

// The first candidate for n = 1 .. maxNumber that equals none of `taken`;
// when all are taken, the last candidate formed. `taken` holds the names of
// the other entries in use, as their fields read. Candidates are compared,
// and returned, as a field of `fieldSize` bytes holds them: a language text
// too long for the field must not make every entry's name the same.
std::string defaultName(std::string_view base, NameForm form, std::size_t maxNumber,
                        const std::vector<std::string>& taken, std::size_t fieldSize);

// The names of the entries in use of a counted table (one with count() and
// at(i).name()) other than entry `self`: what a default name must avoid.
template <class Table>
std::vector<std::string> otherNamesInUse(const Table& table, std::size_t self) {
    const std::size_t n = table.count();
    std::vector<std::string> names;
    names.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i != self) {
            names.push_back(table.at(i).name());
        }
    }
    return names;
}

}  // namespace dmrcps

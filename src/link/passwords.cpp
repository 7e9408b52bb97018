/*
 * Holds the rules for password text: digits only, at most kPasswordMaxLength of them, an exact
 * match to confirm, and fixed service access codes.
 */
#include "link/passwords.h"

#include <algorithm>

namespace dmrcps::link {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool isPasswordInput(std::string_view text) {
    return text.size() <= kPasswordMaxLength && std::all_of(text.begin(), text.end(), isDigit);
}

// Non-digits are dropped rather than refused: "12-34 567890" keeps "12345678".
std::string filterPasswordInput(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (isDigit(c) && digits.size() < kPasswordMaxLength) {
            digits.push_back(c);
        }
    }
    return digits;
}

bool passwordConfirmed(std::string_view expected, std::string_view typed) {
    return expected == typed;
}

// The typed text must match the fixed code exactly, with no trimming.
bool accessCodeAccepted(AccessCode which, std::string_view typed) {
    return typed == (which == AccessCode::Embedded ? "907153" : "28041937");
}

}  // namespace dmrcps::link

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Password rules shared by the password prompts: the radio's read and write
// passwords, the confirmation of a new password and the service access codes.
namespace dmrcps::link {

// Passwords are digits only, at most 8 of them.
inline constexpr std::size_t kPasswordMaxLength = 8;

// Whether a password prompt accepts `text` as typed: digits only, at most 8.
bool isPasswordInput(std::string_view text);
// What a password field keeps of typed or pasted text: its digits, the first
// 8 of them.
std::string filterPasswordInput(std::string_view text);

// A new password is stored only when typed a second time exactly
// (case-sensitive, an empty text matching only an empty text).
bool passwordConfirmed(std::string_view expected, std::string_view typed);

// The service tools guarded by a fixed access code.
enum class AccessCode {
    Test,      // the test and alignment dialogs
    Embedded,  // the embedded feature configuration
};
bool accessCodeAccepted(AccessCode which, std::string_view typed);

}  // namespace dmrcps::link

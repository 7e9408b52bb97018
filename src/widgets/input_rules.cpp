#include "widgets/input_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace dmrcps {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool holdsPoint(std::string_view text) {
    return text.find('.') != std::string_view::npos;
}

// The letters (and signs) each code-field mode accepts besides the digits.
std::string_view radioExtras(int mode) {
    switch (mode) {
        case 1:
            return "*#ABCD";
        case 2:
            return "ABCDEFP";
        case 3:
            return "ABCDEFS()GR";
        case 4:
            return "ABCDEF()GR";
        case 5:
            return "ABCDEF";
        case 6:
            return "ABCDE";
        default:
            return "";
    }
}

}  // namespace

InputFilter InputFilter::radio(int mode) {
    return InputFilter(Kind::Radio, mode, false, false, kNoLengthLimit);
}

InputFilter InputFilter::frequency() {
    return InputFilter(Kind::Frequency, 0, false, false, kFreqFieldMaxLength);
}

InputFilter InputFilter::span(bool tenths, bool hex) {
    return InputFilter(Kind::Span, 0, tenths, hex, kNoLengthLimit);
}

char InputFilter::admit(char c, std::string_view rest) const {
    if (isDigit(c)) {
        return c;
    }
    const char u = upper(c);
    switch (kind_) {
        case Kind::Radio:
            if (mode_ == 7) {
                return (c == '.' && !holdsPoint(rest)) ? c : '\0';
            }
            return radioExtras(mode_).find(u) != std::string_view::npos ? u : '\0';
        case Kind::Frequency:
            return (c == '.' && !holdsPoint(rest)) ? c : '\0';
        case Kind::Span:
            if (c == '-') {
                return c;
            }
            if (tenths_ && c == '.' && !holdsPoint(rest)) {
                return c;
            }
            if (hex_ && u >= 'A' && u <= 'F') {
                return u;
            }
            return '\0';
    }
    return '\0';
}

std::string InputFilter::admitInsertion(std::string_view text, int selStart, int selLength,
                                        std::string_view input, int maxLength) const {
    const int size = static_cast<int>(text.size());
    const int start = std::clamp(selStart, 0, size);
    const int length = std::clamp(selLength, 0, size - start);
    std::string rest(text.substr(0, static_cast<std::size_t>(start)));
    rest.append(text.substr(static_cast<std::size_t>(start + length)));

    const int limit = std::max(0, std::min(maxLength, maxLength_));
    std::string inserted;
    for (const char c : input) {
        if (static_cast<int>(rest.size()) >= limit) {
            break;
        }
        const char admitted = admit(c, rest);
        if (admitted == '\0') {
            continue;
        }
        // Where the character lands does not matter to the rules (they only
        // ask whether the field already holds a point), so appending to
        // `rest` keeps the count and the point test right.
        rest.push_back(admitted);
        inserted.push_back(admitted);
    }
    return inserted;
}

FieldText typeInto(const InputFilter& filter, const FieldText& field, std::string_view input,
                   int maxLength) {
    const std::string inserted =
        filter.admitInsertion(field.text, field.selStart, field.selLength, input, maxLength);
    if (inserted.empty()) {
        return field;
    }
    const int size = static_cast<int>(field.text.size());
    const int start = std::clamp(field.selStart, 0, size);
    const int length = std::clamp(field.selLength, 0, size - start);
    FieldText out;
    out.text = field.text.substr(0, static_cast<std::size_t>(start)) + inserted +
               field.text.substr(static_cast<std::size_t>(start + length));
    out.caret = start + static_cast<int>(inserted.size());
    out.selStart = out.caret;
    out.selLength = 0;
    return out;
}

// ---------------------------------------------------------------------------

namespace {

// Numbers typed far beyond any field's range are held at this magnitude; the
// range check then treats them like any other too-large value.
constexpr std::int64_t kParseLimit = 1'000'000'000'000;
constexpr std::int64_t kTenthsParseLimit = 10'000'000'000;  // x 10 x kTenthScale fits 64 bits

// Sub-units of a tenth used to read the typed number exactly, so that the
// half-step rounding of the tenths presentation never suffers from binary
// fractions (1.3 must count as exactly 13 tenths).
constexpr std::int64_t kTenthScale = 1'000'000;
constexpr int kTenthScaleDigits = 6;

std::size_t skipSpaceAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The leading decimal integer of the text (0 when there is none).
std::int64_t parseWhole(std::string_view text) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(text, negative);
    std::int64_t v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        v = std::min(kParseLimit, v * 10 + (text[i] - '0'));
    }
    return negative ? -v : v;
}

// The leading decimal number of the text in units of 1/kTenthScale tenths;
// digits below that resolution are dropped.
std::int64_t parseScaledTenths(std::string_view text) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(text, negative);
    std::int64_t whole = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        whole = std::min(kTenthsParseLimit, whole * 10 + (text[i] - '0'));
    }
    std::int64_t fraction = 0;  // 1 + kTenthScaleDigits decimals of the unit
    int digits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            if (digits < 1 + kTenthScaleDigits) {
                fraction = fraction * 10 + (text[i] - '0');
                ++digits;
            }
        }
    }
    for (; digits < 1 + kTenthScaleDigits; ++digits) {
        fraction *= 10;
    }
    const std::int64_t v = whole * 10 * kTenthScale + fraction;
    return negative ? -v : v;
}

// Truncating division toward zero (what C++ integer division does).
std::int64_t truncDiv(std::int64_t a, std::int64_t b) {
    return a / b;
}

struct Range {
    std::int64_t lo;
    std::int64_t hi;
    std::int64_t step;
};

Range rangeOf(const SpinSettings& s) {
    Range r{s.minimum, s.maximum, std::max(1, s.step)};
    r.hi = std::max(r.hi, r.lo);
    return r;
}

// What lies beyond the top of the range: with wrap the special value when
// enabled, else the minimum; without wrap the maximum.
std::int64_t aboveRange(const SpinSettings& s, const Range& r) {
    if (s.wrap) {
        return s.specialEnabled ? s.specialValue : r.lo;
    }
    return r.hi;
}

std::int64_t belowRange(const SpinSettings& s, const Range& r) {
    if (s.wrap) {
        return s.specialEnabled ? s.specialValue : r.hi;
    }
    return r.lo;
}

bool isSpecialResult(const SpinSettings& s, std::int64_t v, bool fromSpecialRule) {
    return fromSpecialRule && s.specialEnabled && v == s.specialValue;
}

int finish(const SpinSettings& s, const Range& r, std::int64_t v, bool special) {
    if (isSpecialResult(s, v, special)) {
        return s.specialValue;
    }
    // A number typed outside the range must not come back out of a step
    // still outside it.
    return static_cast<int>(std::clamp(v, r.lo, r.hi));
}

int stepWhole(const SpinSettings& s, const Range& r, std::string_view text, int direction) {
    const std::int64_t v = parseWhole(text);
    if (direction > 0) {
        if (v + r.step <= r.hi) {
            return finish(s, r, r.step * truncDiv(v + r.step, r.step), false);
        }
        return finish(s, r, aboveRange(s, r), true);
    }
    if (direction < 0) {
        if (v - r.step >= r.lo) {
            return finish(s, r, r.step * truncDiv(v - r.step, r.step), false);
        }
        return finish(s, r, belowRange(s, r), true);
    }
    if (v < r.lo) {
        return finish(s, r, r.lo, false);
    }
    if (v > r.hi) {
        return finish(s, r, r.hi, false);
    }
    return finish(s, r, r.step * truncDiv(v, r.step), false);
}

int stepTenths(const SpinSettings& s, const Range& r, std::string_view text, int direction) {
    // v = typed number x 10 + step / 2, all in 1/kTenthScale tenths; the
    // half step makes the truncations round to the nearest step.
    const std::int64_t scaledStep = r.step * kTenthScale;
    const std::int64_t v = parseScaledTenths(text) + scaledStep / 2;
    if (direction > 0) {
        const std::int64_t up = r.step * truncDiv(v + scaledStep, scaledStep);
        if (up > r.hi) {
            return finish(s, r, aboveRange(s, r), true);
        }
        return finish(s, r, up, false);
    }
    if (direction < 0) {
        const std::int64_t d = v - scaledStep;
        // Below zero the truncation would round toward zero and keep the
        // field from ever going down past it, so this counts as leaving the
        // range at the bottom: without wrap that is the minimum, not a jump
        // to the top.
        if (d < 0) {
            return finish(s, r, belowRange(s, r), true);
        }
        const std::int64_t down = r.step * truncDiv(d, scaledStep);
        if (down < r.lo) {
            return finish(s, r, belowRange(s, r), true);
        }
        return finish(s, r, down, false);
    }
    return finish(s, r, r.step * truncDiv(v, scaledStep), false);
}

}  // namespace

std::string spinText(const SpinSettings& settings, int value) {
    if (settings.specialEnabled && value == settings.specialValue) {
        return settings.specialText;
    }
    if (!settings.tenths) {
        return std::to_string(value);
    }
    // Sign apart so that -5 tenths reads "-0.5", not "0.-5".
    const std::int64_t v = value;
    const std::int64_t magnitude = v < 0 ? -v : v;
    std::string out = v < 0 ? "-" : "";
    out += std::to_string(magnitude / 10);
    out += '.';
    out += std::to_string(magnitude % 10);
    return out;
}

int spinStep(const SpinSettings& settings, std::string_view shownText, int direction) {
    const Range r = rangeOf(settings);
    const bool showsSpecial = settings.specialEnabled && shownText == settings.specialText;
    if (direction != kSpinTakeText && showsSpecial && settings.wrap) {
        return finish(settings, r, direction > 0 ? r.lo : r.hi, false);
    }
    if (direction == kSpinTakeText && settings.specialEnabled &&
        (showsSpecial || shownText.empty())) {
        return settings.specialValue;
    }
    if (settings.tenths) {
        return stepTenths(settings, r, shownText, direction);
    }
    return stepWhole(settings, r, shownText, direction);
}

// ---------------------------------------------------------------------------

int exactEntryIndex(const std::vector<std::string>& entries, std::string_view text) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FocusTarget leaveFocusTarget(bool ownerSet, bool ownerAlive, bool hasParent,
                             bool nextWhenOwnerGone) {
    if (ownerSet && ownerAlive) {
        return FocusTarget::Owner;
    }
    if (ownerSet && nextWhenOwnerGone) {
        return FocusTarget::Next;
    }
    return hasParent ? FocusTarget::Parent : FocusTarget::Keep;
}

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A plain decimal number: digits with at most one point.
std::optional<double> decimalValue(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".") {
        return std::nullopt;
    }
    return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace

bool sameEntry(std::string_view typed, std::string_view stored) {
    typed = trimmed(typed);
    stored = trimmed(stored);
    const auto a = decimalValue(typed);
    const auto b = decimalValue(stored);
    if (a && b) {
        return *a == *b;
    }
    return std::equal(typed.begin(), typed.end(), stored.begin(), stored.end(), [](char x, char y) {
        const auto fold = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return fold(x) == fold(y);
    });
}

}  // namespace dmrcps

/*
 * Tests the rules behind form fields: which characters each field admits, how typed or pasted text
 * lands in a field with a selection and a length limit, how spin boxes step and show whole and
 * tenths values, exact matching of list entries, where focus goes on leaving a field, and whether
 * a typed entry equals a stored one. Every test is table-driven: a local Case struct holds inputs
 * and expected results, and a loop checks each row, streaming the row's name so a failure names
 * its row. The helpers whole, tenths, withWrap and withSpecial build SpinSettings step by step,
 * and runSpinCases feeds each row to spinStep. The tests share no state.
 */
#include "widgets/input_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dmrcps {
namespace {

// Every printable ASCII character the filter admits into an empty field, in
// code order, as it enters the field.
std::string admittedSet(const InputFilter& filter) {
    std::string out;
    // Walks space (0x20) through tilde (0x7e); DEL and control codes stay out, and the loop ends
    // before c could pass the char range.
    for (char c = 0x20; c < 0x7f; ++c) {
        // An empty rest means nothing else is in the field, so rules that look at existing text,
        // such as the single decimal point, never refuse here.
        const char a = filter.admit(c, "");
        if (a != '\0') {
            // Pushes the admitted form rather than the typed one, so under mode 2 'a' adds a
            // second 'A'. Capitals come before small letters in code order, which gives the
            // doubled runs in the expected strings.
            out.push_back(a);
        }
    }
    return out;
}

// Small letters enter as capitals, so each accepted letter shows twice: once
// from the capital, once from the small letter.
TEST(InputFilter, CharacterSetOfEachField) {
    struct Case {
        const char* name;
        InputFilter filter;
        const char* expected;
    };
    // Symbols sort before digits in code order, so '#', '*', '(' , ')', '-' and '.' lead each
    // string. Modes 0 and 8 fall back to digits only, and span always admits a minus, adds a point
    // only with tenths and hex letters only with hex.
    const Case cases[] = {
        {"mode 1", InputFilter::radio(1), "#*0123456789ABCDABCD"},
        {"mode 2", InputFilter::radio(2), "0123456789ABCDEFPABCDEFP"},
        {"mode 3", InputFilter::radio(3), "()0123456789ABCDEFGRSABCDEFGRS"},
        {"mode 4", InputFilter::radio(4), "()0123456789ABCDEFGRABCDEFGR"},
        {"mode 5", InputFilter::radio(5), "0123456789ABCDEFABCDEF"},
        {"mode 6", InputFilter::radio(6), "0123456789ABCDEABCDE"},
        {"mode 7", InputFilter::radio(7), ".0123456789"},
        {"mode 0 (unknown)", InputFilter::radio(0), "0123456789"},
        {"mode 8 (unknown)", InputFilter::radio(8), "0123456789"},
        {"frequency", InputFilter::frequency(), ".0123456789"},
        {"span whole", InputFilter::span(false, false), "-0123456789"},
        {"span tenths", InputFilter::span(true, false), "-.0123456789"},
        {"span hex", InputFilter::span(false, true), "-0123456789ABCDEFABCDEF"},
        {"span tenths hex", InputFilter::span(true, true), "-.0123456789ABCDEFABCDEF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(admittedSet(c.filter), c.expected) << c.name;
    }
}

TEST(InputFilter, SingleCharacters) {
    struct Case {
        const char* name;
        InputFilter filter;
        char typed;
        const char* rest;  // what the field holds besides the replaced selection
        char expected;     // '\0' when refused
    };
    // Here rest decides the one-point rule: '.' into "12" is admitted but into "1.2" refused.
    // Control codes, backspace and bytes above 0x7f are refused, whichever way the platform signs
    // char.
    const Case cases[] = {
        {"mode 1 E refused", InputFilter::radio(1), 'E', "", '\0'},
        {"mode 1 F refused", InputFilter::radio(1), 'F', "", '\0'},
        {"mode 1 small d", InputFilter::radio(1), 'd', "", 'D'},
        {"mode 1 star", InputFilter::radio(1), '*', "12", '*'},
        {"mode 2 P", InputFilter::radio(2), 'P', "", 'P'},
        {"mode 2 small p", InputFilter::radio(2), 'p', "", 'P'},
        {"mode 2 G refused", InputFilter::radio(2), 'G', "", '\0'},
        {"mode 2 star refused", InputFilter::radio(2), '*', "", '\0'},
        {"mode 3 small s", InputFilter::radio(3), 's', "", 'S'},
        {"mode 3 small r", InputFilter::radio(3), 'r', "", 'R'},
        {"mode 3 P refused", InputFilter::radio(3), 'P', "", '\0'},
        {"mode 4 S refused", InputFilter::radio(4), 'S', "", '\0'},
        {"mode 6 F refused", InputFilter::radio(6), 'F', "", '\0'},
        {"mode 6 small e", InputFilter::radio(6), 'e', "", 'E'},
        {"mode 7 first point", InputFilter::radio(7), '.', "12", '.'},
        {"mode 7 second point", InputFilter::radio(7), '.', "1.2", '\0'},
        {"mode 5 point refused", InputFilter::radio(5), '.', "", '\0'},
        {"frequency first point", InputFilter::frequency(), '.', "438", '.'},
        {"frequency second point", InputFilter::frequency(), '.', "438.5", '\0'},
        {"frequency minus refused", InputFilter::frequency(), '-', "", '\0'},
        {"span whole point refused", InputFilter::span(false, false), '.', "1", '\0'},
        {"span tenths point", InputFilter::span(true, false), '.', "1", '.'},
        {"span tenths second point", InputFilter::span(true, false), '.', "1.", '\0'},
        {"span minus", InputFilter::span(false, false), '-', "", '-'},
        {"span hex small f", InputFilter::span(false, true), 'f', "", 'F'},
        {"span hex G refused", InputFilter::span(false, true), 'G', "", '\0'},
        {"span no hex A refused", InputFilter::span(false, false), 'A', "", '\0'},
        {"control character", InputFilter::radio(2), '\x16', "", '\0'},
        {"backspace character", InputFilter::frequency(), '\b', "", '\0'},
        {"byte above ASCII", InputFilter::radio(5), static_cast<char>(0xC1), "", '\0'},
        {"byte above ASCII", InputFilter::frequency(), static_cast<char>(0xB7), "", '\0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.admit(c.typed, c.rest), c.expected) << c.name;
    }
}

TEST(InputFilter, TypingAndPasting) {
    struct Case {
        const char* name;
        InputFilter filter;
        FieldText before;
        const char* input;
        int maxLength;
        const char* text;
        int caret;
    };
    // Each before gives text, caret, selection start and selection length. Pasted input is
    // filtered one character at a time against the text built so far: "14a5.5.25" loses the 'a'
    // and the second point, giving "145.525" with the caret at 7.
    const Case cases[] = {
        {"digit appended",
         InputFilter::frequency(),
         {"438.5000", 8, 8, 0},
         "0",
         kNoLengthLimit,
         "438.50000",
         9},
        {"tenth digit beyond nine characters",
         InputFilter::frequency(),
         {"438.50000", 9, 9, 0},
         "1",
         kNoLengthLimit,
         "438.50000",
         9},
        {"point typed once",
         InputFilter::frequency(),
         {"438", 3, 3, 0},
         ".",
         kNoLengthLimit,
         "438.",
         4},
        {"second point refused",
         InputFilter::frequency(),
         {"438.5", 5, 5, 0},
         ".",
         kNoLengthLimit,
         "438.5",
         5},
        {"typing replaces the selection",
         InputFilter::frequency(),
         {"438.50000", 0, 0, 9},
         "1",
         kNoLengthLimit,
         "1",
         1},
        {"a point may replace the selected point",
         InputFilter::frequency(),
         {"438.5", 3, 3, 1},
         ".",
         kNoLengthLimit,
         "438.5",
         4},
        {"a full field takes a replacing digit",
         InputFilter::frequency(),
         {"438.50000", 0, 0, 1},
         "1",
         kNoLengthLimit,
         "138.50000",
         1},
        {"insertion in the middle",
         InputFilter::frequency(),
         {"43.5", 1, 1, 0},
         "3",
         kNoLengthLimit,
         "433.5",
         2},
        {"paste keeps what the filter admits",
         InputFilter::frequency(),
         {"", 0, 0, 0},
         "14a5.5.25",
         kNoLengthLimit,
         "145.525",
         7},
        {"paste stops at nine characters",
         InputFilter::frequency(),
         {"", 0, 0, 0},
         "123456789012",
         kNoLengthLimit,
         "123456789",
         9},
        {"paste stops at the caller's limit",
         InputFilter::radio(5),
         {"AB", 2, 2, 0},
         "cdef",
         4,
         "ABCD",
         4},
        {"caller's limit above the filter's own",
         InputFilter::frequency(),
         {"", 0, 0, 0},
         "1234567890",
         20,
         "123456789",
         9},
        {"pasted letters upper-cased",
         InputFilter::radio(2),
         {"", 0, 0, 0},
         "12*3abcp",
         kNoLengthLimit,
         "123ABCP",
         7},
        {"pasted tenths with two points",
         InputFilter::span(true, false),
         {"", 0, 0, 0},
         "1.2.3",
         kNoLengthLimit,
         "1.23",
         4},
        {"a refused key keeps the selection",
         InputFilter::radio(5),
         {"ABC", 3, 0, 3},
         "G",
         kNoLengthLimit,
         "ABC",
         3},
        {"refused paste changes nothing",
         InputFilter::radio(7),
         {"1.5", 1, 1, 0},
         "x.",
         kNoLengthLimit,
         "1.5",
         1},
        {"selection beyond the text is clamped",
         InputFilter::radio(5),
         {"AB", 2, 7, 3},
         "C",
         kNoLengthLimit,
         "ABC",
         3},
        {"zero limit admits nothing", InputFilter::radio(5), {"", 0, 0, 0}, "A", 0, "", 0},
    };
    // The length limit in force is the smaller of the caller's and the filter's: frequency stops
    // at nine characters even with a caller limit of 20, and "AB" with limit 4 takes only "CD"
    // from "cdef".
    for (const auto& c : cases) {
        // Rows cover a selection that replaces text: selecting the point at index 3 of "438.5"
        // lets a new point in because the rest holds none, and the caret lands at 4.
        const FieldText after = typeInto(c.filter, c.before, c.input, c.maxLength);
        // A selection starting past the end, as in {"AB", 2, 7, 3}, is clamped, so "C" is appended
        // and the caret ends at 3.
        EXPECT_EQ(after.text, c.text) << c.name;
        EXPECT_EQ(after.caret, c.caret) << c.name;
    }
}

// The table checks only text and caret, so this confirms that a refused key also leaves the
// selection start and length untouched.
TEST(InputFilter, RefusedKeyLeavesSelectionAsItWas) {
    const FieldText before{"438.50000", 9, 2, 4};
    // typeInto is called here without a length argument.
    const FieldText after = typeInto(InputFilter::frequency(), before, "x");
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.selStart, 2);
    EXPECT_EQ(after.selLength, 4);
}

// ---------------------------------------------------------------------------

SpinSettings whole(int lo, int hi, int step) {
    // Builds whole-number settings; fields not set here keep what SpinSettings gives by default.
    SpinSettings s;
    s.minimum = lo;
    s.maximum = hi;
    s.step = step;
    return s;
}

SpinSettings tenths(int lo, int hi, int step) {
    // Values are counted in tenths, so tenths(5, 100, 5) is 0.5 to 10.0 in half-unit steps, as
    // SpinText, Presentations shows.
    SpinSettings s = whole(lo, hi, step);
    s.tenths = true;
    return s;
}

SpinSettings withWrap(SpinSettings s) {
    // Takes and returns settings by value, so a base such as plain stays unchanged and can seed
    // several variants.
    s.wrap = true;
    return s;
}

SpinSettings withSpecial(SpinSettings s, int value, const char* text) {
    // The special value appears as its text instead of a number, and the rows below show it taking
    // part in wrapping and in taking empty text.
    s.specialEnabled = true;
    s.specialValue = value;
    s.specialText = text;
    return s;
}

// shown is the text the field holds, direction is kSpinUp, kSpinDown or kSpinTakeText, and
// expected is the resulting stored value.
struct SpinCase {
    const char* name;
    SpinSettings settings;
    const char* shown;
    int direction;
    int expected;
};

void runSpinCases(const std::vector<SpinCase>& cases) {
    for (const auto& c : cases) {
        // Streams the row name so a failure inside the shared loop still names its case.
        EXPECT_EQ(spinStep(c.settings, c.shown, c.direction), c.expected) << c.name;
    }
}

TEST(SpinStep, WholeNumbers) {
    // Worked numbers with step 5: "12" gives 15 up, 5 down and 10 when taken. "12.7" and "12-3"
    // both read as 12 and snap to 10.
    const SpinSettings plain = whole(0, 255, 5);
    const SpinSettings wrap = withWrap(plain);
    // With wrap and special 256, leaving either end lands on the special value before wrapping,
    // and stepping from the text "Off" goes to 0 up or 255 down.
    const SpinSettings wrapOff = withSpecial(wrap, 256, "Off");
    // Without wrap, "Off" reads as 0, so up gives 5, while taking "Off" or empty text gives 256.
    // With no special value, empty text gives the minimum, 5 in whole(5, 50, 5).
    const SpinSettings off = withSpecial(plain, 256, "Off");
    runSpinCases({
        {"up adds and snaps down to the step", plain, "12", kSpinUp, 15},
        {"down subtracts and snaps", plain, "12", kSpinDown, 5},
        {"take text snaps", plain, "12", kSpinTakeText, 10},
        {"up from a multiple", plain, "15", kSpinUp, 20},
        {"up at the top without wrap", plain, "255", kSpinUp, 255},
        {"up past the top without wrap", plain, "253", kSpinUp, 255},
        {"down at the bottom without wrap", plain, "0", kSpinDown, 0},
        {"down near the bottom without wrap", plain, "3", kSpinDown, 0},
        {"up at the top with wrap", wrap, "255", kSpinUp, 0},
        {"down at the bottom with wrap", wrap, "0", kSpinDown, 255},
        {"up at the top with wrap and special", wrapOff, "255", kSpinUp, 256},
        {"down at the bottom with wrap and special", wrapOff, "0", kSpinDown, 256},
        {"up from the special text with wrap", wrapOff, "Off", kSpinUp, 0},
        {"down from the special text with wrap", wrapOff, "Off", kSpinDown, 255},
        {"up from the special text without wrap reads 0", off, "Off", kSpinUp, 5},
        {"special text taken", off, "Off", kSpinTakeText, 256},
        {"empty text taken gives the special value", off, "", kSpinTakeText, 256},
        {"empty text without special", whole(5, 50, 5), "", kSpinTakeText, 5},
        {"typed above the top taken", plain, "300", kSpinTakeText, 255},
        {"typed below the bottom taken", plain, "-3", kSpinTakeText, 0},
        {"the integer part of a decimal", plain, "12.7", kSpinTakeText, 10},
        {"leading digits only", plain, "12-3", kSpinTakeText, 10},
        {"step 1", whole(1, 16, 1), "7", kSpinUp, 8},
        {"negative range down", whole(-10, 10, 5), "-3", kSpinDown, -5},
        {"negative range up", whole(-10, 10, 5), "-3", kSpinUp, 0},
        {"negative range bottom", whole(-10, 10, 5), "-10", kSpinDown, -10},
        {"special text without special enabled", plain, "Off", kSpinTakeText, 0},
    });
}

// "4" in 3..20 step 5 snaps to 0, which is below the minimum, so 3 comes back; up from 3 gives 5.
// Numbers too long for int clamp to the range instead of wrapping around.
TEST(SpinStep, WholeNumbersStayInRange) {
    // A number typed outside the range and then stepped, and a snapped value
    // below a minimum that is no multiple of the step, come back inside.
    runSpinCases({
        {"down from far above the top", whole(0, 255, 5), "1000", kSpinDown, 255},
        {"up from far below the bottom", whole(0, 255, 5), "-100", kSpinUp, 0},
        {"snap below an odd minimum", whole(3, 20, 5), "4", kSpinTakeText, 3},
        {"up from the odd minimum", whole(3, 20, 5), "3", kSpinUp, 5},
        {"huge number taken", whole(0, 255, 5), "99999999999999999999999", kSpinTakeText, 255},
        {"huge number up", whole(0, 255, 5), "99999999999999999999999", kSpinUp, 255},
        {"huge negative down", whole(-5, 5, 1), "-99999999999999999999", kSpinDown, -5},
        {"full int range up", whole(0, 2147483647, 1), "2147483647", kSpinUp, 2147483647},
        {"full int range down", whole(-2147483647 - 1, 0, 1), "-2147483648", kSpinDown,
         -2147483647 - 1},
    });
}

TEST(SpinStep, StepBelowOneCountsAsOne) {
    // A step of 0 or -3 acts as 1: "7" up gives 8, and "1.0" (10 tenths) down gives 9.
    runSpinCases({
        {"step 0 up", whole(0, 10, 0), "7", kSpinUp, 8},
        {"step 0 take", whole(0, 10, 0), "7", kSpinTakeText, 7},
        {"negative step down", tenths(0, 100, -3), "1.0", kSpinDown, 9},
    });
}

TEST(SpinStep, Tenths) {
    // Dwell time: 0.5 to 10.0 s in half seconds.
    const SpinSettings dwell = tenths(5, 100, 5);
    // Text is read as tenths and brought to the nearest step: "1.2" is 12 and takes as 10, "1.3"
    // as 15, and "1.25" (12.5 tenths) as 15 while "1.24" stays 10.
    const SpinSettings wrap = withWrap(dwell);
    // Special 0 "Infinite" sits outside 5..100, so stepping past either end, including down from
    // "0.1", lands on 0, and from "Infinite" up goes to 5 and down to 100.
    const SpinSettings wrapInf = withSpecial(wrap, 0, "Infinite");
    // With step 2, "1.3" is 13 and gives 14 taken, 16 up and 12 down; step 10 turns "2.4" into 30
    // up and "2.5" into 30 taken.
    runSpinCases({
        {"up rounds to the nearest step", dwell, "1.2", kSpinUp, 15},
        {"down rounds to the nearest step", dwell, "1.2", kSpinDown, 5},
        {"take rounds to the nearest step", dwell, "1.2", kSpinTakeText, 10},
        {"take rounds up past half a step", dwell, "1.3", kSpinTakeText, 15},
        {"hundredths count", dwell, "1.25", kSpinTakeText, 15},
        {"hundredths below half", dwell, "1.24", kSpinTakeText, 10},
        {"whole number typed", dwell, "3", kSpinUp, 35},
        {"point first", dwell, ".5", kSpinTakeText, 5},
        {"up at the top without wrap", dwell, "10.0", kSpinUp, 100},
        {"up at the top with wrap", wrap, "10.0", kSpinUp, 5},
        {"up at the top with wrap and special", wrapInf, "10.0", kSpinUp, 0},
        {"up from the special text with wrap", wrapInf, "Infinite", kSpinUp, 5},
        {"down from the special text with wrap", wrapInf, "Infinite", kSpinDown, 100},
        {"down at the bottom without wrap", dwell, "0.5", kSpinDown, 5},
        {"down at the bottom with wrap", wrap, "0.5", kSpinDown, 100},
        {"down at the bottom with wrap and special", wrapInf, "0.5", kSpinDown, 0},
        {"down below zero with wrap", wrap, "0.1", kSpinDown, 100},
        {"down below zero with wrap and special", wrapInf, "0.1", kSpinDown, 0},
        {"typed above the top", dwell, "12.3", kSpinTakeText, 100},
        {"typed below the bottom", dwell, "0.1", kSpinTakeText, 5},
        {"empty taken without special", dwell, "", kSpinTakeText, 5},
        {"empty taken with special", wrapInf, "", kSpinTakeText, 0},
        {"even step has no binary rounding error", tenths(0, 100, 2), "1.3", kSpinUp, 16},
        {"even step take", tenths(0, 100, 2), "1.3", kSpinTakeText, 14},
        {"even step down", tenths(0, 100, 2), "1.3", kSpinDown, 12},
        {"step of a tenth", tenths(0, 50, 1), "2.7", kSpinUp, 28},
        {"step of a tenth down", tenths(0, 50, 1), "2.7", kSpinDown, 26},
        {"step of a whole unit", tenths(0, 100, 10), "2.4", kSpinUp, 30},
        {"step of a whole unit rounds", tenths(0, 100, 10), "2.5", kSpinTakeText, 30},
        {"huge number", dwell, "123456789012345678901234.5", kSpinTakeText, 100},
        {"huge number down", dwell, "123456789012345678901234.5", kSpinDown, 100},
    });
}

// The last row contrasts: only with wrap does "0.0" down jump to 100, and a special value of 255
// does not take the place of the stop at 0.
TEST(SpinStep, TenthsDownBelowZeroWithoutWrapStopsAtTheMinimum) {
    // Without the wrap flag a step down never jumps to the top of the range,
    // not even when the rounded text lies below zero.
    runSpinCases({
        {"0.1 down", tenths(5, 100, 5), "0.1", kSpinDown, 5},
        {"0.0 down", tenths(0, 100, 5), "0.0", kSpinDown, 0},
        {"0.0 down with a special value", withSpecial(tenths(0, 100, 5), 255, "Off"), "0.0",
         kSpinDown, 0},
        {"0.0 down with wrap", withWrap(tenths(0, 100, 5)), "0.0", kSpinDown, 100},
    });
}

TEST(SpinText, Presentations) {
    struct Case {
        const char* name;
        SpinSettings settings;
        int value;
        const char* expected;
    };
    // Tenths print with exactly one decimal and keep the sign below one: 15 shows "1.5", 100
    // "10.0", -5 "-0.5". The special text appears only when enabled and the value matches.
    const Case cases[] = {
        {"whole", whole(0, 255, 5), 15, "15"},
        {"whole negative", whole(-10, 10, 1), -7, "-7"},
        {"tenths", tenths(5, 100, 5), 15, "1.5"},
        {"tenths below one", tenths(5, 100, 5), 5, "0.5"},
        {"tenths whole", tenths(5, 100, 5), 100, "10.0"},
        {"tenths negative", tenths(-50, 50, 5), -5, "-0.5"},
        {"tenths negative whole", tenths(-50, 50, 5), -25, "-2.5"},
        {"special", withSpecial(whole(1, 255, 1), 0, "Off"), 0, "Off"},
        {"special tenths", withSpecial(tenths(5, 100, 5), 0, "Infinite"), 0, "Infinite"},
        {"special value not enabled", whole(0, 255, 1), 0, "0"},
        {"other value with special", withSpecial(whole(1, 255, 1), 0, "Off"), 7, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spinText(c.settings, c.value), c.expected) << c.name;
    }
}

TEST(SpinStep, StepThenShowRoundTrips) {
    // Stepping from what the field shows walks the whole range and back.
    const SpinSettings dwell = tenths(5, 100, 5);
    // Starts from "0.5", value 5; each step reads back the text just shown, so parsing and
    // printing must agree.
    std::string shown = spinText(dwell, 5);
    std::vector<int> seen;
    for (int i = 0; i < 25; ++i) {
        const int v = spinStep(dwell, shown, kSpinUp);
        seen.push_back(v);
        shown = spinText(dwell, v);
    }
    EXPECT_EQ(seen.front(), 10);
    // From 5 to 100 takes (100 - 5) / 5 = 19 steps, so index 18 reaches the top and the last six
    // steps stay at 100 because wrap is off.
    EXPECT_EQ(seen[18], 100);
    EXPECT_EQ(seen.back(), 100);
    for (int i = 0; i < 19; ++i) {
        // Nineteen steps down undo the nineteen that moved, returning the text to "0.5".
        shown = spinText(dwell, spinStep(dwell, shown, kSpinDown));
    }
    EXPECT_EQ(shown, "0.5");
}

// ---------------------------------------------------------------------------

TEST(ExactEntryIndex, MatchesWholeTextOnly) {
    // Matching is exact and case-sensitive on the whole text: "zone 1" finds index 2, not 1, a
    // prefix or trailing space finds nothing, empty text finds the empty entry at 4, and an empty
    // list gives -1.
    const std::vector<std::string> entries = {"None", "Zone 1", "zone 1", "Zone 10", ""};
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"None", 0}, {"zone 1", 2}, {"Zone 10", 3}, {"Zone", -1}, {"Zone 1 ", -1}, {"", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exactEntryIndex(entries, c.text), c.expected) << c.text;
    }
    EXPECT_EQ(exactEntryIndex({}, "None"), -1);
}

TEST(LeaveFocusTarget, OwnerParentOrNext) {
    struct Case {
        bool ownerSet;
        bool ownerAlive;
        bool hasParent;
        bool nextWhenOwnerGone;
        FocusTarget expected;
    };
    // In these rows a live owner wins, an unset owner defers to the parent, a gone owner leads to
    // Next only when nextWhenOwnerGone is set and otherwise to the parent, and with neither owner
    // nor parent focus stays.
    const Case cases[] = {
        {true, true, true, false, FocusTarget::Owner},
        {true, true, false, true, FocusTarget::Owner},
        {false, false, true, false, FocusTarget::Parent},
        {false, false, true, true, FocusTarget::Parent},
        {true, false, true, false, FocusTarget::Parent},
        {true, false, true, true, FocusTarget::Next},
        {false, false, false, false, FocusTarget::Keep},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leaveFocusTarget(c.ownerSet, c.ownerAlive, c.hasParent, c.nextWhenOwnerGone),
                  c.expected)
            << c.ownerSet << c.ownerAlive << c.hasParent << c.nextWhenOwnerGone;
    }
}

TEST(SameEntry, TellsAReplacedValueFromTheSameOneWrittenOtherwise) {
    struct Case {
        const char* typed;
        const char* stored;
        bool same;
    };
    // The rows treat numbers by value after trimming spaces ("438.1" equals "438.10000") and names
    // without regard to case ("none" equals "None"). "1.2.3" against "1.2" and a name against its
    // truncated form both differ.
    const Case cases[] = {
        {"438.1", "438.10000", true}, {" 438.10000 ", "438.10000", true},
        {"300", "400.00000", false},  {"300", "260.0", false},
        {"xyz", "None", false},       {"none", "None", true},
        {"Name", "Name", true},       {"LongerName", "LongerNam", false},
        {"1.2.3", "1.2", false},      {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameEntry(c.typed, c.stored), c.same) << c.typed << " / " << c.stored;
    }
}

}  // namespace
}  // namespace dmrcps

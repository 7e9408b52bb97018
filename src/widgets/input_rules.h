#pragma once

// What the restricted input fields accept and how the spin field steps. The
// widget shells in this folder only forward key presses, pasted text and spin
// requests here and show the result.

#include <string>
#include <string_view>
#include <vector>

namespace dmrcps {

// ---------------------------------------------------------------------------
// Typing filters

// The code field (CRadioEdit) takes a mode from 1 to 7 that chooses its
// character set besides the digits: 1 "* # A-D", 2 "A-F P", 3 "A-F S ( ) G R",
// 4 "A-F ( ) G R", 5 "A-F", 6 "A-E", 7 one decimal point.
inline constexpr int kRadioModeFirst = 1;
inline constexpr int kRadioModeLast = 7;

// The frequency field holds "%03d.%05d" at most.
inline constexpr int kFreqFieldMaxLength = 9;

// A field's insertion length limit when the caller sets none.
inline constexpr int kNoLengthLimit = 32767;

class InputFilter {
public:
    // Code field in mode 1 to 7; a mode outside that range accepts digits only.
    static InputFilter radio(int mode);
    // Frequency field: digits and one decimal point, at most 9 characters.
    static InputFilter frequency();
    // Spin field: digits and the minus sign; with tenths one decimal point;
    // with hex the letters A to F.
    static InputFilter span(bool tenths, bool hex);

    // The character that enters the field when c is typed, or '\0' when c is
    // refused. `rest` is the text that stays in the field (the selection that
    // the character replaces already removed): a decimal point is refused
    // when it already holds one. Accepted lower-case letters enter upper-cased
    // because the stored encodings only know the capitals.
    char admit(char c, std::string_view rest) const;

    // The text that enters the field when `input` is typed or pasted over the
    // selection [selStart, selStart + selLength) of `text`: each character
    // passes admit() in turn against what the field holds by then, refused
    // characters are dropped, and insertion stops when the field would exceed
    // maxLength characters (the smaller of the caller's and the filter's own
    // limit). Empty when nothing is accepted.
    std::string admitInsertion(std::string_view text, int selStart, int selLength,
                               std::string_view input, int maxLength = kNoLengthLimit) const;

    // The filter's own length limit (kNoLengthLimit when it has none).
    int maxLength() const { return maxLength_; }

private:
    enum class Kind { Radio, Frequency, Span };
    InputFilter(Kind kind, int mode, bool tenths, bool hex, int maxLength)
        : kind_(kind), mode_(mode), tenths_(tenths), hex_(hex), maxLength_(maxLength) {}

    Kind kind_;
    int mode_;
    bool tenths_;
    bool hex_;
    int maxLength_;
};

// The text, caret and selection of a line field.
struct FieldText {
    std::string text;
    int caret = 0;     // where the caret stands after an edit
    int selStart = 0;  // selection, empty when selLength is 0
    int selLength = 0;
};

// Typing or pasting `input` into a field: the selection is replaced by what
// the filter admits and the caret stands after it. When nothing is admitted
// the field stays as it was (a refused key press does not delete the
// selection).
FieldText typeInto(const InputFilter& filter, const FieldText& field, std::string_view input,
                   int maxLength = kNoLengthLimit);

// ---------------------------------------------------------------------------
// Spin field (CSpanEdit)

struct SpinSettings {
    int minimum = 0;
    int maximum = 0;
    int step = 1;  // a step below 1 is used as 1
    bool specialEnabled = false;
    int specialValue = 0;
    std::string specialText;  // shown instead of the number when the value is special
    bool wrap = false;
    bool tenths = false;  // the value counts tenths and is shown with one decimal
};

inline constexpr int kSpinUp = 1;
inline constexpr int kSpinDown = -1;
inline constexpr int kSpinTakeText = 0;

// What the field shows for a value: the special text, "%d" or "%d.%d".
std::string spinText(const SpinSettings& settings, int value);

// One spin step from the shown text: kSpinUp, kSpinDown or kSpinTakeText (the
// typed text as the value). Returns the new value; the field then shows
// spinText() of it. Numeric results always lie within minimum..maximum.
int spinStep(const SpinSettings& settings, std::string_view shownText, int direction);

// ---------------------------------------------------------------------------
// Drop-down fields

// Index of the entry whose text equals `text` exactly, or -1 when none does.
int exactEntryIndex(const std::vector<std::string>& entries, std::string_view text);

// ---------------------------------------------------------------------------
// Handing the focus back on Enter or Escape

enum class FocusTarget { Owner, Parent, Next, Keep };

// Where the focus goes when Enter or Escape leaves a field: the owner that
// opened it while it exists; without an owner the parent. A code field whose
// owner was set but has been closed moves on to the next field instead
// (nextWhenOwnerGone).
FocusTarget leaveFocusTarget(bool ownerSet, bool ownerAlive, bool hasParent,
                             bool nextWhenOwnerGone);

// ---------------------------------------------------------------------------
// Typed and stored

// Whether what a field stored says what the user typed: the same text (spaces
// around it and letter case aside) or the same number ("438.1" and
// "438.10000"). When it does not, the user is told what was stored.
bool sameEntry(std::string_view typed, std::string_view stored);

}  // namespace dmrcps

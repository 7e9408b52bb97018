#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"
#include "image/view_kind.h"

// The shared shape of the signalling editors: a list of entries on the left
// (or none, for a single form) and the fields of the selected entry beside
// it. A concrete model describes its fields once; this base keeps the
// selection, refuses changes to hidden or disabled fields and to entries a
// list does not offer, and runs add and delete with their refresh lists.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class FormFieldKind {
    Choice,  // a drop-down list: `options`, `entry`
    Check,   // a check box: `checked`
    Text,    // a line field: `text`
    Bits,    // a row of `bitCount` check boxes: `bits`, `enabledBits`
};

// What a text field lets the user type.
enum class FormInput {
    Any,
    Digits,
    ToneSequence,  // digits, A to G, R, S and the parentheses
    ToneCode,      // the same without S
};

struct FormField {
    int id = 0;  // the model's own field number
    int captionId = 0;
    const char* fallback = "";  // caption when the language file has none
    FormFieldKind kind = FormFieldKind::Choice;
    int section = 0;  // index into FormState::sections
    FormInput input = FormInput::Any;
    int maxLength = 0;  // typing limit of a text field (0: none)
    std::vector<std::string> options;
    int entry = -1;  // -1 when the stored value is none of the options
    bool checked = false;
    std::string text;
    int bitCount = 0;
    std::uint16_t bits = 0;
    std::uint16_t enabledBits = 0;
    bool enabled = true;
    bool visible = true;
};

// A group of fields under one caption. Sections of the same column stack;
// columns stand side by side.
struct FormSection {
    int captionId = 0;  // 0: the caption is `title`
    const char* fallback = "";
    std::string title;
    int column = 0;
};

struct FormState {
    std::vector<FormSection> sections;
    std::vector<FormField> fields;

    const FormField* find(int id) const;
};

// The outcome of one change, with an optional notice: the value was stored
// but differs from what the user typed (cut or limited), and the view says so.
struct FormChange {
    ChangeResult result;
    std::string noticeKey;
};

class FormEditorModel {
public:
    FormEditorModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}
    virtual ~FormEditorModel() = default;
    FormEditorModel(const FormEditorModel&) = delete;
    FormEditorModel& operator=(const FormEditorModel&) = delete;

    virtual ViewKind kind() const = 0;
    virtual int formId() const = 0;

    // The entry list; a single form has none.
    virtual bool hasList() const { return true; }
    // Title of the list's one column.
    virtual std::string listTitle() const { return {}; }
    // Runs the table's consistency rules, keeps the selection within the
    // entries and returns their names.
    std::vector<std::string> entryNames();
    std::size_t selected() const { return selected_; }
    void select(std::size_t index);

    bool canAdd();
    bool canDelete();
    // Appends an entry and selects it; refused silently at the capacity.
    ChangeResult add();
    // Deletes the selected entry with the upkeep of every table that refers
    // to it; the selection stays on the same place or moves to the new last.
    ChangeResult removeSelected();

    // The form of the selected entry, after the table's consistency rules.
    FormState load();

    ChangeResult choose(int field, int entry);
    ChangeResult check(int field, bool on);
    ChangeResult checkBit(int field, int bit, bool on);
    FormChange enterText(int field, std::string_view utf8);

protected:
    CDMRDoc& doc() { return doc_; }
    LangReader& lang() const { return lang_; }
    std::string text(std::string_view key) const;

    // The table behind the list.
    virtual std::size_t count() { return 1; }
    virtual std::size_t capacity() const { return 1; }
    virtual std::optional<std::size_t> append() { return std::nullopt; }
    // Removes entry k with the upkeep; returns the windows that changed.
    virtual std::vector<ViewKind> remove(std::size_t) { return {}; }
    // Windows that show this table's entries (told after add and delete).
    virtual std::vector<ViewKind> dependants() const { return {}; }
    // The table's consistency rules (before anything is shown).
    virtual void normalise() {}
    // Entries are named "%s %d" from this language text and their number.
    virtual std::string_view nameKey() const { return {}; }
    virtual std::string entryName(std::size_t index);

    virtual void fill(FormState& form) = 0;
    // Store one value of an enabled, visible field; the value is checked
    // against the field's kind and options already.
    virtual ChangeResult storeChoice(int field, int entry);
    virtual ChangeResult storeCheck(int field, bool on);
    virtual ChangeResult storeBits(int field, std::uint16_t bits);
    virtual ChangeResult storeText(int field, std::string_view utf8);

    // Field helpers for fill().
    static FormField choice(int id, int captionId, const char* fallback,
                            std::vector<std::string> options, int entry, int section = 0);
    static FormField checkBox(int id, int captionId, const char* fallback, bool on,
                              int section = 0);
    static FormField textField(int id, int captionId, const char* fallback, std::string value,
                               FormInput input, int maxLength, int section = 0);

private:
    const FormField* editable(const FormState& form, int field, FormFieldKind kind) const;

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
};

// Option lists the signalling forms share.
// "%d" of first, first + step, ... last.
std::vector<std::string> numberList(int first, int last, int step);
// The text of "IDS_Close", then "%d" of step, 2 step, ... last.
std::vector<std::string> offOrNumberList(LangReader& lang, int step, int last);
// "%s %d" of the language text of `key` and 1 .. count.
std::vector<std::string> numberedList(LangReader& lang, std::string_view key, std::size_t count);
// The entry a stored value shows: -1 when no entry stands for it.
int entryFor(long value, const std::vector<std::string>& options);

}  // namespace dmrcps

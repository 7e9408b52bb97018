/*
 * Implements the shared editor behaviour: every edit first calls load, which runs normalise,
 * clamps the selection and has the model fill a fresh FormState. editable then looks up the target
 * field and drops it if it is absent, of another kind, disabled or hidden; only then does the
 * model's store hook run. add and removeSelected guard append and remove with the capacity and
 * count checks and build the refresh lists from the windows those return plus dependants(). The
 * same file holds the field builders used by fill and the shared option-list helpers.
 */
#include "editors/form_model.h"

#include <algorithm>

#include "resources/language.h"

namespace dmrcps {

// Linear search; the first field with the id wins and nullptr means the form does not show it.
const FormField* FormState::find(int id) const {
    const auto it =
        std::find_if(fields.begin(), fields.end(), [id](const FormField& f) { return f.id == id; });
    return it == fields.end() ? nullptr : &*it;
}

std::string FormEditorModel::text(std::string_view key) const {
    return langText(lang_, key);
}

// The number is 1-based: index 2 is named with " 3".
std::string FormEditorModel::entryName(std::size_t index) {
    return text(nameKey()) + " " + std::to_string(index + 1);
}

std::vector<std::string> FormEditorModel::entryNames() {
    normalise();
    const std::size_t n = count();
    // normalise may have shrunk the table: selection 5 with three entries becomes 2.
    selected_ = std::min(selected_, n - 1);
    std::vector<std::string> names;
    names.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        names.push_back(entryName(i));
    }
    return names;
}

void FormEditorModel::select(std::size_t index) {
    // An out-of-range index is ignored and the old selection stays.
    if (index < count()) {
        selected_ = index;
    }
}

bool FormEditorModel::canAdd() {
    return hasList() && count() < capacity();
}

bool FormEditorModel::canDelete() {
    // The last remaining entry cannot be deleted; two are needed.
    return hasList() && count() > 1;
}

ChangeResult FormEditorModel::add() {
    if (!canAdd()) {
        return ChangeResult::refusedWith({});
    }
    const std::optional<std::size_t> added = append();
    // Below capacity the table may still fail to append; that is refused the same way.
    if (!added) {
        return ChangeResult::refusedWith({});
    }
    selected_ = *added;
    return ChangeResult::refreshing(dependants());
}

ChangeResult FormEditorModel::removeSelected() {
    if (!canDelete()) {
        return ChangeResult::refusedWith({});
    }
    std::vector<ViewKind> changed = remove(selected_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    // The selection keeps its index or moves to the new last: deleting index 4 of 5 entries gives
    // min(4, 3) = 3.
    selected_ = std::min(selected_, count() - 1);
    ChangeResult result = ChangeResult::refreshing(std::move(changed));
    for (const ViewKind k : dependants()) {
        result.add(k);
    }
    // The refresh list keeps the windows remove reported and the dependants, minus this model's
    // own kind.
    result.except(kind());
    return result;
}

FormState FormEditorModel::load() {
    normalise();
    if (hasList()) {
        // Only list forms clamp; a single form keeps selection 0.
        selected_ = std::min(selected_, count() - 1);
    }
    FormState form;
    fill(form);
    return form;
}

const FormField* FormEditorModel::editable(const FormState& form, int field,
                                           FormFieldKind kind) const {
    const FormField* f = form.find(field);
    // Any of these four cases yields nullptr, so no store hook ever sees a hidden, disabled or
    // mismatched field.
    if (f == nullptr || f->kind != kind || !f->enabled || !f->visible) {
        return nullptr;
    }
    return f;
}

ChangeResult FormEditorModel::choose(int field, int entry) {
    // The form is rebuilt for each edit, so the checks use the options as they are now, not as the
    // view last drew them.
    const FormState form = load();
    const FormField* f = editable(form, field, FormFieldKind::Choice);
    // With four options only entries 0 to 3 pass.
    if (f == nullptr || entry < 0 || entry >= static_cast<int>(f->options.size())) {
        return ChangeResult::refusedWith({});
    }
    return storeChoice(field, entry);
}

ChangeResult FormEditorModel::check(int field, bool on) {
    const FormState form = load();
    if (editable(form, field, FormFieldKind::Check) == nullptr) {
        return ChangeResult::refusedWith({});
    }
    return storeCheck(field, on);
}

ChangeResult FormEditorModel::checkBit(int field, int bit, bool on) {
    const FormState form = load();
    const FormField* f = editable(form, field, FormFieldKind::Bits);
    // The bit must lie below bitCount and be set in enabledBits: bit 1 with enabledBits 0b101 is
    // refused.
    if (f == nullptr || bit < 0 || bit >= f->bitCount || (f->enabledBits & (1U << bit)) == 0) {
        return ChangeResult::refusedWith({});
    }
    const auto mask = static_cast<std::uint16_t>(1U << bit);
    // Shown bits 0b001 with bit 2 turned on are stored as 0b101; the hook always receives the
    // whole mask.
    return storeBits(field, static_cast<std::uint16_t>(on ? (f->bits | mask) : (f->bits & ~mask)));
}

FormChange FormEditorModel::enterText(int field, std::string_view utf8) {
    const FormState form = load();
    const FormField* f = editable(form, field, FormFieldKind::Text);
    if (f == nullptr) {
        return {ChangeResult::refusedWith({}), {}};
    }
    // An empty text passes this check; other input kinds are left to storeText.
    if (f->input == FormInput::Digits &&
        !std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {ChangeResult::refusedWith("IDS_5T_CODE_INVALID"), {}};
    }
    FormChange change{storeText(field, utf8), {}};
    // A refused store returns without reloading, and clearing a field never earns the notice.
    if (change.result.refused || utf8.empty()) {
        return change;
    }
    // What the form shows now may differ from what was typed: cut to the
    // field, limited to its range, or corrected by the table's rules.
    const FormState after = load();
    const FormField* shown = after.find(field);
    if (shown != nullptr && shown->text != utf8) {
        change.noticeKey = "IDS_VALUE_ADJUSTED";
    }
    return change;
}

// The four defaults refuse, so a model handles only the value kinds it overrides.
ChangeResult FormEditorModel::storeChoice(int, int) {
    return ChangeResult::refusedWith({});
}

ChangeResult FormEditorModel::storeCheck(int, bool) {
    return ChangeResult::refusedWith({});
}

ChangeResult FormEditorModel::storeBits(int, std::uint16_t) {
    return ChangeResult::refusedWith({});
}

ChangeResult FormEditorModel::storeText(int, std::string_view) {
    return ChangeResult::refusedWith({});
}

FormField FormEditorModel::choice(int id, int captionId, const char* fallback,
                                  std::vector<std::string> options, int entry, int section) {
    FormField f;
    f.id = id;
    f.captionId = captionId;
    f.fallback = fallback;
    f.kind = FormFieldKind::Choice;
    f.section = section;
    f.options = std::move(options);
    // An entry at or past the option count becomes -1: entry 3 of three options shows nothing
    // selected.
    f.entry = entry < static_cast<int>(f.options.size()) ? entry : -1;
    return f;
}

FormField FormEditorModel::checkBox(int id, int captionId, const char* fallback, bool on,
                                    int section) {
    FormField f;
    f.id = id;
    f.captionId = captionId;
    f.fallback = fallback;
    f.kind = FormFieldKind::Check;
    f.section = section;
    f.checked = on;
    return f;
}

FormField FormEditorModel::textField(int id, int captionId, const char* fallback, std::string value,
                                     FormInput input, int maxLength, int section) {
    FormField f;
    f.id = id;
    f.captionId = captionId;
    f.fallback = fallback;
    f.kind = FormFieldKind::Text;
    f.section = section;
    f.input = input;
    f.maxLength = maxLength;
    f.text = std::move(value);
    return f;
}

// Stops at the last value not above `last`: (1, 10, 4) gives "1", "5", "9".
std::vector<std::string> numberList(int first, int last, int step) {
    std::vector<std::string> entries;
    for (int v = first; v <= last; v += step) {
        entries.push_back(std::to_string(v));
    }
    return entries;
}

// Entry 0 is the closed text, so value v sits at entry v / step: step 5, last 15 gives four
// entries, 15 at index 3.
std::vector<std::string> offOrNumberList(LangReader& lang, int step, int last) {
    std::vector<std::string> entries{langText(lang, "IDS_Close")};
    for (int v = step; v <= last; v += step) {
        entries.push_back(std::to_string(v));
    }
    return entries;
}

// Numbers run 1 .. count; a count of 0 gives an empty list.
std::vector<std::string> numberedList(LangReader& lang, std::string_view key, std::size_t count) {
    const std::string base = langText(lang, key);
    std::vector<std::string> entries;
    entries.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) {
        entries.push_back(base + " " + std::to_string(i));
    }
    return entries;
}

int entryFor(long value, const std::vector<std::string>& options) {
    // With three options, 2 maps to entry 2, while 3 or -1 map to -1.
    return value >= 0 && value < static_cast<long>(options.size()) ? static_cast<int>(value) : -1;
}

}  // namespace dmrcps

/*
 * Implements the model side of the settings forms: a derived model supplies the group table, the
 * field count and fill(), and overrides the store hooks for the kinds it accepts. Each public
 * change call first reloads the whole form into last_. It then checks the field against the
 * table's kind and its current visible and enabled state, so a store hook only sees fields the
 * user can change. The free helpers build spin ranges, radio IDs, numbered entry lists and the
 * digital-channel lists that the models' fill() uses.
 */
#include "editors/settings_form.h"

#include <algorithm>
#include <charconv>

#include "codeplug/channels.h"
#include "codeplug/general_settings.h"
#include "editors/channel_editor_model.h"
#include "image/text_encoding.h"

namespace dmrcps {

// Linear search over every group. A field that no group lists reports Display, which writable()
// then refuses.
SettingKind SettingsFormModel::kindOf(int field) const {
    for (const SettingGroup& group : groups()) {
        for (const SettingField& f : group.fields) {
            if (f.field == field) {
                return f.kind;
            }
        }
    }
    return SettingKind::Display;
}

// The copy in last_ lets writable() and choose() judge a change against what the form shows at
// this moment.
SettingsForm SettingsFormModel::load() {
    SettingsForm form(fieldCount());
    fill(form);
    last_ = form;
    return form;
}

// The short-circuit order runs the range check before anything indexes last_. The reload makes the
// visible and enabled state reflect every earlier change.
bool SettingsFormModel::writable(int field, SettingKind kind) {
    if (field < 0 || static_cast<std::size_t>(field) >= fieldCount() || kindOf(field) != kind ||
        kind == SettingKind::Display) {
        return false;
    }
    load();
    const SettingState& s = last_[static_cast<std::size_t>(field)];
    return s.visible && s.enabled;
}

// The entry must index the options that fill() has just produced. With 3 options, entry 3 or -1 is
// refused without a message.
ChangeResult SettingsFormModel::choose(int field, int entry) {
    if (!writable(field, SettingKind::Choice) || entry < 0 ||
        static_cast<std::size_t>(entry) >= last_[static_cast<std::size_t>(field)].options.size()) {
        return ChangeResult::refusedWith({});
    }
    return storeChoice(field, static_cast<unsigned>(entry));
}

ChangeResult SettingsFormModel::check(int field, bool on) {
    if (!writable(field, SettingKind::Check)) {
        return ChangeResult::refusedWith({});
    }
    return storeCheck(field, on);
}

ChangeResult SettingsFormModel::enterNumber(int field, int value) {
    if (!writable(field, SettingKind::Number)) {
        return ChangeResult::refusedWith({});
    }
    return storeNumber(field, value);
}

// Only Text, Digits, Password and Address fields get through: this line refuses the three non-text
// kinds, and writable() refuses Display.
ChangeResult SettingsFormModel::enterText(int field, std::string_view text) {
    const SettingKind kind = kindOf(field);
    if (kind == SettingKind::Choice || kind == SettingKind::Check || kind == SettingKind::Number ||
        !writable(field, kind)) {
        return ChangeResult::refusedWith({});
    }
    return storeText(field, text);
}

// The default hooks refuse without a message; a model overrides only the kinds its table uses.
ChangeResult SettingsFormModel::storeChoice(int, unsigned) {
    return ChangeResult::refusedWith({});
}
ChangeResult SettingsFormModel::storeCheck(int, bool) {
    return ChangeResult::refusedWith({});
}
ChangeResult SettingsFormModel::storeNumber(int, int) {
    return ChangeResult::refusedWith({});
}
ChangeResult SettingsFormModel::storeText(int, std::string_view) {
    return ChangeResult::refusedWith({});
}

// Wrapping is always on, and the special-value settings keep their SpinSettings defaults.
SpinSettings spinRange(int minimum, int maximum, int step, bool tenths) {
    SpinSettings spin;
    spin.minimum = minimum;
    spin.maximum = maximum;
    spin.step = step;
    spin.tenths = tenths;
    spin.wrap = true;
    return spin;
}

std::uint32_t parseRadioId(std::string_view text) {
    // The 8-digit limit keeps from_chars well inside uint32 range, so no overflow check is needed.
    // Signs, spaces and empty text return 0. For example, "4096" gives 4096, "00" gives 0 and
    // "12a" gives 0.
    if (text.empty() || text.size() > 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    std::uint32_t id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    // Zero and any value above kMaxRadioId both map to 0, so 0 always means the text is no ID.
    return id >= 1 && id <= kMaxRadioId ? id : 0;
}

std::vector<std::string> countedNumbers(int first, int count, int step) {
    std::vector<std::string> entries;
    // A negative count reserves nothing and the loop adds nothing, so the result is an empty list.
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // With first 5, count 3 and step 2, the entries are "5", "7" and "9".
        entries.push_back(std::to_string(first + i * step));
    }
    return entries;
}

}  // namespace dmrcps

namespace dmrcps {

int ChannelChoices::entryOf(unsigned number) const {
    const auto found = std::find(numbers.begin(), numbers.end(), number);
    return found == numbers.end() ? -1 : static_cast<int>(found - numbers.begin());
}

// Entry 0 is `first` with number 0. Channel numbers are 1-based table positions, so analog
// channels leave gaps. Digital channels at positions 0 and 2 give numbers 0, 1, 3. Then entryOf(3)
// returns 2 and entryOf(2) returns -1.
ChannelChoices digitalChannelChoices(CodeplugImage& image, std::string first) {
    ChannelChoices choices;
    choices.entries.push_back(std::move(first));
    choices.numbers.push_back(0);
    const ChannelTable table(image);
    const std::size_t count = table.count();
    for (std::size_t i = 0; i < count; ++i) {
        const ChannelRecord ch = table.at(i);
        if (ch.channelType() == kChannelDigital) {
            choices.entries.push_back(std::to_string(i + 1) + ": " + displayName(ch.name()));
            choices.numbers.push_back(static_cast<unsigned>(i + 1));
        }
    }
    return choices;
}

std::string toRadioText(std::string_view utf8) {
    // The cast to unsigned char makes bytes 0x80 and above test as non-ASCII whether or not char
    // is signed.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? std::string(utf8) : utf8ToRadio(utf8);
}

}  // namespace dmrcps

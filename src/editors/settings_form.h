#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"
#include "widgets/input_rules.h"

// The shared shape of the radio settings forms (general settings, keys,
// menu, alert tones, GPS, network, lone worker, man down): a table of
// fields, each with its caption and the kind of control that shows it, and
// a model that fills every field from the image and stores one user change
// at a time. The views build their controls from the same table.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class SettingKind {
    Choice,    // a list of entries; `value` is the entry shown (-1 none)
    Check,     // `value` is 0 or 1
    Number,    // a spin field; `value` in `spin` units
    Text,      // free text, at most `maxLength` characters
    Digits,    // a decimal number typed as digits (IDs), at most `maxLength`
    Password,  // digits, masked, at most `maxLength`
    Address,   // an IPv4 address "a.b.c.d"
    Display,   // text shown, never typed
};

// One control of a form: its field number (the model's enum), its kind, its
// caption identifier in section "Resource" and the text it keeps when the
// language file has none.
struct SettingField {
    int field;
    SettingKind kind;
    int captionId;
    const char* fallback;
};

// A captioned group of fields. `columns` splits a long group into that many
// columns of fields side by side.
struct SettingGroup {
    int captionId;
    const char* fallback;
    std::span<const SettingField> fields;
    int columns = 1;
};

struct SettingState {
    bool visible = true;
    bool enabled = true;
    int value = -1;
    std::string text;
    std::vector<std::string> options;
    SpinSettings spin;
    int maxLength = 0;
};

using SettingsForm = std::vector<SettingState>;

class SettingsFormModel {
public:
    SettingsFormModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}
    virtual ~SettingsFormModel() = default;
    SettingsFormModel(const SettingsFormModel&) = delete;
    SettingsFormModel& operator=(const SettingsFormModel&) = delete;

    // The groups the form shows, in order.
    virtual std::span<const SettingGroup> groups() const = 0;
    // The kind of a field, or Display for a field no group shows.
    SettingKind kindOf(int field) const;

    // Every field as the image holds it, after the corrections the form
    // makes on display (written back into the image).
    SettingsForm load();

    // One user change each. A change to a hidden or disabled field, to a
    // field of another kind or to an entry the list does not offer is
    // refused without a message; the other refusals name their message.
    ChangeResult choose(int field, int entry);
    ChangeResult check(int field, bool on);
    ChangeResult enterNumber(int field, int value);
    ChangeResult enterText(int field, std::string_view text);

protected:
    // The number of fields (the model's enum size).
    virtual std::size_t fieldCount() const = 0;
    virtual void fill(SettingsForm& form) = 0;
    virtual ChangeResult storeChoice(int field, unsigned entry);
    virtual ChangeResult storeCheck(int field, bool on);
    virtual ChangeResult storeNumber(int field, int value);
    virtual ChangeResult storeText(int field, std::string_view text);

    CDMRDoc& doc_;
    LangReader& lang_;

private:
    bool writable(int field, SettingKind kind);

    SettingsForm last_;
};

// Helpers for the models' fill().
SpinSettings spinRange(int minimum, int maximum, int step = 1, bool tenths = false);
// A decimal ID as typed: digits only, 1..16776415; 0 when it is no such ID.
std::uint32_t parseRadioId(std::string_view text);
// "%d" texts of first, first + step, ... (count entries).
std::vector<std::string> countedNumbers(int first, int count, int step = 1);

}  // namespace dmrcps

namespace dmrcps {

class CodeplugImage;

// The report-channel lists of APRS and the GPS systems: `first` (the text
// of "IDS_SelectedChannel"), then "%d: %s" for every existing digital
// channel, with the channel number behind each entry (0 for the first).
struct ChannelChoices {
    std::vector<std::string> entries;
    std::vector<unsigned> numbers;
    // The entry of a channel number, -1 when the list has none.
    int entryOf(unsigned number) const;
};
ChannelChoices digitalChannelChoices(CodeplugImage& image, std::string first);

// A typed name as the radio's character set holds it (ASCII stays as it is).
std::string toRadioText(std::string_view utf8);

}  // namespace dmrcps

/*
 * Models for two forms over the codeplug image: the personality records and the signalling
 * configuration. Each load() rebuilds its form's option lists and current entries from the image.
 * Every change method calls load() first, to get fresh lists for checking the entry and, for
 * personalities, to normalise the table and clamp selected_ before a record is written.
 * PersonalityModel keeps only the selected index. Adding and deleting go through the document
 * upkeep functions, which report the views that must refresh.
 */
#include "editors/personality_models.h"

#include <algorithm>
#include <optional>

#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/option_list.h"
#include "image/regions.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// Capacities as ints, used as the lengths of the telegram and code system lists.
constexpr int kTelegrams = static_cast<int>(regions::kEncoderTelegramCapacity);
constexpr int kCodeSystems = static_cast<int>(regions::kCodeSystemCapacity);
// Entry count of the lists for one-byte values counted from 1; the carrier detect list adds one
// entry for the value zero.
constexpr int kByteValues = 255;

// "<text> 1" .. "<text> n".
std::vector<std::string> numbered(const std::string& text, int n) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        entries.push_back(text + " " + std::to_string(i));
    }
    return entries;
}

// "first", "first + step", ... n entries.
std::vector<std::string> series(int first, int step, int n) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        entries.push_back(std::to_string(first + i * step));
    }
    return entries;
}

// Checks an entry against its list; a negative entry (no selection) fails.
bool validEntry(int entry, const PersonalityChoice& choice) {
    return entry >= 0 && static_cast<std::size_t>(entry) < choice.entries.size();
}

}  // namespace

// ---------------------------------------------------------------------------
// PersonalityModel

std::size_t PersonalityModel::count() const {
    return PersonalityTable(doc_.image()).count();
}

// Clamps to the last personality, so a request past the end selects the last one.
void PersonalityModel::select(std::size_t index) {
    selected_ = std::min(index, count() - 1);
}

// Normalisation runs before the count is read, and selected_ is clamped again because the table
// may have shrunk since the last selection.
PersonalityForm PersonalityModel::load() {
    normalisePersonalities(doc_.image(), std::nullopt);
    const PersonalityTable table(doc_.image());
    const std::size_t n = table.count();
    selected_ = std::min(selected_, n - 1);
    PersonalityForm form;
    const std::string name = langText(lang_, "IDS_PERSONALITY");
    form.names = numbered(name, static_cast<int>(n));
    form.selected = selected_;
    // For example, selected_ 2 gives the caption "3: <name> 3".
    form.caption = std::to_string(selected_ + 1) + ": " + form.names[selected_];

    const PersonalityRecord r = table.at(selected_);
    auto& c = form.choices;
    c[static_cast<std::size_t>(PersonalityField::KeyUpMode)] = {
        optionList(lang_, "PTTKeyupMode", 3), static_cast<int>(r.pttKeyUpMode())};
    c[static_cast<std::size_t>(PersonalityField::EncodeType)] = {
        optionList(lang_, "PTTKeyupEncodeType", 2), static_cast<int>(r.pttKeyUpEncodeType())};
    const std::vector<std::string> telegrams =
        numbered(langText(lang_, "ISDC_Telegram"), kTelegrams);
    // Key-up telegrams are stored counting from 1, so the entry is the stored value minus 1; a
    // stored 0 gives -1, no selection.
    c[static_cast<std::size_t>(PersonalityField::KeyUpTelegram)] = {
        telegrams, static_cast<int>(r.pttKeyUpEncodeTelegram()) - 1};
    // The de-key list puts "none" at entry 0, before the telegrams, so the stored value is used as
    // the entry directly and 0 means none.
    std::vector<std::string> deKey{langText(lang_, "IDS_NONE")};
    deKey.insert(deKey.end(), telegrams.begin(), telegrams.end());
    c[static_cast<std::size_t>(PersonalityField::DeKeyTelegram)] = {
        std::move(deKey), static_cast<int>(r.pttDeKeyEncodeTelegram())};
    c[static_cast<std::size_t>(PersonalityField::CodeSystem)] = {
        numbered(langText(lang_, "IDS_5ToneCodeSystem"), kCodeSystems),
        static_cast<int>(r.codeSystem())};

    // Only decoder boxes with an existing decode definition are enabled; for example, with 3
    // definitions only boxes 0..2 can be changed.
    const std::size_t decodes = DecodeDefinitionTable(doc_.image()).count();
    for (std::size_t i = 0; i < PersonalityRecord::kDecoderDefinitions; ++i) {
        form.decoders[i] = r.decoderDefinition(i);
        form.decoderEnabled[i] = i < decodes;
    }
    form.canAdd = n < table.capacity();
    // The last remaining personality cannot be deleted.
    form.canDelete = n > 1;
    return form;
}

ChangeResult PersonalityModel::choose(PersonalityField field, int entry) {
    const PersonalityForm form = load();
    if (!validEntry(entry, form.choices[static_cast<std::size_t>(field)])) {
        return ChangeResult::refusedWith({});
    }
    const PersonalityRecord r = PersonalityTable(doc_.image()).at(selected_);
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case PersonalityField::KeyUpMode:
            r.setPttKeyUpMode(v);
            break;
        case PersonalityField::EncodeType:
            r.setPttKeyUpEncodeType(v);
            break;
        case PersonalityField::KeyUpTelegram:
            // Undoes the shift made in load(): entry 0 stores telegram 1.
            r.setPttKeyUpEncodeTelegram(v + 1);
            break;
        case PersonalityField::DeKeyTelegram:
            r.setPttDeKeyEncodeTelegram(v);
            break;
        case PersonalityField::CodeSystem:
            r.setCodeSystem(v);
            break;
    }
    return {};
}

// Turning a decoder on is refused if any decoder already on in this personality uses a different
// code system, so all enabled decoders share one code system. Turning an enabled box off is not
// checked.
ChangeResult PersonalityModel::checkDecoder(int i, bool on) {
    const PersonalityForm form = load();
    if (i < 0 || i >= kPersonalityDecoders || !form.decoderEnabled[static_cast<std::size_t>(i)]) {
        return ChangeResult::refusedWith({});
    }
    if (on) {
        const DecodeDefinitionTable decodes(doc_.image());
        const unsigned wanted = decodes.at(static_cast<std::size_t>(i)).codeSystem();
        for (std::size_t d = 0; d < form.decoders.size(); ++d) {
            if (form.decoders[d] && decodes.at(d).codeSystem() != wanted) {
                return ChangeResult::refusedWith("IDS_DECODE_CODE_SYSTEM");
            }
        }
    }
    PersonalityTable(doc_.image())
        .at(selected_)
        .setDecoderDefinition(static_cast<std::size_t>(i), on);
    return {};
}

ChangeResult PersonalityModel::add() {
    // addPersonality gives no index when the table is full. Otherwise the new record becomes the
    // selection and the channel editor is refreshed.
    const auto index = addPersonality(doc_.image());
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    selected_ = *index;
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

ChangeResult PersonalityModel::removeSelected() {
    // deleteEntry returns the views its changes touched, and an empty list means nothing was
    // deleted. The selection is clamped again, and every touched view except the personality view
    // itself is refreshed.
    const std::vector<ViewKind> changed = deleteEntry(doc_.image(), DeletableList::Personalities,
                                                      selected_, doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    selected_ = std::min(selected_, count() - 1);
    ChangeResult result = ChangeResult::refreshing(changed);
    return result.except(ViewKind::Personality);
}

// ---------------------------------------------------------------------------
// SignallingConfigurationModel

SignallingForm SignallingConfigurationModel::load() {
    const SignallingConfiguration s(doc_.image());
    SignallingForm form;
    auto& c = form.choices;
    // Stored zeros where the radio counts from 1 show as the first entry.
    const auto fromOne = [](unsigned v) { return std::max(static_cast<int>(v), 1) - 1; };
    // Sequence timeout shows 20, 40, ... in steps of 20. For example, a stored 3 selects entry 2,
    // "60".
    c[static_cast<std::size_t>(SignallingField::SequenceTimeout)] = {
        series(20, 20, kByteValues), fromOne(s.sequenceTimeoutTime())};
    c[static_cast<std::size_t>(SignallingField::AcknowledgeDuration)] = {
        series(1, 1, kByteValues), fromOne(s.acknowledgeExpectedDuration())};
    c[static_cast<std::size_t>(SignallingField::TelegramRepeat)] = {
        series(1, 1, kByteValues), fromOne(s.telegramRepeatTimes())};
    // Carrier detect wait runs from 0 to 5100 in steps of 20 across 256 entries, with the stored
    // value as the entry directly.
    c[static_cast<std::size_t>(SignallingField::CarrierDetectWait)] = {
        series(0, 20, kByteValues + 1), static_cast<int>(s.carrierDetectWaitTime())};
    std::vector<std::string> types = optionList(lang_, "5TKeyboardInputDataType");
    const int type = static_cast<int>(s.keyboardInputDataType());
    c[static_cast<std::size_t>(SignallingField::KeyboardInputDataType)] = {std::move(types), type};
    return form;
}

// For the three lists counted from 1, the stored value is entry + 1, so entry 0 stores 1. The
// carrier detect wait and the keyboard input type store the entry unchanged.
ChangeResult SignallingConfigurationModel::choose(SignallingField field, int entry) {
    const SignallingForm form = load();
    if (!validEntry(entry, form.choices[static_cast<std::size_t>(field)])) {
        return ChangeResult::refusedWith({});
    }
    const SignallingConfiguration s(doc_.image());
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case SignallingField::SequenceTimeout:
            s.setSequenceTimeoutTime(v + 1);
            break;
        case SignallingField::AcknowledgeDuration:
            s.setAcknowledgeExpectedDuration(v + 1);
            break;
        case SignallingField::TelegramRepeat:
            s.setTelegramRepeatTimes(v + 1);
            break;
        case SignallingField::CarrierDetectWait:
            s.setCarrierDetectWaitTime(v);
            break;
        case SignallingField::KeyboardInputDataType:
            s.setKeyboardInputDataType(v);
            break;
    }
    return {};
}

}  // namespace dmrcps

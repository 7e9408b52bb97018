/*
 * Form models for the 5-tone tables and for the address and status selection block. Each table
 * model gets a record from a table view over doc().image() at the selected index. It fills a
 * FormState with sections and fields whose ids pick the setter in storeChoice, storeCheck,
 * storeBits or storeText, and these write straight into the image. List models also give count,
 * capacity, append, remove through deleteEntry, normalise, and the dependant view kinds that must
 * be read again. Stores return a ChangeResult: a refusal with a message key for rejected input, a
 * refusal with no key for an unknown field id, or a refresh list. Several choice lists are offset
 * from the stored value, and each fill and store pair applies the same offset in opposite
 * directions.
 */
#include "editors/five_tone_models.h"

#include <algorithm>
#include <string>

#include "codeplug/five_tone.h"
#include "codeplug/personalities.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using K = ViewKind;

// The pre-time list starts at 10 * kMinPreTime ms, so the choice entry is the stored value minus
// 14. The store adds 14 back: entry 6 (200 ms) is stored as 20.
constexpr int kMinPreTime = 14;
// Same scheme for user-system tone durations: the list starts at 20 ms and entry 0 is stored as 2.
constexpr int kMinToneDuration = 2;
// At most four digits can be typed into each tone-frequency field.
constexpr int kToneFrequencyDigits = 4;
// Typing limit of the sequence fields (a group such as "(A1)" takes four).
constexpr int kSequenceInput = 64;

// Every list's remove goes through deleteEntry with the document's band limits and language. The
// returned view kinds are the ones the deletion affected.
std::vector<ViewKind> deleteFrom(CDMRDoc& doc, LangReader& lang, DeletableList list,
                                 std::size_t k) {
    return deleteEntry(doc.image(), list, k, doc.bandLimits(), lang);
}

// One numbered entry for each code system now in the image, so the list grows and shrinks with the
// code-system table.
std::vector<std::string> codeSystemList(LangReader& lang, CodeplugImage& image) {
    return numberedList(lang, "IDS_5ToneCodeSystem", CodeSystemTable(image).count());
}

std::vector<std::string> noneAnd(LangReader& lang, std::vector<std::string> entries) {
    // A "none" entry is put first, so entry 0 means none and entry n the nth listed item. This
    // matches records that store 0 for none and 1-based references otherwise.
    entries.insert(entries.begin(), langText(lang, "IDS_NONE"));
    return entries;
}

// "0" .. "9", or "0" .. "F" with hex.
std::vector<std::string> digitList(int count) {
    // Entry d is the single digit character of d: entry 10 is "A".
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> entries;
    for (int d = 0; d < count; ++d) {
        entries.emplace_back(1, kDigits[d]);
    }
    return entries;
}

ChangeResult stored(std::vector<ViewKind> refresh = {}) {
    // Accepted stores refresh only the kinds given here; by default that is none beyond what the
    // caller adds.
    return ChangeResult::refreshing(std::move(refresh));
}

// A tone-code text the codec rejects leaves the field as it was.
ChangeResult storedCode(bool accepted) {
    return accepted ? stored() : ChangeResult::refusedWith("IDS_5T_CODE_INVALID");
}

}  // namespace

// ---------------------------------------------------------------------------
// Encoder sequences

std::string EncoderSequenceModel::listTitle() const {
    return langItem(lang(), "5T_EncoderSequences_List", 0);
}

std::size_t EncoderSequenceModel::count() {
    return EncoderSequenceTable(doc().image()).count();
}

std::size_t EncoderSequenceModel::capacity() const {
    return EncoderSequenceTable::kCapacity;
}

// The result is the new entry's index, or empty when no entry was added.
std::optional<std::size_t> EncoderSequenceModel::append() {
    return addEncoderSequence(doc().image());
}

std::vector<ViewKind> EncoderSequenceModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::EncoderSequences, k);
}

// Encoder telegrams list encoder sequences, so that view is refreshed when this list changes.
std::vector<ViewKind> EncoderSequenceModel::dependants() const {
    return {K::FiveToneEncoderTelegrams};
}

void EncoderSequenceModel::normalise() {
    normaliseKind(doc().image(), kind(), std::nullopt);
}

void EncoderSequenceModel::fill(FormState& form) {
    const EncoderSequenceRecord r = EncoderSequenceTable(doc().image()).at(selected());
    // One unnamed header section titled with the entry's name. The fields follow in dialog order,
    // each with its caption id and a fallback caption.
    form.sections.push_back({0, "", entryName(selected()), 0});
    form.fields.push_back(choice(kSignallingType, 6205, "Signalling Type",
                                 optionList(lang(), "5TSignalingType"),
                                 static_cast<int>(r.signallingType())));
    form.fields.push_back(choice(kCodeSystem, 6207, "Code System",
                                 codeSystemList(lang(), doc().image()),
                                 static_cast<int>(r.codeSystem())));
    const auto preTimes = numberList(10 * kMinPreTime, 2550, 10);
    // entryFor maps the stored pre-time, less kMinPreTime, to an entry of preTimes.
    form.fields.push_back(choice(kPreTime, 6209, "Pre-time [ms]", preTimes,
                                 entryFor(static_cast<long>(r.preTime()) - kMinPreTime, preTimes)));
    // Entry 0 of the extended-first-tone list is the off text, and the stored value is used as the
    // entry directly.
    form.fields.push_back(choice(kExtendedFirstTone, 6211, "Extended First Tone [ms]",
                                 offOrNumberList(lang(), 10, 2550),
                                 static_cast<int>(r.extendedFirstToneDuration())));
    // The sequence is edited as text with the tone-sequence filter. A group such as "(A1)" takes
    // four of the 64 characters.
    form.fields.push_back(textField(kSequence, 6213, "Sequence", r.sequence(),
                                    FormInput::ToneSequence, kSequenceInput));
}

ChangeResult EncoderSequenceModel::storeChoice(int field, int entry) {
    const EncoderSequenceRecord r = EncoderSequenceTable(doc().image()).at(selected());
    // Every case writes the entry as an unsigned value; only pre-time undoes a list offset.
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case kSignallingType:
            r.setSignallingType(v);
            break;
        case kCodeSystem:
            r.setCodeSystem(v);
            break;
        case kPreTime:
            r.setPreTime(v + kMinPreTime);
            break;
        case kExtendedFirstTone:
            r.setExtendedFirstToneDuration(v);
            break;
        default:
            // An id that is not a choice field of this form is refused with an empty message key,
            // so nothing is shown.
            return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult EncoderSequenceModel::storeText(int field, std::string_view utf8) {
    if (field != kSequence) {
        return ChangeResult::refusedWith({});
    }
    // setSequence reports whether the text was accepted, and storedCode turns a rejection into the
    // invalid-code refusal.
    return storedCode(EncoderSequenceTable(doc().image()).at(selected()).setSequence(utf8));
}

// ---------------------------------------------------------------------------
// Encoder telegrams

std::string EncoderTelegramModel::listTitle() const {
    return langItem(lang(), "5T_EncoderTelegrams_List", 0);
}

std::size_t EncoderTelegramModel::count() {
    return EncoderTelegramTable(doc().image()).count();
}

std::size_t EncoderTelegramModel::capacity() const {
    return EncoderTelegramTable::kCapacity;
}

std::optional<std::size_t> EncoderTelegramModel::append() {
    return addEncoderTelegram(doc().image());
}

std::vector<ViewKind> EncoderTelegramModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::EncoderTelegrams, k);
}

std::vector<ViewKind> EncoderTelegramModel::dependants() const {
    // Auto acknowledges, personalities and keys refer to encoder telegrams, so their views are
    // refreshed when telegrams change.
    return {K::FiveToneAutoAcknowledge, K::Personality, K::Key};
}

void EncoderTelegramModel::normalise() {
    normaliseKind(doc().image(), kind(), std::nullopt);
}

void EncoderTelegramModel::fill(FormState& form) {
    CodeplugImage& image = doc().image();
    const EncoderTelegramRecord r = EncoderTelegramTable(image).at(selected());
    // Sequence choices are numbered from the current encoder-sequence count.
    const auto sequences =
        numberedList(lang(), "IDS_5T_ENCODER_SEQUENCES", EncoderSequenceTable(image).count());
    form.sections.push_back({0, "", entryName(selected()), 0});
    // The first sequence is required and has no "none" entry. It is stored 1-based, so stored 1
    // shows as entry 0.
    form.fields.push_back(choice(kFirstSequence, 6305, "First Sequence", sequences,
                                 static_cast<int>(r.firstSequence()) - 1));
    // Second and third sequences have "none" as entry 0, so the stored value is the entry itself.
    form.fields.push_back(choice(kSecondSequence, 6307, "Second Sequence",
                                 noneAnd(lang(), sequences), static_cast<int>(r.secondSequence())));
    FormField third = choice(kThirdSequence, 6309, "Third Sequence", noneAnd(lang(), sequences),
                             static_cast<int>(r.thirdSequence()));
    // The third sequence can be chosen only while a second sequence is set; a disabled field still
    // shows its stored value.
    third.enabled = r.secondSequence() != 0;
    form.fields.push_back(std::move(third));
    // Hold time uses entries from 0 to 2550 ms in 10 ms steps; the entry index is what is stored.
    form.fields.push_back(choice(kHoldTime, 6311, "Hold Time [ms]", numberList(0, 2550, 10),
                                 static_cast<int>(r.holdTime())));
    form.fields.push_back(choice(kAcknowledgeExpected, 6313, "Acknowledge Expected",
                                 optionList(lang(), "5TAcknowledgeExpected"),
                                 static_cast<int>(r.acknowledgeExpected())));
    form.fields.push_back(checkBox(kTelegramRepeat, 6315, "Telegram Repeat", r.telegramRepeat()));
    form.fields.push_back(choice(kCodeSystem, 6317, "Code System", codeSystemList(lang(), image),
                                 static_cast<int>(r.codeSystem())));
}

ChangeResult EncoderTelegramModel::storeChoice(int field, int entry) {
    const EncoderTelegramRecord r = EncoderTelegramTable(doc().image()).at(selected());
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case kFirstSequence:
            // Adds 1 back, matching the -1 in fill: entry 0 is stored as sequence 1.
            r.setFirstSequence(v + 1);
            break;
        case kSecondSequence:
            r.setSecondSequence(v);
            break;
        case kThirdSequence:
            r.setThirdSequence(v);
            break;
        case kHoldTime:
            r.setHoldTime(v);
            break;
        case kAcknowledgeExpected:
            r.setAcknowledgeExpected(v);
            break;
        case kCodeSystem:
            r.setCodeSystem(v);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult EncoderTelegramModel::storeCheck(int field, bool on) {
    if (field != kTelegramRepeat) {
        return ChangeResult::refusedWith({});
    }
    EncoderTelegramTable(doc().image()).at(selected()).setTelegramRepeat(on);
    return stored();
}

// ---------------------------------------------------------------------------
// Decode definitions

namespace {

// Decode type value for which storeChoice will not let the auto acknowledge be set to none.
constexpr unsigned kAcknowledgedCall = 4;

bool timersApply(unsigned decodeType) {
    // Only decode types 0 and 1 enable the two timer check boxes.
    return decodeType <= 1;
}

bool takesAcknowledge(unsigned decodeType) {
    // Every decode type except 5 and 6 enables the auto acknowledge choice.
    return decodeType != 5 && decodeType != 6;
}

}  // namespace

std::string DecodeDefinitionModel::listTitle() const {
    return langItem(lang(), "5T_DecodeDefinition_List", 0);
}

std::size_t DecodeDefinitionModel::count() {
    return DecodeDefinitionTable(doc().image()).count();
}

std::size_t DecodeDefinitionModel::capacity() const {
    return DecodeDefinitionTable::kCapacity;
}

std::optional<std::size_t> DecodeDefinitionModel::append() {
    return addDecodeDefinition(doc().image());
}

std::vector<ViewKind> DecodeDefinitionModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::DecodeDefinitions, k);
}

std::vector<ViewKind> DecodeDefinitionModel::dependants() const {
    return {K::Personality};
}

void DecodeDefinitionModel::normalise() {
    normaliseKind(doc().image(), kind(), std::nullopt);
}

void DecodeDefinitionModel::fill(FormState& form) {
    CodeplugImage& image = doc().image();
    const DecodeDefinitionRecord r = DecodeDefinitionTable(image).at(selected());
    const unsigned type = r.decodeType();
    form.sections.push_back({0, "", entryName(selected()), 0});
    form.fields.push_back(choice(kDecodeType, 6506, "Decode Type",
                                 optionList(lang(), "5TDecodeType"), static_cast<int>(type)));
    // Auto acknowledge has "none" at entry 0 and stores the entry as given.
    FormField ack = choice(kAutoAcknowledge, 6508, "Auto Acknowledge",
                           noneAnd(lang(), numberedList(lang(), "IDS_5T_AUTO_ACKNOWLEDGE",
                                                        AutoAcknowledgeTable(image).count())),
                           static_cast<int>(r.autoAcknowledge()));
    ack.enabled = takesAcknowledge(type);
    form.fields.push_back(std::move(ack));
    FormField reset = checkBox(kAutoResetTimer, 6510, "Auto Reset Timer", r.autoResetTimer());
    reset.enabled = timersApply(type);
    form.fields.push_back(std::move(reset));
    FormField answer = checkBox(kCallAnswerTimer, 6512, "Call Answer Timer", r.callAnswerTimer());
    answer.enabled = timersApply(type);
    form.fields.push_back(std::move(answer));
    form.fields.push_back(choice(kCodeSystem, 6515, "Code System", codeSystemList(lang(), image),
                                 static_cast<int>(r.codeSystem())));

    // Each of the three sequence sections has a caption-id base; its type, sequence and group
    // fields use the base plus 1, 3 and 5.
    static constexpr int kSectionIds[] = {6516, 6537, 6558};
    static constexpr const char* kSectionTexts[] = {"Sequence 1", "Sequence 2", "Sequence 3"};
    const auto sequenceTypes = optionList(lang(), "5TSequenceType");
    for (int k = 0; k < 3; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        // Sequence sections are numbered 1 to 3, and section 0 is the header.
        const int section = k + 1;
        const int idBase = kSectionIds[k];
        form.sections.push_back({idBase, kSectionTexts[k], {}, 0});
        // A sequence is treated as in use only when its type is 1; its text and group bits are
        // enabled only then.
        const bool on = r.sequenceType(sk) == 1;
        FormField seqType = choice(sequenceField(kSequenceType, k), idBase + 1, "Sequence Type",
                                   sequenceTypes, static_cast<int>(r.sequenceType(sk)), section);
        // The sequences are chained: one that is off keeps the later ones off.
        seqType.enabled = k == 0 || r.sequenceType(sk - 1) == 1;
        form.fields.push_back(std::move(seqType));
        FormField seq = textField(sequenceField(kSequence, k), idBase + 3, "Decode Sequence",
                                  r.sequence(sk), FormInput::ToneSequence, kSequenceInput, section);
        seq.enabled = on;
        form.fields.push_back(std::move(seq));
        FormField groups;
        groups.id = sequenceField(kGroupPositions, k);
        groups.captionId = idBase + 5;
        groups.fallback = "Group Positions";
        groups.kind = FormFieldKind::Bits;
        groups.section = section;
        groups.bitCount = 16;
        groups.bits = r.groupPositions(sk);
        // One group bit is enabled for each digit of the sequence, up to 16: a 5-digit sequence
        // enables 0x1F, bits 0 to 4. A sequence that is not in use enables none.
        const std::size_t digits = std::min<std::size_t>(r.sequenceDigitCount(sk), 16);
        groups.enabledBits = on ? static_cast<std::uint16_t>((1U << digits) - 1U) : 0;
        form.fields.push_back(std::move(groups));
    }
}

ChangeResult DecodeDefinitionModel::storeChoice(int field, int entry) {
    const DecodeDefinitionRecord r = DecodeDefinitionTable(doc().image()).at(selected());
    const auto v = static_cast<unsigned>(entry);
    switch (field) {
        case kDecodeType:
            // Changing the decode type stores it without checking the current auto acknowledge;
            // the check applies only when the acknowledge itself is changed.
            r.setDecodeType(v);
            return stored();
        case kAutoAcknowledge:
            // An acknowledged call cannot go without its answer.
            if (v == 0 && r.decodeType() == kAcknowledgedCall) {
                // With decode type 4, choosing entry 0 ("none") is refused and the record keeps
                // its acknowledge.
                return ChangeResult::refusedWith("IDS_5T_ACK_NEEDED");
            }
            r.setAutoAcknowledge(v);
            return stored();
        case kCodeSystem:
            // Personalities select decode definitions of one code system only.
            r.setCodeSystem(v);
            return stored({K::Personality});
        default:
            break;
    }
    // Sequence-type fields are found by matching each of the three per-sequence ids.
    for (int k = 0; k < 3; ++k) {
        if (field == sequenceField(kSequenceType, k)) {
            r.setSequenceType(static_cast<std::size_t>(k), v);
            return stored();
        }
    }
    return ChangeResult::refusedWith({});
}

ChangeResult DecodeDefinitionModel::storeCheck(int field, bool on) {
    const DecodeDefinitionRecord r = DecodeDefinitionTable(doc().image()).at(selected());
    if (field == kAutoResetTimer) {
        r.setAutoResetTimer(on);
    } else if (field == kCallAnswerTimer) {
        r.setCallAnswerTimer(on);
    } else {
        return ChangeResult::refusedWith({});
    }
    return stored();
}

// The group bits are stored as given, all 16 of them, whichever are enabled in the form.
ChangeResult DecodeDefinitionModel::storeBits(int field, std::uint16_t bits) {
    for (int k = 0; k < 3; ++k) {
        if (field == sequenceField(kGroupPositions, k)) {
            DecodeDefinitionTable(doc().image())
                .at(selected())
                .setGroupPositions(static_cast<std::size_t>(k), bits);
            return stored();
        }
    }
    return ChangeResult::refusedWith({});
}

// The sequence index comes from whichever of the three per-sequence text ids matches; a rejected
// text keeps the old one.
ChangeResult DecodeDefinitionModel::storeText(int field, std::string_view utf8) {
    for (int k = 0; k < 3; ++k) {
        if (field == sequenceField(kSequence, k)) {
            return storedCode(DecodeDefinitionTable(doc().image())
                                  .at(selected())
                                  .setSequence(static_cast<std::size_t>(k), utf8));
        }
    }
    return ChangeResult::refusedWith({});
}

// ---------------------------------------------------------------------------
// Auto acknowledges

std::string AutoAcknowledgeModel::listTitle() const {
    return langItem(lang(), "5T_AutoAcknowledge_List", 0);
}

std::size_t AutoAcknowledgeModel::count() {
    return AutoAcknowledgeTable(doc().image()).count();
}

std::size_t AutoAcknowledgeModel::capacity() const {
    return AutoAcknowledgeTable::kCapacity;
}

std::optional<std::size_t> AutoAcknowledgeModel::append() {
    return addAutoAcknowledge(doc().image());
}

std::vector<ViewKind> AutoAcknowledgeModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::AutoAcknowledges, k);
}

std::vector<ViewKind> AutoAcknowledgeModel::dependants() const {
    // Decode definitions list auto acknowledges, so that view is refreshed when this list changes.
    return {K::FiveToneDecodeDefinition};
}

void AutoAcknowledgeModel::normalise() {
    normaliseKind(doc().image(), kind(), std::nullopt);
}

void AutoAcknowledgeModel::fill(FormState& form) {
    CodeplugImage& image = doc().image();
    const AutoAcknowledgeRecord r = AutoAcknowledgeTable(image).at(selected());
    form.sections.push_back({0, "", entryName(selected()), 0});
    // Acknowledge telegram has no "none" entry; entry 0 is the first telegram and is stored as 0.
    form.fields.push_back(choice(
        kTelegram, 6605, "Acknowledge Telegram",
        numberedList(lang(), "IDS_5T_ENCODER_TELEGRAMS", EncoderTelegramTable(image).count()),
        static_cast<int>(r.acknowledgeTelegram())));
    // Entry 0 of the delay list is the off text. The other entries run in 20 ms steps up to 5100
    // ms, and the entry is what is stored.
    form.fields.push_back(choice(kDelay, 6607, "Acknowledge Delay [ms]",
                                 offOrNumberList(lang(), 20, 5100),
                                 static_cast<int>(r.acknowledgeDelay())));
    form.fields.push_back(checkBox(kChannelFree, 6609, "Channel Free", r.channelFree()));
}

ChangeResult AutoAcknowledgeModel::storeChoice(int field, int entry) {
    const AutoAcknowledgeRecord r = AutoAcknowledgeTable(doc().image()).at(selected());
    if (field == kTelegram) {
        r.setAcknowledgeTelegram(static_cast<unsigned>(entry));
    } else if (field == kDelay) {
        r.setAcknowledgeDelay(static_cast<unsigned>(entry));
    } else {
        return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult AutoAcknowledgeModel::storeCheck(int field, bool on) {
    if (field != kChannelFree) {
        return ChangeResult::refusedWith({});
    }
    AutoAcknowledgeTable(doc().image()).at(selected()).setChannelFree(on);
    return stored();
}

// ---------------------------------------------------------------------------
// Code systems

std::string CodeSystemModel::listTitle() const {
    return langItem(lang(), "5T_CodeSystem_List", 0);
}

std::size_t CodeSystemModel::count() {
    return CodeSystemTable(doc().image()).count();
}

std::size_t CodeSystemModel::capacity() const {
    return CodeSystemTable::kCapacity;
}

std::optional<std::size_t> CodeSystemModel::append() {
    return addCodeSystem(doc().image());
}

std::vector<ViewKind> CodeSystemModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::CodeSystems, k);
}

std::vector<ViewKind> CodeSystemModel::dependants() const {
    // Encoder sequences, telegrams and decode definitions all pick code systems, and personalities
    // also depend on them.
    return {K::FiveToneEncoderSequences, K::FiveToneEncoderTelegrams, K::FiveToneDecodeDefinition,
            K::Personality};
}

void CodeSystemModel::normalise() {
    normaliseKind(doc().image(), kind(), std::nullopt);
}

void CodeSystemModel::fill(FormState& form) {
    CodeplugImage& image = doc().image();
    const CodeSystemRecord r = CodeSystemTable(image).at(selected());
    // The user-defined type needs both user systems.
    std::vector<std::string> types = optionList(lang(), "5T5ToneCodeSystemType");
    const std::size_t offered =
        UserSystemTable(image).count() >= 2 ? kUserCodeSystemType + 1 : kUserCodeSystemType;
    // The list is only ever shortened, never padded.
    if (types.size() > offered) {
        types.resize(offered);
    }
    form.sections.push_back({0, "", entryName(selected()), 0});
    form.fields.push_back(
        choice(kType, 6705, "Code System Type", std::move(types), static_cast<int>(r.type())));
    form.fields.push_back(
        choice(kRepeatTone, 6707, "Repeat Tone", digitList(16), static_cast<int>(r.repeatTone())));
    form.fields.push_back(
        choice(kGroupTone, 6709, "Group Tone", digitList(16), static_cast<int>(r.groupTone())));
}

ChangeResult CodeSystemModel::storeChoice(int field, int entry) {
    const CodeSystemRecord r = CodeSystemTable(doc().image()).at(selected());
    const auto v = static_cast<unsigned>(entry);
    if (field == kType) {
        r.setType(v);
    } else if (field == kRepeatTone) {
        r.setRepeatTone(v);
    } else if (field == kGroupTone) {
        r.setGroupTone(v);
    } else {
        return ChangeResult::refusedWith({});
    }
    return stored();
}

// ---------------------------------------------------------------------------
// User systems

std::string UserSystemModel::listTitle() const {
    return langItem(lang(), "5T_UserSystem_List", 0);
}

std::size_t UserSystemModel::count() {
    return UserSystemTable(doc().image()).count();
}

std::size_t UserSystemModel::capacity() const {
    return UserSystemTable::kCapacity;
}

std::optional<std::size_t> UserSystemModel::append() {
    return addUserSystem(doc().image());
}

std::vector<ViewKind> UserSystemModel::remove(std::size_t k) {
    return deleteFrom(doc(), lang(), DeletableList::UserSystems, k);
}

std::vector<ViewKind> UserSystemModel::dependants() const {
    // Code systems offer the user-defined type only while enough user systems exist, so that view
    // is refreshed.
    return {K::FiveToneCodeSystem};
}

void UserSystemModel::normalise() {
    // User systems use their own normalisation and not normaliseKind.
    normaliseUserSystems(doc().image(), std::nullopt);
}

void UserSystemModel::fill(FormState& form) {
    const UserSystemRecord r = UserSystemTable(doc().image()).at(selected());
    form.sections.push_back({0, "", entryName(selected()), 0});
    // A second section holds the tone frequencies; those fields are placed in section 1.
    form.sections.push_back({6808, "Tone Frequencies [Hz]", {}, 0});
    const auto durations = numberList(10 * kMinToneDuration, 2550, 10);
    form.fields.push_back(
        choice(kToneDuration, 6805, "Tone Duration [ms]", durations,
               entryFor(static_cast<long>(r.toneDuration()) - kMinToneDuration, durations)));
    // Choosing a built-in set copies it; the list shows no current entry.
    form.fields.push_back(
        choice(kReferenceSystem, 6807, "Reference System", optionList(lang(), "5TStandard"), -1));
    // One caption fallback for each tone digit, indexed by the tone number.
    static constexpr const char* kTones[] = {
        "Tone 0", "Tone 1", "Tone 2", "Tone 3", "Tone 4", "Tone 5", "Tone 6", "Tone 7",
        "Tone 8", "Tone 9", "Tone A", "Tone B", "Tone C", "Tone D", "Tone E", "Tone F"};
    for (std::size_t d = 0; d < UserSystemRecord::kTones; ++d) {
        // Frequency fields have ids kFrequency + d and caption ids 6809 + d. They show the stored
        // frequency as decimal digits.
        form.fields.push_back(textField(
            kFrequency + static_cast<int>(d), 6809 + static_cast<int>(d), kTones[d],
            std::to_string(r.toneFrequency(d)), FormInput::Digits, kToneFrequencyDigits, 1));
    }
}

ChangeResult UserSystemModel::storeChoice(int field, int entry) {
    const UserSystemRecord r = UserSystemTable(doc().image()).at(selected());
    if (field == kToneDuration) {
        // Adds the list offset back: entry 0 (20 ms) is stored as 2.
        r.setToneDuration(static_cast<unsigned>(entry + kMinToneDuration));
    } else if (field == kReferenceSystem) {
        // Entry k copies built-in set k into the record; the choice itself keeps no current entry.
        r.applyReferenceSet(static_cast<std::size_t>(entry));
    } else {
        return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult UserSystemModel::storeText(int field, std::string_view utf8) {
    // The field id minus kFrequency gives the tone; ids outside the tones are refused.
    const int d = field - kFrequency;
    if (d < 0 || d >= static_cast<int>(UserSystemRecord::kTones)) {
        return ChangeResult::refusedWith({});
    }
    // Digits only (checked before); an empty field stands for the lowest tone.
    unsigned hz = 0;
    for (const char c : utf8) {
        // Decimal digits are built up and capped at 100000 at each step, so long input cannot
        // overflow: "1750" gives 1, 17, 175, 1750. An empty field gives 0.
        hz = std::min(hz * 10 + static_cast<unsigned>(c - '0'), 100000U);
    }
    UserSystemTable(doc().image()).at(selected()).setToneFrequency(static_cast<std::size_t>(d), hz);
    return stored();
}

// ---------------------------------------------------------------------------
// Address and status selection

namespace {

SelectionFeatures blockOf(CodeplugImage& image, int field) {
    // Field ids from kStatusBlock upward belong to the status block, and lower ids to the address
    // block.
    return field >= MulticallModel::kStatusBlock ? SelectionFeatures::status(image)
                                                 : SelectionFeatures::address(image);
}

}  // namespace

void MulticallModel::normalise() {
    normaliseSelectionFeatures(doc().image());
}

void MulticallModel::fill(FormState& form) {
    CodeplugImage& image = doc().image();
    form.sections.push_back({6400, "Address", {}, 0});
    form.sections.push_back({6440, "Status", {}, 0});
    // Both blocks get the same fields. Field ids are offset by b * kStatusBlock, caption ids come
    // from each block's own base, and the block number is the section.
    for (int b = 0; b < 2; ++b) {
        const SelectionFeatures s =
            b == 0 ? SelectionFeatures::address(image) : SelectionFeatures::status(image);
        const int base = b * kStatusBlock;
        const int ids = b == 0 ? 6400 : 6440;
        const int rangeIds = b == 0 ? 6422 : 6457;
        const bool keypad = s.keypadSelection();
        const auto positions = static_cast<int>(s.positions());
        // Range fields can hold one digit fewer than the block's code width.
        const int maxDigits = static_cast<int>(s.codeWidth()) - 1;

        form.fields.push_back(checkBox(
            base + kKeypadSelection, ids + 1,
            b == 0 ? "Address Selection by Keypad" : "Status Selection by Keypad", keypad, b));
        FormField generalOn =
            checkBox(base + kGeneralLockoutEnable, ids + 3, "General Lockout Digit Enable",
                     s.generalLockoutDigitEnable(), b);
        // Every field after the keypad check box is enabled only while keypad selection is on.
        generalOn.enabled = keypad;
        form.fields.push_back(std::move(generalOn));
        FormField general = choice(base + kGeneralLockoutDigit, ids + 5, "General Lockout Digit",
                                   digitList(10), static_cast<int>(s.generalLockoutDigit()), b);
        // The general lockout digit needs both keypad selection and its own enable box.
        general.enabled = keypad && s.generalLockoutDigitEnable();
        form.fields.push_back(std::move(general));
        FormField positionOn =
            checkBox(base + kPositionLockoutEnable, ids + 7, "Position Lockout Digit Enable",
                     s.positionLockoutDigitEnable(), b);
        positionOn.enabled = keypad;
        form.fields.push_back(std::move(positionOn));
        const bool positionEnabled = keypad && s.positionLockoutDigitEnable();
        FormField digit = choice(base + kPositionLockoutDigit, ids + 9, "Position Lockout Digit",
                                 digitList(10), static_cast<int>(s.positionLockoutDigit()), b);
        digit.enabled = positionEnabled;
        form.fields.push_back(std::move(digit));
        FormField position = choice(base + kPositionLockoutPosition, ids + 11,
                                    "Position of the Lockout Digit", numberList(1, positions, 1),
                                    static_cast<int>(s.positionLockoutDigitPosition()) - 1, b);
        position.enabled = positionEnabled;
        form.fields.push_back(std::move(position));
        FormField groups;
        groups.id = base + kGroupLockoutPositions;
        groups.captionId = ids + 13;
        groups.fallback = "Group Lockout Digit Positions";
        groups.kind = FormFieldKind::Bits;
        groups.section = b;
        groups.bitCount = positions;
        groups.bits =
            static_cast<std::uint16_t>(s.groupLockoutPositions() & ((1U << positions) - 1U));
        groups.enabledBits = keypad ? static_cast<std::uint16_t>((1U << positions) - 1U) : 0;
        groups.enabled = keypad;
        form.fields.push_back(std::move(groups));
        // Three ranges per block. Field ids step by 3 (enable, minimum, maximum), and caption ids
        // step by 6 with the minimum at +2 and the maximum at +4.
        for (int k = 0; k < 3; ++k) {
            const auto sk = static_cast<std::size_t>(k);
            FormField on =
                checkBox(base + kRangeEnable + 3 * k, rangeIds + 6 * k,
                         b == 0 ? "Address Range" : "Status Range", s.rangeEnable(sk), b);
            on.enabled = keypad;
            form.fields.push_back(std::move(on));
            const bool rangeEnabled = keypad && s.rangeEnable(sk);
            FormField low = textField(base + kRangeMinimum + 3 * k, rangeIds + 6 * k + 2, "Minimum",
                                      s.rangeMinimum(sk), FormInput::Digits, maxDigits, b);
            low.enabled = rangeEnabled;
            form.fields.push_back(std::move(low));
            FormField high =
                textField(base + kRangeMaximum + 3 * k, rangeIds + 6 * k + 4, "Maximum",
                          s.rangeMaximum(sk), FormInput::Digits, maxDigits, b);
            high.enabled = rangeEnabled;
            form.fields.push_back(std::move(high));
        }
    }
}

ChangeResult MulticallModel::storeChoice(int field, int entry) {
    const SelectionFeatures s = blockOf(doc().image(), field);
    const auto v = static_cast<unsigned>(entry);
    // blockOf picks the block, and the id modulo kStatusBlock gives the field within it:
    // kStatusBlock + kGeneralLockoutDigit writes the status block's general lockout digit.
    switch (field % kStatusBlock) {
        case kGeneralLockoutDigit:
            s.setGeneralLockoutDigit(v);
            break;
        case kPositionLockoutDigit:
            s.setPositionLockoutDigit(v);
            break;
        case kPositionLockoutPosition:
            // Adds 1 back, matching fill's -1: entry 0 is stored as position 1.
            s.setPositionLockoutDigitPosition(v + 1);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return stored();
}

ChangeResult MulticallModel::storeCheck(int field, bool on) {
    const SelectionFeatures s = blockOf(doc().image(), field);
    const int f = field % kStatusBlock;
    switch (f) {
        case kKeypadSelection:
            s.setKeypadSelection(on);
            return stored();
        case kGeneralLockoutEnable:
            s.setGeneralLockoutDigitEnable(on);
            return stored();
        case kPositionLockoutEnable:
            s.setPositionLockoutDigitEnable(on);
            return stored();
        default:
            break;
    }
    // Range enable boxes are the first of each group of three ids.
    for (int k = 0; k < 3; ++k) {
        if (f == kRangeEnable + 3 * k) {
            s.setRangeEnable(static_cast<std::size_t>(k), on);
            return stored();
        }
    }
    return ChangeResult::refusedWith({});
}

ChangeResult MulticallModel::storeBits(int field, std::uint16_t bits) {
    if (field % kStatusBlock != kGroupLockoutPositions) {
        return ChangeResult::refusedWith({});
    }
    const SelectionFeatures s = blockOf(doc().image(), field);
    // Bits beyond the block's positions are kept as they are.
    const unsigned mask = (1U << s.positions()) - 1U;
    // With 5 positions (mask 0x1F), a stored 0x0124 and new bits 0x0003 give 0x0123.
    s.setGroupLockoutPositions((s.groupLockoutPositions() & ~mask) | (bits & mask));
    return stored();
}

ChangeResult MulticallModel::storeText(int field, std::string_view utf8) {
    const SelectionFeatures s = blockOf(doc().image(), field);
    const int f = field % kStatusBlock;
    for (int k = 0; k < 3; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        if (f == kRangeMinimum + 3 * k) {
            // The setter reports whether the digits were accepted; a rejected range limit keeps
            // its old value and is refused with the invalid-code message.
            return storedCode(s.setRangeMinimum(sk, utf8));
        }
        if (f == kRangeMaximum + 3 * k) {
            return storedCode(s.setRangeMaximum(sk, utf8));
        }
    }
    return ChangeResult::refusedWith({});
}

}  // namespace dmrcps

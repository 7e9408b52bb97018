/*
 * Declares the 5-tone table editors and the keypad address and status form as subclasses of
 * FormEditorModel, each overriding kind and formId. The six list models override the table hooks
 * (count, capacity, append, remove, dependants, normalise, nameKey) that the base's add,
 * removeSelected, entryNames and load call. A view edit reaches the base's choose, check, checkBit
 * or enterText, which loads the form (normalise, then fill), checks the target field and only then
 * calls the model's store override. Field enum values are the ids that fill puts into
 * FormField::id and that come back as `field`. A value kind without a store override falls to the
 * base default, which refuses it.
 */
#pragma once

#include "editors/form_model.h"

// The 5-tone table editors (encoder sequences, encoder telegrams, decode
// definitions, auto acknowledges, code systems, user systems) and the
// address and status selection form. Each describes its fields; the list,
// selection and refusals are FormEditorModel's.
namespace dmrcps {

class EncoderSequenceModel : public FormEditorModel {
public:
    // EncoderSequenceModel overrides only storeChoice and storeText, so a check or bit edit on its
    // form is refused by the base.
    enum Field : int { kSignallingType, kCodeSystem, kPreTime, kExtendedFirstTone, kSequence };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneEncoderSequences; }
    int formId() const override { return 242; }
    std::string listTitle() const override;

protected:
    // load and entryNames clamp the selection to count() - 1 after normalise, and canDelete needs
    // a count above one.
    std::size_t count() override;
    // canAdd compares count() with this, so add is refused once the table holds capacity()
    // entries.
    std::size_t capacity() const override;
    // The returned index becomes the selection in add; nullopt makes add refuse even below
    // capacity.
    std::optional<std::size_t> append() override;
    // An empty result makes removeSelected refuse; otherwise the base adds dependants() to it and
    // takes this model's own kind out.
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    // Runs at the start of every load and entryNames, so each edit sees the corrected table;
    // enterText runs it again after storing to detect an adjusted value.
    void normalise() override;
    // Entry names are this language text, a space and the 1-based number: entry index 0 is shown
    // as the text followed by " 1".
    std::string_view nameKey() const override { return "IDS_5T_ENCODER_SEQUENCES"; }
    void fill(FormState& form) override;
    // `entry` is already within the options that fill put on the enabled, visible field.
    ChangeResult storeChoice(int field, int entry) override;
    // Only FormInput::Digits text is checked beforehand; if fill shows something else afterwards,
    // enterText adds the IDS_VALUE_ADJUSTED notice.
    ChangeResult storeText(int field, std::string_view utf8) override;
};

// No storeText override: text fields on this form are refused by the base.
class EncoderTelegramModel : public FormEditorModel {
public:
    enum Field : int {
        kFirstSequence,
        kSecondSequence,
        kThirdSequence,
        kHoldTime,
        kAcknowledgeExpected,
        kTelegramRepeat,
        kCodeSystem,
    };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneEncoderTelegrams; }
    int formId() const override { return 243; }
    std::string listTitle() const override;

protected:
    std::size_t count() override;
    std::size_t capacity() const override;
    std::optional<std::size_t> append() override;
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    void normalise() override;
    std::string_view nameKey() const override { return "IDS_5T_ENCODER_TELEGRAMS"; }
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
    ChangeResult storeCheck(int field, bool on) override;
};

// Overrides all four store hooks, including storeBits for the group position rows.
class DecodeDefinitionModel : public FormEditorModel {
public:
    enum Field : int {
        kDecodeType,
        kAutoAcknowledge,
        kAutoResetTimer,
        kCallAnswerTimer,
        kCodeSystem,
        // Per sequence k (0..2): kSequenceType + 3 k, kSequence + 3 k,
        // kGroupPositions + 3 k.
        kSequenceType = 10,
        kSequence = 11,
        kGroupPositions = 12,
    };
    // Gives the id of a per-sequence field: sequenceField(kGroupPositions, 2) = 12 + 6 = 18, so k
    // = 0 .. 2 spans ids 10 to 18, clear of kCodeSystem = 4.
    static constexpr int sequenceField(int base, int k) { return base + 3 * k; }
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneDecodeDefinition; }
    int formId() const override { return 245; }
    std::string listTitle() const override;

protected:
    std::size_t count() override;
    std::size_t capacity() const override;
    std::optional<std::size_t> append() override;
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    void normalise() override;
    std::string_view nameKey() const override { return "IDS_5T_DECODE_DEFINITION"; }
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
    ChangeResult storeCheck(int field, bool on) override;
    // `bits` is the whole new mask, built by checkBit from the shown bits with one enabled bit set
    // or cleared.
    ChangeResult storeBits(int field, std::uint16_t bits) override;
    ChangeResult storeText(int field, std::string_view utf8) override;
};

// Stores choices and checks only; a text field shown here is refused.
class AutoAcknowledgeModel : public FormEditorModel {
public:
    enum Field : int { kTelegram, kDelay, kChannelFree };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneAutoAcknowledge; }
    int formId() const override { return 246; }
    std::string listTitle() const override;

protected:
    std::size_t count() override;
    std::size_t capacity() const override;
    std::optional<std::size_t> append() override;
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    void normalise() override;
    std::string_view nameKey() const override { return "IDS_5T_AUTO_ACKNOWLEDGE"; }
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
    ChangeResult storeCheck(int field, bool on) override;
};

// storeChoice is the only store override, so every editable field on this form must be a
// drop-down.
class CodeSystemModel : public FormEditorModel {
public:
    enum Field : int { kType, kRepeatTone, kGroupTone };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneCodeSystem; }
    int formId() const override { return 247; }
    std::string listTitle() const override;

protected:
    std::size_t count() override;
    std::size_t capacity() const override;
    std::optional<std::size_t> append() override;
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    void normalise() override;
    std::string_view nameKey() const override { return "IDS_5T_CODE_SYSTEM"; }
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
};

// Tone 15's frequency has id kFrequency + 15 = 25.
class UserSystemModel : public FormEditorModel {
public:
    // The frequency of tone d is field kFrequency + d (d = 0 .. 15).
    enum Field : int { kToneDuration, kReferenceSystem, kFrequency = 10 };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::FiveToneUserSystem; }
    int formId() const override { return 248; }
    std::string listTitle() const override;

protected:
    std::size_t count() override;
    std::size_t capacity() const override;
    std::optional<std::size_t> append() override;
    std::vector<ViewKind> remove(std::size_t k) override;
    std::vector<ViewKind> dependants() const override;
    void normalise() override;
    std::string_view nameKey() const override { return "IDS_5T_USER_SYSTEM"; }
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
    ChangeResult storeText(int field, std::string_view utf8) override;
};

// Address and status selection by keypad: one form, two blocks of the same
// shape. Field numbers of the status block are the address block's plus
// kStatusBlock.
class MulticallModel : public FormEditorModel {
public:
    // Status block ids add kStatusBlock: the status block's third range maximum is 100 + 12 + 6 =
    // 118, while the address block ends at 18.
    enum Field : int {
        kKeypadSelection,
        kGeneralLockoutEnable,
        kGeneralLockoutDigit,
        kPositionLockoutEnable,
        kPositionLockoutDigit,
        kPositionLockoutPosition,
        kGroupLockoutPositions,
        // Range k (0..2): kRangeEnable + 3 k, kRangeMinimum + 3 k,
        // kRangeMaximum + 3 k.
        kRangeEnable = 10,
        kRangeMinimum = 11,
        kRangeMaximum = 12,
        kStatusBlock = 100,
    };
    using FormEditorModel::FormEditorModel;
    ViewKind kind() const override { return ViewKind::Multicall; }
    int formId() const override { return 244; }
    // With no list, canAdd and canDelete are false, so add and removeSelected always refuse, and
    // load leaves the selection alone; count and capacity stay at the base's 1.
    bool hasList() const override { return false; }

protected:
    void normalise() override;
    void fill(FormState& form) override;
    ChangeResult storeChoice(int field, int entry) override;
    ChangeResult storeCheck(int field, bool on) override;
    // Like the decode definition, receives the full mask that checkBit computed.
    ChangeResult storeBits(int field, std::uint16_t bits) override;
    ChangeResult storeText(int field, std::string_view utf8) override;
};

}  // namespace dmrcps

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "editors/change_result.h"

// The personalities (what an analog channel sends and listens for with
// 5-tone signalling) and the global signalling configuration. Texts are
// UTF-8 as the screen shows them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

enum class PersonalityField : int {
    KeyUpMode,      // "PTTKeyupMode"
    EncodeType,     // "PTTKeyupEncodeType"
    KeyUpTelegram,  // telegrams 1..32
    DeKeyTelegram,  // "IDS_NONE", then telegrams 1..32
    CodeSystem,     // code systems 1..8
};
inline constexpr int kPersonalityFieldCount = 5;
inline constexpr int kPersonalityDecoders = 16;

struct PersonalityChoice {
    std::vector<std::string> entries;
    int entry = 0;
};

struct PersonalityForm {
    std::vector<std::string> names;  // "IDS_PERSONALITY %d"
    std::size_t selected = 0;
    std::string caption;
    std::array<PersonalityChoice, kPersonalityFieldCount> choices;
    // Decode definition i + 1 selected, and whether it exists.
    std::array<bool, kPersonalityDecoders> decoders{};
    std::array<bool, kPersonalityDecoders> decoderEnabled{};
    bool canAdd = false;
    bool canDelete = false;
};

class PersonalityModel {
public:
    PersonalityModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // Brings every personality in line first and stores the corrections:
    // fields within their lists, only existing decode definitions, all of
    // them sharing the code system of the first one selected.
    PersonalityForm load();

    std::size_t selected() const { return selected_; }
    void select(std::size_t index);

    ChangeResult choose(PersonalityField field, int entry);
    // Selecting decode definition i + 1: refused while it does not exist, and
    // refused with "IDS_DECODE_CODE_SYSTEM" when the selection would mix
    // code systems (the radio keeps only those of the first one's system).
    ChangeResult checkDecoder(int i, bool on);

    // Appends a personality (while fewer than 64) and selects it.
    ChangeResult add();
    // Deletes the selected one (while more than 1); the channels that name
    // personalities are renumbered.
    ChangeResult removeSelected();

private:
    std::size_t count() const;

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t selected_ = 0;
};

enum class SignallingField : int {
    SequenceTimeout,        // "%d" ms, 20..5100 in steps of 20 (entry = value - 1)
    AcknowledgeDuration,    // "1".."255" s (entry = value - 1)
    TelegramRepeat,         // "1".."255" (entry = value - 1)
    CarrierDetectWait,      // "%d" ms, 0..5100 in steps of 20 (entry = value)
    KeyboardInputDataType,  // "5TKeyboardInputDataType"
};
inline constexpr int kSignallingFieldCount = 5;

struct SignallingForm {
    std::array<PersonalityChoice, kSignallingFieldCount> choices;
};

class SignallingConfigurationModel {
public:
    SignallingConfigurationModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    SignallingForm load();
    ChangeResult choose(SignallingField field, int entry);

private:
    CDMRDoc& doc_;
    LangReader& lang_;
};

}  // namespace dmrcps

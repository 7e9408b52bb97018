#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// What the single-channel editor shows for its current channel and what each
// of its controls does. The model reads and writes the document's image; the
// view only puts the form on the screen and hands every user change here.
//
// Texts are UTF-8 as the screen shows them: language texts as the language
// file holds them, names converted from the radio's character set.
namespace dmrcps {

class CDMRDoc;
class LangReader;

// The controls of the form, in the order the form lays them out. Fields of
// the channel record that the radio's form keeps hidden (the auto-detect
// settings, access policy, personality, the emphasis and scrambler flags,
// the squelch modes, signalling, the revert channels and the automatic
// reset) have no control: they still take their defaults and the
// corrections on loading.
enum class ChannelField {
    Selector,  // "%d: %s" per channel, then VFO A and VFO B
    Name,
    RxFrequency,
    TxFrequency,
    ChannelType,
    RxOnly,
    SquelchLevel,
    LoneWorker,
    PowerLevel,
    Bandwidth,
    AutoStartScan,
    ScanList,
    DigitalTxAdmit,
    AnalogTxAdmit,
    EmergencyAlarmIndication,
    EmergencyAlarmAck,
    EmergencyCallIndication,
    EmergencySystem,
    PrivateCallConfirmed,
    ShortDataSignificanceBit,
    TalkAroundDualCapacity,
    TimeSlot,
    ColourCode,
    EncryptionOn,
    EncryptionKey,
    GpsSystem,
    RxGroupList,
    DecodeTone,
    EncodeTone,
    Vox,
    DtmfSystem,
    PttIdDisplay,
    TalkAroundStatus,
    TalkAround,
    Contact,
    FrequencyStep,
};
inline constexpr std::size_t kChannelFieldCount =
    static_cast<std::size_t>(ChannelField::FrequencyStep) + 1;

// How a control presents its value.
enum class FieldKind {
    Choice,     // a list of entries; `selected` is the entry shown
    Check,      // `selected` is 0 or 1
    Text,       // free text (the name, at most kChannelNameInput characters)
    Frequency,  // "%03d.%05d" text
    Tone,       // a tone text from the 259-entry tone list, or the none text
};
FieldKind channelFieldKind(ChannelField field);

// The name field's input limit in characters (the stored field has 11 bytes).
inline constexpr int kChannelNameInput = 10;

struct FieldState {
    bool visible = true;
    bool enabled = true;
    int selected = -1;                 // Choice: entry index or -1 for none; Check: 0 or 1
    std::string text;                  // Text, Frequency and Tone
    std::vector<std::string> options;  // Choice entries
};

struct ChannelForm {
    std::size_t index = 0;  // 0..1023, or 1024/1025 for VFO A/B
    std::array<FieldState, kChannelFieldCount> fields;

    const FieldState& operator[](ChannelField f) const {
        return fields[static_cast<std::size_t>(f)];
    }
    FieldState& operator[](ChannelField f) { return fields[static_cast<std::size_t>(f)]; }
};

class ChannelEditorModel {
public:
    ChannelEditorModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {}

    // The channel being edited: 0..count-1, 1024 (VFO A) or 1025 (VFO B).
    std::size_t index() const { return index_; }
    // Turns to another channel; an index the table does not hold is refused
    // (false) and the current channel stays.
    bool setIndex(std::size_t index);

    // Fills the form for the current channel: the channel rules over all
    // channels, then the lists, the values and the enabling rules. On the way
    // it writes its corrections back into the image (bandwidth of a channel
    // that is not analog, a VFO's scan list and transmit frequency, unknown
    // keys and revert channels, talk-around dual capacity, signalling systems
    // and squelch modes the lists do not offer). A current channel that a
    // deletion has removed turns into the last channel.
    ChannelForm load();

    // One user change each, on the current channel. Every change is stored
    // at once; the result lists the other windows that must reload, or the
    // refusal. A change to a control that is hidden or disabled, or to an
    // entry the list does not offer, is refused without a message.
    //
    // Choice controls, by entry index (the Selector turns the editor to the
    // chosen channel and changes nothing in the image).
    ChangeResult choose(ChannelField field, int entry);
    // Check boxes.
    ChangeResult check(ChannelField field, bool on);
    // Name, frequencies and tones, as typed.
    ChangeResult enterText(ChannelField field, std::string_view text);

private:
    ChangeResult rename(std::string_view utf8);
    ChangeResult enterFrequency(bool receive, std::string_view text);
    ChangeResult enterTone(bool decode, std::string_view text);
    bool writable(ChannelField field);

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t index_ = 0;
    // The stored values behind the entries of the transmit contact list
    // (slot numbers), as the last load offered them.
    std::vector<unsigned> contactValues_;
    ChannelForm last_;
};

// "%d: %s" entries of every channel below the count (names shown as UTF-8)
// followed by "VFO A" and "VFO B", as the channel selector offers them.
std::vector<std::string> channelSelectorEntries(CDMRDoc& doc);

// Renaming channel `index` from the editor or the list: a name another
// channel below the count already bears is refused with "IDS_NAME_EXIST";
// an empty one becomes a default name. The name is compared as the 11-byte
// field would hold it.
ChangeResult renameChannel(CDMRDoc& doc, std::size_t index, std::string_view utf8,
                           LangReader& lang);

// A name from the image as the screen shows it (ASCII is taken as it is,
// other bytes are converted from the radio's character set); control bytes
// show as their Unicode pictures.
std::string displayName(std::string_view radioText);

}  // namespace dmrcps

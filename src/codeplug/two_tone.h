#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/analog_table.h"
#include "image/codecs.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"

// 2-tone systems (tone timing, four tone frequencies and four decode
// definitions) and the 2-tone list (named tone pairs sent under a system).
namespace dmrcps {

class LangReader;

// Tone frequencies are stored in tenths of a hertz, 288.5 to 3106.8 Hz.
inline constexpr unsigned kTwoToneMinFrequency = 2885;
inline constexpr unsigned kTwoToneMaxFrequency = 31068;

// The 2-tone system record's fields (65 bytes). Times are in 20 ms units
// (the long tone counts from 5 s), tones in tenths of a hertz. The polite
// wait time shares the interval's byte.
namespace two_tone_system_fields {
inline constexpr std::size_t kTones = 4;    // A to D
inline constexpr std::size_t kDecodes = 4;  // decode definitions

inline constexpr std::string_view kDecodeFormatWords[] = {
    "none", "a_b", "a_c", "a_d", "b_a",    "b_c",    "b_d",    "c_a",   "c_b",
    "c_d",  "d_a", "d_b", "d_c", "a_long", "b_long", "c_long", "d_long"};
inline constexpr std::string_view kCallTypeWords[] = {"none", "individual_call", "group_call",
                                                      "alert"};

inline constexpr Field kName = text("name", 0, 32);
inline constexpr Field kPreCarrier = byteField("pre_carrier_time", 0x21);
inline constexpr Field kFirstTone = byteField("first_tone_duration", 0x22);
inline constexpr Field kSecondTone = byteField("second_tone_duration", 0x23);
inline constexpr Field kLongTone = byteField("long_tone_duration", 0x24);
inline constexpr Field kInterval = byteField("interval_time", 0x25);
inline constexpr Field kTonesField = repeated(wordField("tones", 0x27), kTones, 2);
inline constexpr Field kIdleReply = flag("idle_reply", 0x2f, 0);
inline constexpr Field kDecodeFormat =
    repeated(choice("decode_formats", 0x31, 0, 8, kDecodeFormatWords), kDecodes, 3);
inline constexpr Field kDecodeCallType =
    repeated(choice("decode_call_types", 0x32, 0, 8, kCallTypeWords), kDecodes, 3);
inline constexpr Field kDecodeReply = repeated(flag("decode_replies", 0x33, 0), kDecodes, 3);
}  // namespace two_tone_system_fields

// The 2-tone list record's fields (40 bytes); frequencies in tenths of a
// hertz.
namespace two_tone_list_fields {
inline constexpr std::string_view kEncodeFormatWords[] = {"two_tones", "long_tone"};

inline constexpr Field kName = text("name", 0, 32);
inline constexpr Field kEncodeFormat = choice("encode_format", 0x20, 0, 8, kEncodeFormatWords);
inline constexpr Field kSystem = reference("system", 0x21, 0, 8, List::TwoToneSystems, 0);
inline constexpr Field kFirstFrequency = wordField("first_tone", 0x22);
inline constexpr Field kSecondFrequency = wordField("second_tone", 0x24);
}  // namespace two_tone_list_fields

const TableFields& twoToneSystemTableFields();
const TableFields& twoToneListTableFields();

class TwoToneSystemRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = two_tone_system_fields::kName.size;
    static constexpr std::size_t kTones = two_tone_system_fields::kTones;
    static constexpr std::size_t kDecodes = two_tone_system_fields::kDecodes;

    TwoToneSystemRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_2TSYSTEM %d" no other system in use
    // bears.
    void setName(std::string_view value, LangReader& lang) const;

    // Times in tenths of a second (the radio counts 20 ms units); the setters
    // limit them to their ranges: pre-carrier 0..50, first and second tone
    // 5..40, long tone 50..100, interval 0..20.
    unsigned preCarrierTime() const;
    void setPreCarrierTime(unsigned tenths) const;
    unsigned firstToneDuration() const;
    void setFirstToneDuration(unsigned tenths) const;
    unsigned secondToneDuration() const;
    void setSecondToneDuration(unsigned tenths) const;
    unsigned longToneDuration() const;
    void setLongToneDuration(unsigned tenths) const;
    unsigned intervalTime() const;
    void setIntervalTime(unsigned tenths) const;
    // The radio has no byte of its own for the polite-wait time: it shares
    // the interval time's byte, with its own range 0..50.
    unsigned politeWaitTime() const;
    void setPoliteWaitTime(unsigned tenths) const;

    // Tone k (0 = A .. 3 = D) in tenths of a hertz, limited to the tone range.
    unsigned toneFrequency(std::size_t k) const;
    void setToneFrequency(std::size_t k, unsigned tenthsHz) const;

    bool idleReply() const;
    void setIdleReply(bool on) const;

    // Decode definition k (0..3): format (0 = none), call type, reply.
    unsigned decodeFormat(std::size_t k) const;
    // A format that another decode of this system already uses is refused:
    // format 0 is stored instead and the result is false. A decode left
    // without format loses its call type and reply.
    bool setDecodeFormat(std::size_t k, unsigned format) const;
    unsigned decodeCallType(std::size_t k) const;
    // A decode without call type loses its reply.
    void setDecodeCallType(std::size_t k, unsigned callType) const;
    bool decodeReply(std::size_t k) const;
    void setDecodeReply(std::size_t k, bool on) const;

    // The decode chain the radio relies on: a decode without format has no
    // call type, one without call type no reply.
    void normaliseDecodes() const;

private:
    std::size_t index_;
};

class TwoToneSystemTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kTwoToneSystemCapacity;

    explicit TwoToneSystemTable(CodeplugImage& image);
    TwoToneSystemRecord at(std::size_t i) const;
};

class TwoToneListRecord : public RecordView {
public:
    static constexpr std::size_t kNameSize = two_tone_list_fields::kName.size;

    TwoToneListRecord(CodeplugImage& image, std::size_t index);
    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text stores the first "IDS_2TLIST %d" no other entry in use
    // bears.
    void setName(std::string_view value, LangReader& lang) const;

    // Position in the language's option list "2TListEncodeFormat".
    unsigned encodeFormat() const;
    void setEncodeFormat(unsigned format) const;
    // 0-based index of a 2-tone system; one beyond the table stores 0.
    unsigned twoToneSystem() const;
    void setTwoToneSystem(unsigned system) const;
    // Tenths of a hertz, limited to the tone range.
    unsigned firstToneFrequency() const;
    void setFirstToneFrequency(unsigned tenthsHz) const;
    unsigned secondToneFrequency() const;
    void setSecondToneFrequency(unsigned tenthsHz) const;

private:
    std::size_t index_;
};

class TwoToneListTable : public CountedTable {
public:
    static constexpr std::size_t kCapacity = regions::kTwoToneListCapacity;

    explicit TwoToneListTable(CodeplugImage& image);
    TwoToneListRecord at(std::size_t i) const;
};

// Resets system i as a new one: default name, pre-carrier 0.5 s, tones of
// 1.0 and 3.0 s, long tone 5.0 s, no interval, tones 321.7, 928.1, 609.0 and
// 2043.8 Hz, decode formats 1, 13, 14 and 9 with call type 3 and no reply,
// no idle reply.
void resetTwoToneSystem(CodeplugImage& image, std::size_t i, LangReader& lang);
// Resets list entry i as a new one: default name, format 0, system 0, tones
// 500.0 and 1000.0 Hz.
void resetTwoToneListEntry(CodeplugImage& image, std::size_t i, LangReader& lang);

// Append a new entry and return its index; nothing when the table is full.
std::optional<std::size_t> addTwoToneSystem(CodeplugImage& image, LangReader& lang);
std::optional<std::size_t> addTwoToneListEntry(CodeplugImage& image, LangReader& lang);
// Remove entry k (see removeRecord). The dependants are the caller's
// to normalise: normaliseTwoTone with Deletion{List::TwoToneSystems, k} and
// the channels for a system; the one-touch calls for a list entry.
bool removeTwoToneSystemRecord(CodeplugImage& image, std::size_t k);
bool removeTwoToneListRecord(CodeplugImage& image, std::size_t k);

// Upkeep of the systems in use: the decode chain, and a system without any
// replying decode loses its idle reply.
void normaliseTwoToneSystems(CodeplugImage& image, const OptionalDeletion& deletion);
// Upkeep of the list entries in use: under a 2-tone system deletion the
// entries of the deleted system fall back to system 0 and later systems move
// down by one.
void normaliseTwoToneList(CodeplugImage& image, const OptionalDeletion& deletion);
// The systems, then the list.
void normaliseTwoTone(CodeplugImage& image, const OptionalDeletion& deletion);

// New image: one system and one list entry in use, every record reset as a
// new one.
void buildTwoToneDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

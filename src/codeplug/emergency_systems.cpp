/*
 * Reads and edits the DMR and analog emergency system records of a codeplug image through record
 * views at fixed offsets, so every setter writes straight into the image. The DMR table has up to
 * 8 records and a count byte; the analog table always holds 4. Revert channels are checked against
 * channel lists built from the channel table, and the normalise functions re-point or clear them
 * after a channel deletion.
 */
#include "codeplug/emergency_systems.h"

#include <algorithm>
#include <array>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "image/naming.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace df = dmr_emergency_fields;
namespace af = analog_emergency_fields;

constexpr std::size_t kDmrNameSize = df::kName.size;
constexpr std::size_t kAnalogNameSize = af::kName.size;

constexpr unsigned kGroupCall = 4;

// A contact in use whose call type is group call; a freed slot keeps its
// old bytes but names no contact.
bool isGroupContact(const CodeplugImage& image, unsigned slotNumber) {
    // Slot numbers are 1-based with 0 meaning no contact; the zero test comes first so slotNumber
    // - 1 never wraps, and slot 3 is checked as contact index 2.
    return slotNumber != 0 && isContactInUse(image, slotNumber - 1) &&
           contactCallType(image, slotNumber - 1) == kGroupCall;
}

}  // namespace

DmrEmergencyRecord::DmrEmergencyRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::dmrEmergencyOffset(index)), index_(index) {}

void DmrEmergencyRecord::setName(std::string_view name, LangReader& lang) const {
    if (!name.empty()) {
        setText(df::kName.at, kDmrNameSize, name);
        return;
    }
    // The names of the other systems, not this one's own, are what the default must avoid.
    const DmrEmergencyTable table(image());
    const std::vector<std::string> taken = otherNamesInUse(table, index_);
    // defaultName gets the localised base text, the capacity of 8 and the taken names; the result
    // goes into the 10-byte name field.
    setText(df::kName.at, kDmrNameSize,
            defaultName(langText(lang, "IDS_DMREMERGENCY"), NameForm::Spaced,
                        DmrEmergencyTable::capacity(), taken, kDmrNameSize));
}

std::size_t DmrEmergencyTable::count() const {
    return repairCountU8(*image_, regions::kDmrEmergencyCount, capacity());
}

void DmrEmergencyTable::setCount(std::size_t n) const {
    // Both 0 and anything over 8 store 1: n = 5 stores 5, n = 9 stores 1, and the cast cannot
    // truncate because n is at most 8 there.
    image_->setU8(regions::kDmrEmergencyCount,
                  n == 0 || n > capacity() ? 1 : static_cast<std::uint8_t>(n));
}

// Only systems below the count are compared, and except skips the record being renamed.
bool DmrEmergencyTable::nameTaken(std::string_view name, std::size_t except) const {
    const std::size_t n = count();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != except && at(i).name() == name) {
            return true;
        }
    }
    return false;
}

AnalogEmergencyRecord::AnalogEmergencyRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::analogEmergencyOffset(index)), index_(index) {}

std::string AnalogEmergencyRecord::name(LangReader& lang) const {
    // The radio reads the name as a terminated string.
    setU8(af::kName.at + kAnalogNameSize, 0);
    if (text(af::kName.at, kAnalogNameSize).empty()) {
        setName("", lang);
    }
    return text(af::kName.at, kAnalogNameSize);
}

void AnalogEmergencyRecord::setName(std::string_view name, LangReader& lang) const {
    if (!name.empty()) {
        setText(af::kName.at, kAnalogNameSize, name);
        return;
    }
    // Unlike the DMR systems, the default uses the record's own number (index 2 gives 3) and is
    // not checked against the other analog names.
    setText(af::kName.at, kAnalogNameSize,
            nameCandidate(langText(lang, "IDS_EMERGENCY"), NameForm::Spaced, index_ + 1));
}

std::string AnalogEmergencyRecord::emergencyAlarmId() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Two digits per byte: for id 0x1A2B, hi is 0x1A and lo 0x2B, giving "1A2B"; each nibble
    // indexes kDigits, so the result is four uppercase characters.
    const unsigned id = get(af::kEmergencyAlarmId);
    const unsigned hi = id >> 8;
    const unsigned lo = id & 0xFF;
    return {kDigits[hi >> 4], kDigits[hi & 0x0F], kDigits[lo >> 4], kDigits[lo & 0x0F]};
}

bool AnalogEmergencyRecord::setEmergencyAlarmId(std::string_view text) const {
    // Validation finishes before any write, so a refused text leaves the stored id untouched.
    if (text.size() > 4) {
        return false;
    }
    std::string digits(4 - text.size(), '0');
    for (const char c : text) {
        if (codec::hexDigitValue(c) < 0) {
            return false;
        }
        // An accepted character at or above 'a' is a lowercase hex letter and is uppercased, so
        // "1a" becomes "001A" and the string bounds below compare like with like.
        digits += c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // String order on four uppercase digits: an empty text becomes "0000" and then "0001", while
    // "E123" or "FFFF" become "DEEE".
    digits = std::clamp<std::string>(digits, "0001", "DEEE");
    const auto nibble = [&](std::size_t i) {
        return static_cast<unsigned>(codec::hexDigitValue(digits[i]));
    };
    set(af::kEmergencyAlarmId, nibble(0) << 12 | nibble(1) << 8 | nibble(2) << 4 | nibble(3));
    return true;
}

std::vector<unsigned> eligibleDmrRevertChannels(CodeplugImage& image, bool digitalOnly) {
    const ChannelTable channels(image);
    const std::size_t count = channels.count();
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < count; ++i) {
        const ChannelRecord ch = channels.at(i);
        if (ch.rxOnly() || (digitalOnly && ch.channelType() != kChannelDigital)) {
            continue;
        }
        // Channel numbers are 1-based here, so channel index 0 is reported as 1; a channel with
        // contact slot 0 is never offered.
        if (isGroupContact(image, ch.contact())) {
            out.push_back(static_cast<unsigned>(i + 1));
        }
    }
    return out;
}

std::vector<unsigned> analogRevertChannels(CodeplugImage& image) {
    const ChannelTable channels(image);
    const std::size_t count = channels.count();
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < count; ++i) {
        if (!channels.at(i).rxOnly()) {
            out.push_back(static_cast<unsigned>(i + 1));
        }
    }
    return out;
}

void normaliseAnalogEmergency(CodeplugImage& image, const OptionalDeletion& deletion) {
    // Only a channel deletion can invalidate an analog revert channel, so any other deletion, or
    // none, leaves the records alone.
    if (!deletedIndex(deletion, List::Channels)) {
        return;
    }
    const std::vector<unsigned> offered = analogRevertChannels(image);
    // References to the deleted channel fall back to the first offered channel, or 0 when no
    // channel that can transmit is left.
    const unsigned fallback = offered.empty() ? 0 : offered.front();
    const AnalogEmergencyTable table(image);
    for (std::size_t i = 0; i < AnalogEmergencyTable::capacity(); ++i) {
        const AnalogEmergencyRecord sys = table.at(i);
        sys.setRevertChannel(
            adjustReference(sys.revertChannel(), List::Channels, deletion, fallback));
    }
}

void resetDmrEmergency(CodeplugImage& image, std::size_t index, LangReader& lang) {
    const DmrEmergencyRecord sys(image, index);
    sys.setName("", lang);
    sys.setAlarmType(0);
    sys.setAlarmMode(1);
    sys.setRevertChannel(0);
    sys.setImpoliteTransmissions(15);
    sys.setPoliteTransmissions(5);
    sys.setHotMicDuration(1);
    sys.setAutoEmergencyCall(false);
    sys.setEmergencyCallCount(1);
    sys.setReceiveDuration(1);
}

std::optional<std::size_t> appendDmrEmergency(CodeplugImage& image, LangReader& lang) {
    return appendRecord(DmrEmergencyTable(image),
                        [&](std::size_t i) { resetDmrEmergency(image, i, lang); });
}

bool removeDmrEmergencyRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, DmrEmergencyTable(image), k, regions::dmrEmergencyOffset,
                        regions::kDmrEmergencySize);
}

void buildDmrEmergencyDefaults(CodeplugImage& image, const codec::BandLimits&, LangReader& lang) {
    // The count is set before the resets because each reset picks its default name by looking at
    // the other systems in the table.
    DmrEmergencyTable(image).setCount(1);
    for (std::size_t i = 0; i < DmrEmergencyTable::capacity(); ++i) {
        resetDmrEmergency(image, i, lang);
    }
}

void buildAnalogEmergencyDefaults(CodeplugImage& image, const codec::BandLimits&,
                                  LangReader& lang) {
    for (std::size_t i = 0; i < AnalogEmergencyTable::capacity(); ++i) {
        const AnalogEmergencyRecord sys(image, i);
        sys.setName("", lang);
        sys.setAlarmType(0);
        sys.setAlarmIdType(0);
        sys.setSignallingSystem(0);
        sys.setEmergencyAlarmId("0001");
        sys.setImpoliteTransmissions(15);
        sys.setPoliteTransmissions(5);
        sys.setAlarmMode(0);
        sys.setRevertChannel(0);
        sys.setLocalAlarm(false);
        sys.setAlarmDuration(10);
        sys.setAlarmCount(1);
        sys.setAutoEmergencyCall(true);
        sys.setAlarmSquelchMode(0);
        sys.setEmergencyCallCount(1);
        sys.setHotMicDuration(1);
        sys.setReceiveDuration(1);
        sys.setBackgroundTone(false);
    }
}

void normaliseDmrEmergency(CodeplugImage& image, const OptionalDeletion& deletion) {
    const DmrEmergencyTable table(image);
    table.count();  // repaired in passing
    // Any channel type qualifies here, provided it is not receive-only and carries a group-call
    // contact.
    const std::vector<unsigned> eligible = eligibleDmrRevertChannels(image);
    for (std::size_t i = 0; i < DmrEmergencyTable::capacity(); ++i) {
        const DmrEmergencyRecord sys = table.at(i);
        unsigned revert = 0;
        if (!eligible.empty()) {
            // With no eligible channel every revert channel becomes 0; otherwise the adjusted
            // reference is kept only if it is in the eligible list.
            revert = adjustReference(sys.revertChannel(), List::Channels, deletion);
            if (revert != 0 &&
                std::find(eligible.begin(), eligible.end(), revert) == eligible.end()) {
                revert = 0;
            }
        }
        sys.setRevertChannel(revert);
        // Alarm type 3 is "silent" in kAlarmTypeWords; with alarm mode 3 the automatic call is
        // forced on, and other combinations keep their stored setting.
        if (sys.alarmType() == 3 && sys.alarmMode() == 3) {
            sys.setAutoEmergencyCall(true);
        }
    }
}

namespace {

// The name must stay first here because the table description below sets nameField to 0.
constexpr Field kDmrEmergencyFields[] = {
    df::kName,
    df::kAlarmType,
    df::kAlarmMode,
    df::kRevertChannel,
    df::kImpoliteTransmissions,
    df::kPoliteTransmissions,
    df::kHotMicDuration,
    df::kAutoEmergencyCall,
    df::kEmergencyCallCount,
    df::kReceiveDuration,
};

constexpr Field kAnalogEmergencyFields[] = {
    af::kName,
    af::kAlarmType,
    af::kAlarmIdType,
    af::kSignallingSystem,
    af::kEmergencyAlarmId,
    af::kImpoliteTransmissions,
    af::kPoliteTransmissions,
    af::kAlarmMode,
    af::kRevertChannel,
    af::kLocalAlarm,
    af::kAlarmDuration,
    af::kAlarmCount,
    af::kAutoEmergencyCall,
    af::kAlarmSquelchMode,
    af::kEmergencyCallCount,
    af::kHotMicDuration,
    af::kReceiveDuration,
    af::kBackgroundTone,
};

}  // namespace

const TableFields& dmrEmergencyTableFields() {
    // Built once and returned by reference; generic code reads the record count from the byte at
    // kDmrEmergencyCount.
    static const TableFields table{
        .name = "dmr_emergency_systems",
        .recordWord = "DMR emergency system",
        .list = List::DmrEmergency,
        .capacity = regions::kDmrEmergencyCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::dmrEmergencyOffset(i); },
        .fields = kDmrEmergencyFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kDmrEmergencyCount,
        .partSizes = {regions::kDmrEmergencySize},
    };
    return table;
}

const TableFields& analogEmergencyTableFields() {
    // Fixed presence with no count location matches the analog table's constant count of 4.
    static const TableFields table{
        .name = "analog_emergency_systems",
        .recordWord = "analog emergency system",
        .capacity = regions::kAnalogEmergencyCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::analogEmergencyOffset(i); },
        .fields = kAnalogEmergencyFields,
        .nameField = 0,
        .presence = Presence::Fixed,
        .partSizes = {regions::kAnalogEmergencySize},
    };
    return table;
}

}  // namespace dmrcps

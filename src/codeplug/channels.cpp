/*
 * Implements channel access over the image and the operations on the whole channel table:
 * resetting a channel to its defaults, appending, removing, building the channels of a new image,
 * and normalising references and dependent settings. A channel lives in three places: its record,
 * its name table entry and its channel contact table entry. Removal moves all three down together
 * and then resets the freed slot. The caller then passes the deletion to normaliseChannels and to
 * the other tables' upkeep so that references follow. The field list and the two TableFields
 * descriptors give the text form the same layout.
 */
#include "codeplug/channels.h"

#include <algorithm>
#include <array>

#include "image/naming.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace cf = channel_fields;

// Scan list references above this count as out of range and are cleared to 0 in normaliseChannels.
constexpr unsigned kMaxScanList = 32;
// Highest revert channel number the setters keep, one per numbered channel (1-based, with 0 =
// none).
constexpr unsigned kMaxRevertChannel = 1024;
// Seconds stored when a time byte reads 0 or a setter gets a value outside 1..255. resetChannel
// also uses it as the default.
constexpr unsigned kDefaultTime = 10;

// A stored 0 is repaired to 10 in the image, so this reader writes even though the record view is
// const.
unsigned readTime(const ChannelRecord& ch, const Field& f) {
    const unsigned v = fieldValue(ch.image(), ch.offset(), f);
    if (v == 0) {
        setFieldValue(ch.image(), ch.offset(), f, kDefaultTime);
        return kDefaultTime;
    }
    return v;
}

// Examples: 0, -3 and 300 all become 10, and 45 stays 45.
std::uint8_t timeValue(long v) {
    return v <= 0 || v >= 256 ? kDefaultTime : static_cast<std::uint8_t>(v);
}

// Examples: -1 and 1025 become 0 (none), and 7 stays 7.
std::uint16_t revertValue(long v) {
    return v < 0 || v > static_cast<long>(kMaxRevertChannel) ? 0 : static_cast<std::uint16_t>(v);
}

}  // namespace

ChannelRecord::ChannelRecord(CodeplugImage& image, std::size_t index)
    : RecordView(image, regions::channelOffset(index)), index_(index) {}

void ChannelRecord::setChannelType(unsigned v) const {
    set(cf::kType, v);
    // The contact table entry carries a copy of the type, so both are written here to keep them
    // equal.
    image().setBits(regions::channelContactOffset(index_), 0, 2, v);
}

std::string ChannelRecord::rxTone(std::string_view noneText) const {
    // Decodes the two tone bytes at the decode tone position. noneText is handed to the codec for
    // the no-tone case.
    return codec::toneLoadText(image().bytes(offset() + cf::kRxTone.at, codec::kToneWidth),
                               noneText);
}

void ChannelRecord::setRxTone(std::string_view text) const {
    codec::toneStoreText(text, image().bytes(offset() + cf::kRxTone.at, codec::kToneWidth));
}

std::string ChannelRecord::txTone(std::string_view noneText) const {
    return codec::toneLoadText(image().bytes(offset() + cf::kTxTone.at, codec::kToneWidth),
                               noneText);
}

void ChannelRecord::setTxTone(std::string_view text) const {
    codec::toneStoreText(text, image().bytes(offset() + cf::kTxTone.at, codec::kToneWidth));
}

void ChannelRecord::setRrsRevertChannel(long v) const {
    set(cf::kRrsRevertChannel, revertValue(v));
}

void ChannelRecord::setGpsRevertChannel(long v) const {
    set(cf::kGpsRevertChannel, revertValue(v));
}

unsigned ChannelRecord::autoResetTime() const {
    return readTime(*this, cf::kAutoResetTime);
}

void ChannelRecord::setAutoResetTime(long v) const {
    set(cf::kAutoResetTime, timeValue(v));
}

unsigned ChannelRecord::callAnswerTime() const {
    return readTime(*this, cf::kCallAnswerTime);
}

void ChannelRecord::setCallAnswerTime(long v) const {
    set(cf::kCallAnswerTime, timeValue(v));
}

std::string ChannelRecord::name() const {
    // VFOs have no name entry, so no name bytes are read for them.
    if (isVfo()) {
        return {};
    }
    return codec::textLoad(
        image().bytes(regions::channelNameOffset(index_), regions::kChannelNameSize));
}

void ChannelRecord::setName(std::string_view text, LangReader& lang) const {
    if (isVfo()) {
        return;
    }
    const auto field = image().bytes(regions::channelNameOffset(index_), regions::kChannelNameSize);
    // Non-empty text goes straight into the 11-byte name field. Only empty text takes the
    // default-name path below.
    if (!text.empty()) {
        codec::textStore(text, field);
        return;
    }
    // The default name is built from the IDS_DCH_ALIAS base text plus a number. Names borne by
    // other channels below the count are skipped, and the field size bounds the result.
    const ChannelTable table(image());
    const std::vector<std::string> taken = otherNamesInUse(table, index_);
    const std::string base = langText(lang, "IDS_DCH_ALIAS");
    codec::textStore(
        defaultName(base, NameForm::SpacedBelow1000, ChannelTable::capacity(), taken, field.size()),
        field);
}

unsigned ChannelRecord::contact() const {
    // Reads the 12-bit contact reference from the contact table entry, not from the 48-byte
    // record.
    return fieldValue(image(), regions::channelContactOffset(index_), cf::kContact);
}

void ChannelRecord::setContact(unsigned slotNumber) const {
    const std::size_t at = regions::channelContactOffset(index_);
    // Example: slot number 0x2A5 stores 0x20 and then 0xA5. Bits above 11 are dropped, and the low
    // nibble of byte 0 is zeroed along with whatever was kept there.
    image().setU8(at, static_cast<std::uint8_t>(((slotNumber >> 8) & 0x0F) << 4));
    image().setU8(at + 1, static_cast<std::uint8_t>(slotNumber & 0xFF));
}

namespace {

// Field order for the text form: the name first (nameField = 0 and the VFO subspan(1) rely on
// that), then the record fields, with the contact last.
constexpr Field kChannelFields[] = {
    cf::kName,
    cf::kRxFrequency,
    cf::kTxFrequency,
    cf::kType,
    cf::kRxOnly,
    cf::kSquelch,
    cf::kLoneWorker,
    cf::kPower,
    cf::kBandwidth,
    cf::kAutoStartScan,
    cf::kScanList,
    cf::kAutoDetectTxMode,
    cf::kDigitalTxAdmit,
    cf::kAnalogTxAdmit,
    cf::kEmergencyAlarmIndication,
    cf::kEmergencyAlarmAck,
    cf::kEmergencyCallIndication,
    cf::kEmergencySystem,
    cf::kAutoDetectResetTime,
    cf::kPrivateCallConfirmed,
    cf::kShortDataSignificanceBit,
    cf::kAccessPolicy,
    cf::kTalkAroundDualCapacity,
    cf::kTimeSlot,
    cf::kColourCode,
    cf::kEncryption,
    cf::kEncryptionKey,
    cf::kGpsSystem,
    cf::kRxGroupList,
    cf::kPersonality,
    cf::kRxTone,
    cf::kTxTone,
    cf::kPreEmphasis,
    cf::kDeEmphasis,
    cf::kScrambler,
    cf::kVox,
    cf::kDtmfSystem,
    cf::kPttIdDisplay,
    cf::kRxSquelchMode,
    cf::kMonitorSquelchMode,
    cf::kChannelChangeSquelchMode,
    cf::kRxSignallingSystem,
    cf::kTxSignallingSystem,
    cf::kTalkAroundStatus,
    cf::kTalkAround,
    cf::kSignallingType,
    cf::kRrsRevertChannel,
    cf::kGpsRevertChannel,
    cf::kAutoResetTime,
    cf::kCallAnswerTime,
    cf::kFrequencyStep,
    cf::kAutoResetMode,
    cf::kContact,
};

// Maps a field's part number to that part's image offset for the channel. Any part number other
// than name or contact means the 48-byte record.
std::size_t channelPart(std::size_t index, std::uint8_t part) {
    switch (part) {
        case cf::kNamePart:
            return regions::channelNameOffset(index);
        case cf::kContactPart:
            return regions::channelContactOffset(index);
        default:
            return regions::channelOffset(index);
    }
}

}  // namespace

const TableFields& channelTableFields() {
    // The numbered channels: presence is given by the 16-bit count, and the three part sizes are
    // the record, the name and the 2-byte contact entry.
    static const TableFields table{
        .name = "channels",
        .recordWord = "channel",
        .list = List::Channels,
        .capacity = regions::kChannelCapacity,
        .offset = channelPart,
        .fields = kChannelFields,
        .nameField = 0,
        .presence = Presence::Counted16,
        .presenceAt = regions::kChannelCount,
        .partSizes = {regions::kChannelSize, regions::kChannelNameSize, 2},
    };
    return table;
}

const TableFields& vfoTableFields() {
    static const TableFields table{
        .name = "vfo",
        .recordWord = "VFO",
        .capacity = 2,
        .offset = [](std::size_t index,
                     std::uint8_t part) { return channelPart(kVfoA + index, part); },
        .fields = std::span(kChannelFields).subspan(1),
        .presence = Presence::Fixed,
        .partSizes = {regions::kChannelSize, regions::kChannelNameSize, 2},
    };
    return table;
}

std::size_t ChannelTable::count() const {
    return repairCountU16(*image_, regions::kChannelCount, capacity());
}

void ChannelTable::setCount(std::size_t n) const {
    // Unlike CountedTable::setCount this never throws: setCount(0) and setCount(2000) both store
    // 1.
    image_->setU16le(regions::kChannelCount,
                     n == 0 || n > capacity() ? 1 : static_cast<std::uint16_t>(n));
}

bool ChannelTable::nameTaken(std::string_view name, std::size_t except) const {
    // Only channels below the count are compared, so names left in unused slots never clash.
    // Passing an except at or above the count checks every channel.
    const std::size_t n = count();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != except && at(i).name() == name) {
            return true;
        }
    }
    return false;
}

void resetChannel(CodeplugImage& image, std::size_t index, const codec::BandLimits& bands,
                  LangReader& lang) {
    const ChannelRecord ch(image, index);
    const auto rx = image.bytes(ch.offset() + cf::kRxFrequency.at, codec::kFreqWidth);
    const auto tx = image.bytes(ch.offset() + cf::kTxFrequency.at, codec::kFreqWidth);
    // Channel 0 and VFO A start at U low and VFO B at V low. Every other channel gets erased
    // frequencies from empty text.
    if (index == 0 || index == kVfoA) {
        codec::freqStore(bands.uLow, rx);
        codec::freqStore(bands.uLow, tx);
    } else if (index == kVfoB) {
        codec::freqStore(bands.vLow, rx);
        codec::freqStore(bands.vLow, tx);
    } else {
        codec::freqStoreText("", rx);
        codec::freqStoreText("", tx);
    }
    // Setting the type to analog also updates the type copy in the contact entry.
    ch.setChannelType(kChannelAnalog);

    ch.setRxOnly(false);
    ch.setSquelchLevel(0);
    ch.setLoneWorker(false);
    ch.setPowerLevel(0);
    ch.setBandwidth(1);
    ch.setAutoStartScan(false);
    ch.setScanList(0);
    ch.setAutoDetectTxMode(0);
    ch.setDigitalTxAdmit(0);
    ch.setAnalogTxAdmit(0);
    ch.setEmergencyAlarmIndication(false);
    ch.setEmergencyAlarmAck(false);
    ch.setEmergencyCallIndication(false);
    ch.setEmergencySystem(0);
    ch.setAutoDetectResetTime(0);
    ch.setPrivateCallConfirmed(0);
    ch.setShortDataSignificanceBit(0);
    ch.setAccessPolicy(0);
    ch.setTalkAroundDualCapacity(false);
    ch.setTimeSlot(0);
    ch.setColourCode(0);
    ch.setEncryptionOn(false);
    ch.setEncryptionKey(0);
    ch.setGpsSystem(0);
    ch.setRxGroupList(0);
    ch.setPersonality(1);
    // 0xFFFF is the no-tone code; hasRxTone tests the high byte against 0xFF.
    ch.setRxToneCode(0xFFFF);
    ch.setTxToneCode(0xFFFF);
    ch.setPreEmphasis(false);
    ch.setDeEmphasis(false);
    ch.setScrambler(false);
    ch.setVox(false);
    ch.setDtmfSystem(0);
    ch.setPttIdDisplay(false);
    ch.setRxSquelchMode(0);
    ch.setMonitorSquelchMode(0);
    ch.setChannelChangeSquelchMode(0);
    ch.setRxSignallingSystem(0);
    ch.setTxSignallingSystem(0);
    // Stores 2, one of the two values the status takes (0 or 2).
    ch.setTalkAroundStatus(2);
    ch.setTalkAround(false);
    ch.setSignallingType(kSignallingNone);
    ch.setRrsRevertChannel(0);
    ch.setGpsRevertChannel(0);
    ch.setAutoResetTime(kDefaultTime);
    ch.setCallAnswerTime(kDefaultTime);
    ch.setFrequencyStep(5);
    ch.setAutoResetMode(1);

    // This covers the numbered channels and VFO A, while VFO B keeps its contact entry. For VFO A,
    // setName returns at once because isVfo is true.
    if (index <= kVfoA) {
        ch.setContact(0);
        ch.setName("", lang);
    }
}

void resetChannelAtULow(CodeplugImage& image, std::size_t index, const codec::BandLimits& bands,
                        LangReader& lang) {
    resetChannel(image, index, bands, lang);
    // resetChannel erased the frequencies of channels other than 0 and the VFOs. Storing U low
    // here leaves every index at U low, and for VFO B this overrides V low.
    const ChannelRecord ch(image, index);
    codec::freqStore(bands.uLow, image.bytes(ch.offset() + cf::kRxFrequency.at, codec::kFreqWidth));
    codec::freqStore(bands.uLow, image.bytes(ch.offset() + cf::kTxFrequency.at, codec::kFreqWidth));
}

std::optional<std::size_t> appendChannel(CodeplugImage& image, const codec::BandLimits& bands,
                                         LangReader& lang) {
    // appendRecord chooses the slot and updates the count. The callback resets that slot at U low,
    // so no earlier settings remain in it.
    return appendRecord(ChannelTable(image),
                        [&](std::size_t i) { resetChannelAtULow(image, i, bands, lang); });
}

bool removeChannelRecord(CodeplugImage& image, std::size_t k, const codec::BandLimits& bands,
                         LangReader& lang) {
    const ChannelTable table(image);
    const std::size_t count = table.count();
    // Refuses to remove the only remaining channel, because the count must stay at least 1. It
    // also refuses any k outside the channels in use.
    if (count <= 1 || k >= count) {
        return false;
    }
    const std::size_t newCount = count - 1;
    table.setCount(newCount);
    // Each of the three parts is shifted with the old count, so every channel's record, name and
    // contact entry stay together.
    moveRecordsDown(image, regions::channelOffset, regions::kChannelSize, k, count);
    moveRecordsDown(image, regions::channelNameOffset, regions::kChannelNameSize, k, count);
    moveRecordsDown(image, regions::channelContactOffset, 2, k, count);
    // Example: with 5 channels and k = 1, channels 2..4 become 1..3 and slot 4, the old last
    // channel, is reset to the default.
    resetChannel(image, newCount, bands, lang);
    return true;
}

void buildChannelDefaults(CodeplugImage& image, const codec::BandLimits& bands, LangReader& lang) {
    // The count is set to 1 first, so default naming treats only channel 0 as in use while all
    // 1026 records are reset in index order.
    ChannelTable(image).setCount(1);
    for (std::size_t i = 0; i < regions::kChannelRecords; ++i) {
        resetChannel(image, i, bands, lang);
    }
}

void normaliseChannels(CodeplugImage& image, const OptionalDeletion& deletion) {
    const ChannelTable table(image);
    const std::size_t count = table.count();
    // Index of the deleted contact slot, present only when the deletion is in the contact list. It
    // is compared below with the stored slot number + 1.
    const auto deletedContact = deletedIndex(deletion, List::Contacts);
    for (std::size_t i = 0; i < count; ++i) {
        const ChannelRecord ch = table.at(i);

        unsigned scanList = ch.scanList();
        // A scan list above 32 is cleared before the deletion shift is applied.
        if (scanList > kMaxScanList) {
            scanList = 0;
        }
        ch.setScanList(adjustReference(scanList, List::ScanLists, deletion));

        // Talk around is cleared for receive-only channels and for channels whose receive and
        // transmit frequencies are equal.
        if (ch.rxOnly() || codec::freqCompare(ch.rxFrequency(), ch.txFrequency()) == 0) {
            ch.setTalkAround(false);
        }

        ch.setRxGroupList(adjustReference(ch.rxGroupList(), List::RxGroups, deletion));

        // Alarm acknowledge is kept only when alarm indication is on and the channel is not
        // receive-only.
        if (!ch.emergencyAlarmIndication() || ch.rxOnly()) {
            ch.setEmergencyAlarmAck(false);
        }

        // Contact slots never move, so only the deleted slot's references go.
        if (deletedContact && ch.contact() == *deletedContact + 1) {
            ch.setContact(0);
        }

        ch.setEmergencySystem(adjustReference(ch.emergencySystem(), List::DmrEmergency, deletion));
        ch.setEncryptionKey(adjustReference(ch.encryptionKey(), List::EncryptionKeys, deletion));

        // With no signalling, both systems are cleared. With two-tone, only the receive system is
        // shifted for the deletion. Any other type leaves both untouched.
        if (ch.signallingType() == kSignallingNone) {
            ch.setRxSignallingSystem(0);
            ch.setTxSignallingSystem(0);
        } else if (ch.signallingType() == kSignallingTwoTone) {
            ch.setRxSignallingSystem(
                adjustReference(ch.rxSignallingSystem(), List::TwoToneSystems, deletion));
        }

        // Receive squelch modes above 1 survive only with personality signalling or a receive
        // signalling system set. This step reads the systems as just adjusted, so it must come
        // after them.
        if (ch.signallingType() != kSignallingPersonality && ch.rxSignallingSystem() == 0 &&
            ch.rxSquelchMode() > 1) {
            ch.setRxSquelchMode(0);
        }
        // Without a decode tone, receive squelch modes 1 and 3..7 fall back to 0 while 0 and 2
        // stay, and the monitor squelch mode is cleared.
        if (!ch.hasRxTone()) {
            if (ch.rxSquelchMode() == 1 || ch.rxSquelchMode() > 2) {
                ch.setRxSquelchMode(0);
            }
            ch.setMonitorSquelchMode(0);
        }

        // A deleted personality falls back to the first one, not to none.
        ch.setPersonality(adjustReference(ch.personality(), List::Personalities, deletion, 1));
        ch.setGpsSystem(adjustReference(ch.gpsSystem(), List::Gps, deletion));
        // Revert channels name channels by number, as zone members do.
        ch.setRrsRevertChannel(adjustReference(ch.rrsRevertChannel(), List::Channels, deletion));
        ch.setGpsRevertChannel(adjustReference(ch.gpsRevertChannel(), List::Channels, deletion));
    }
}

std::string bandReplacementText(codec::FreqCheck result, const codec::BandLimits& bands) {
    // Picks the band edge that replaces a failed check. Valid and any unnamed value yield empty
    // text.
    switch (result) {
        case codec::FreqCheck::BetweenBands:
            return codec::freqToText(bands.uLow);
        case codec::FreqCheck::AboveU:
            return codec::freqToText(bands.uHigh);
        case codec::FreqCheck::BelowV:
            return codec::freqToText(bands.vLow);
        case codec::FreqCheck::Valid:
            break;
    }
    return {};
}

std::string fitFrequencyToBands(std::string_view text, const codec::BandLimits& bands) {
    // Valid text is returned unchanged; otherwise the replacement text comes back, e.g. a
    // frequency above U high returns U high.
    const auto result = codec::freqCheck(text, bands);
    return result == codec::FreqCheck::Valid ? std::string(text)
                                             : bandReplacementText(result, bands);
}

}  // namespace dmrcps

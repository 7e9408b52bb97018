/*
 * The model behind the single-channel editor: it reads the channel at index_ from the document's
 * codeplug image, writes a set of corrections back to it, and builds a ChannelForm giving each
 * field its options, selected entry, text, enabled and visible state. Edits come in through
 * choose, check and enterText. Each first calls writable, which reloads the form so the gate
 * reflects the current image, then writes through a ChannelRecord and returns a ChangeResult
 * naming the views to refresh. load also fills contactValues_ and last_, which later edits index
 * into, so the Contact choice is only meaningful against the most recent load.
 */
#include "editors/channel_editor_model.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/dtmf.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/two_tone.h"
#include "document/cdmr_doc.h"
#include "editors/option_list.h"
#include "image/codecs.h"
#include "image/regions.h"
#include "image/text_encoding.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using F = ChannelField;

// Largest revert channel number revertOffered will consider; any stored value above it is cleared
// by load.
constexpr unsigned kMaxChannelNumber = 1024;
// The colour code list holds the entries "0" to "15", so entry index and stored value coincide.
constexpr int kColourCodes = 16;

// Feature flags the embedded configuration writes: the DTMF (phone) system
// and the GPS system of a channel only exist on radios that have them.
bool hasDtmfFeature(const CodeplugImage& image) {
    return image.bit(regions::kTreeCapabilityBits, 2);
}
bool hasGpsFeature(const CodeplugImage& image) {
    return image.bit(regions::kTreeCapabilityBits + 3, 1);
}

// Empty text counts as ASCII, because all_of over an empty range is true.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Plain ASCII is passed through unchanged; only text with bytes of 0x80 and above goes through
// utf8ToRadio.
std::string radioText(std::string_view utf8) {
    return isAscii(utf8) ? std::string(utf8) : utf8ToRadio(utf8);
}

// A name cut as the 11-byte field would keep it, so that a duplicate is
// found as the image would hold it.
std::string asStoredName(std::string_view radio) {
    // Round trip through a zero-filled buffer of the field's size, so the name is compared exactly
    // as the image would keep it after storing.
    std::array<std::uint8_t, regions::kChannelNameSize> field{};
    codec::textStore(radio, field);
    return codec::textLoad(field);
}

// Returns -1, meaning no selection, when the stored value has no entry; for example value 5 with
// four options gives -1.
int entryOf(unsigned value, const std::vector<std::string>& options) {
    return value < options.size() ? static_cast<int>(value) : -1;
}

// "IDS_NONE" followed by the names of the first `count` entries of a table;
// an entry without a name shows `label` and its number.
template <typename NameOf>
std::vector<std::string> referenceList(const std::string& none, const std::string& label,
                                       std::size_t count, NameOf nameOf) {
    // The list is count + 1 long and entry i + 1 stands for table entry i, so the selected entry
    // equals the stored 1-based reference, with 0 meaning none. Example: three scan lists give
    // none, L1, L2, L3, and a stored scan list 2 selects entry 2.
    std::vector<std::string> entries;
    entries.reserve(count + 1);
    entries.push_back(none);
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back(entryText(displayName(nameOf(i)), label, i + 1));
    }
    return entries;
}

// Entry i is the text of i, so the selected entry equals the stored number.
std::vector<std::string> numbers(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(std::to_string(i));
    }
    return entries;
}

// Whether a stored revert channel is one the (hidden) revert list offers:
// none, the channel itself, or another existing channel that is not RX only.
// An RX-only channel offers none.
bool revertOffered(const ChannelTable& table, std::size_t count, const ChannelRecord& ch,
                   unsigned value) {
    // Zero means no revert channel and is always offered.
    if (value == 0) {
        return true;
    }
    // An RX-only channel accepts only none; this test also keeps values above the channel limit
    // away from the table lookup below.
    if (value > kMaxChannelNumber || ch.rxOnly()) {
        return false;
    }
    // The channel's own 1-based number; the channel at index 4 accepts 5.
    if (value == ch.index() + 1) {
        return true;
    }
    // value is at least 1 here, so value - 1 cannot wrap. With 10 channels, value 11 gives 10 < 10
    // and is refused, and a target that is RX only is refused as well.
    return value - 1 < count && !table.at(value - 1).rxOnly();
}

// The corrections of the hidden signalling and squelch fields: systems the
// lists do not offer are cleared, and so are squelch modes whose conditions
// (a receive tone, a receive signalling system) are missing.
void correctSignalling(CodeplugImage& image, const ChannelRecord& ch) {
    // Two-tone system numbers are 1-based; with 3 systems a stored 4 is cleared, while 0 through 3
    // stay.
    if (ch.signallingType() == kSignallingTwoTone) {
        const std::size_t systems = TwoToneSystemTable(image).count();
        if (ch.rxSignallingSystem() > systems) {
            ch.setRxSignallingSystem(0);
        }
        if (ch.txSignallingSystem() > systems) {
            ch.setTxSignallingSystem(0);
        }
    }
    const bool tone = ch.hasRxTone();
    const bool signalling =
        ch.rxSignallingSystem() != 0 || ch.signallingType() == kSignallingPersonality;
    const unsigned mode = ch.rxSquelchMode();
    // Mode 1 needs a receive tone, mode 2 a receive signalling system (personality signalling
    // counts as one even without a system), and modes 3 and 4 need both; any other value, such as
    // 5, is cleared.
    const bool offered = mode == 0 || (mode == 1 && tone) || (mode == 2 && signalling) ||
                         ((mode == 3 || mode == 4) && signalling && tone);
    if (!offered) {
        ch.setRxSquelchMode(0);
    }
    const unsigned monitor = ch.monitorSquelchMode();
    // Monitor squelch keeps only mode 0, or mode 1 while a receive tone is set.
    if (!(monitor == 0 || (monitor == 1 && tone))) {
        ch.setMonitorSquelchMode(0);
    }
}

// Every accepted choose and check adds the channel list, since any field may show there.
void addChannelLists(ChangeResult& result) {
    result.add(ViewKind::ChannelList);
}

}  // namespace

FieldKind channelFieldKind(ChannelField field) {
    // Every field not listed here is a Choice, the Selector included; choose and check refuse
    // fields of the wrong kind.
    switch (field) {
        case F::Name:
            return FieldKind::Text;
        case F::RxFrequency:
        case F::TxFrequency:
            return FieldKind::Frequency;
        case F::DecodeTone:
        case F::EncodeTone:
            return FieldKind::Tone;
        case F::RxOnly:
        case F::LoneWorker:
        case F::AutoStartScan:
        case F::EmergencyAlarmIndication:
        case F::EmergencyAlarmAck:
        case F::EmergencyCallIndication:
        case F::TalkAroundDualCapacity:
        case F::EncryptionOn:
        case F::Vox:
        case F::PttIdDisplay:
        case F::TalkAround:
            return FieldKind::Check;
        default:
            return FieldKind::Choice;
    }
}

std::string displayName(std::string_view radioText) {
    // ASCII is used as it is, other text is converted from the radio encoding, and visibleControls
    // is applied in both cases.
    return visibleControls(isAscii(radioText) ? std::string(radioText) : radioToUtf8(radioText));
}

std::vector<std::string> channelSelectorEntries(CDMRDoc& doc) {
    // Channels come first as "n: name" with n 1-based, then VFO A at position count and VFO B at
    // count + 1. With 3 channels, entries 0 to 2 are channels, 3 is VFO A and 4 is VFO B; load and
    // choose use the same positions.
    const ChannelTable table(doc.image());
    const std::size_t count = table.count();
    std::vector<std::string> entries;
    entries.reserve(count + 2);
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back(std::to_string(i + 1) + ": " + displayName(table.at(i).name()));
    }
    entries.emplace_back("VFO A");
    entries.emplace_back("VFO B");
    return entries;
}

ChangeResult renameChannel(CDMRDoc& doc, std::size_t index, std::string_view utf8,
                           LangReader& lang) {
    const ChannelTable table(doc.image());
    // The name is compared in its stored form, so two inputs that differ only beyond the field's
    // length count as the same name.
    const std::string name = asStoredName(radioText(utf8));
    // An empty name is never refused as a duplicate. A refused result carries the text key for the
    // message and leaves the record unchanged.
    if (!name.empty() && table.nameTaken(name, index)) {
        return ChangeResult::refusedWith("IDS_NAME_EXIST");
    }
    table.at(index).setName(name, lang);
    // Zones, scan lists, the DMR emergency systems and the GPS view show
    // channels by name.
    return ChangeResult::refreshing({ViewKind::ChannelList, ViewKind::ChannelEdit, ViewKind::Zone,
                                     ViewKind::Scan, ViewKind::DmrEmergency,
                                     ViewKind::Accessories});
}

bool ChannelEditorModel::setIndex(std::size_t index) {
    // Accepts an existing channel or either VFO; any other index leaves index_ unchanged and
    // returns false.
    const std::size_t count = ChannelTable(doc_.image()).count();
    if (index < count || index == kVfoA || index == kVfoB) {
        index_ = index;
        return true;
    }
    return false;
}

ChannelForm ChannelEditorModel::load() {
    CodeplugImage& image = doc_.image();
    const ChannelTable table(image);
    const std::size_t count = table.count();
    // Channel indices lie below kVfoA, so only a channel index is clamped here: with 5 channels a
    // stale index 7 becomes 4.
    if (index_ < kVfoA && index_ >= count) {
        index_ = count - 1;
    }
    // Runs before the record is read, so the form shows the channel table after its repairs.
    normaliseChannels(image, std::nullopt);

    const ChannelRecord ch = table.at(index_);
    const bool vfo = ch.isVfo();
    const std::string none = langText(lang_, "IDS_NONE");

    // The lists that depend on other tables (their counts are repaired as
    // they are read).
    const ScanListTable scanLists(image);
    const RxGroupTable rxGroups(image);
    const DmrEmergencyTable emergency(image);
    const EncryptionKeyTable keys(image);
    const DtmfSystemTable dtmf(image);
    const GpsTable gps(image);
    const ContactTable contacts(image);

    const auto label = [this](const char* key) { return langText(lang_, key); };
    const auto scanEntries = referenceList(none, label("IDS_SCANLIST"), scanLists.count(),
                                           [&](std::size_t i) { return scanLists.at(i).name(); });
    const auto rxGroupEntries = referenceList(none, label("IDS_RXGROUP"), rxGroups.count(),
                                              [&](std::size_t i) { return rxGroups.at(i).name(); });
    const auto emergencyEntries =
        referenceList(none, label("IDS_DMREMERGENCY"), emergency.count(),
                      [&](std::size_t i) { return emergency.at(i).name(); });
    const auto keyEntries = referenceList(none, label("IDS_ENCRYPTKEY"), keys.count(),
                                          [&](std::size_t i) { return keys.at(i).name(); });
    const auto dtmfEntries = referenceList(none, label("IDS_DTMF_SYSTEM"), dtmf.count(),
                                           [&](std::size_t i) { return dtmf.at(i).name(); });
    const auto gpsEntries = referenceList(none, label("IDS_GPS"), gps.count(),
                                          [&](std::size_t i) { return gps.at(i).name(); });

    // contactValues_[i] holds the stored contact number (slot + 1) shown at entry i, with entry 0
    // as none and value 0. choose maps the chosen entry back through it, so the options and the
    // values must come from the same load.
    std::vector<std::string> contactEntries{none};
    contactValues_.assign(1, 0);
    const unsigned contactCount = contacts.count();
    for (std::size_t row = 0; row < contactCount; ++row) {
        // Only contacts in use, each once, whatever the order table holds.
        const auto slot = contacts.slotOfRow(ContactOrder::ByName, row);
        // Rows without a slot, slots not in use and slots already listed are skipped, so each
        // contact appears at most once, in name order.
        if (!slot || !contacts.isInUse(*slot) ||
            std::find(contactValues_.begin(), contactValues_.end(), *slot + 1) !=
                contactValues_.end()) {
            continue;
        }
        const ContactRecord contact = contacts.at(*slot);
        contactEntries.push_back(entryText(displayName(contact.name()), label("IDS_DMRCONTACT"),
                                           *slot + 1, "ID " + std::to_string(contact.callId())));
        contactValues_.push_back(static_cast<unsigned>(*slot + 1));
    }

    // Corrections written back.
    if (ch.channelType() != kChannelAnalog) {
        ch.setBandwidth(0);
    }
    if (vfo) {
        // A VFO has no scan list and transmits on its receive frequency.
        ch.setScanList(0);
        ch.setTxFrequency(ch.rxFrequency());
    }
    // keyEntries holds one entry more than there are keys, so stored keys 0 to count stay and
    // anything higher is cleared.
    if (ch.encryptionKey() >= keyEntries.size()) {
        ch.setEncryptionKey(0);
    }
    if (!revertOffered(table, count, ch, ch.gpsRevertChannel())) {
        ch.setGpsRevertChannel(0);
    }
    if (!revertOffered(table, count, ch, ch.rrsRevertChannel())) {
        ch.setRrsRevertChannel(0);
    }
    const unsigned type = ch.channelType();
    const bool rxOnly = ch.rxOnly();
    const bool sameFrequencies = codec::freqCompare(ch.rxFrequency(), ch.txFrequency()) == 0;
    // Dual-capacity talk around stays only on a digital channel whose receive and transmit
    // frequencies compare equal.
    if (!(type == kChannelDigital && sameFrequencies)) {
        ch.setTalkAroundDualCapacity(false);
    }
    // Runs after the other corrections, on the same record.
    correctSignalling(image, ch);

    ChannelForm form;
    form.index = index_;
    // entryOf reads the options before they are moved into the field state; swapping the two lines
    // would compute the selection from a moved-from vector.
    auto choice = [&form](F f, std::vector<std::string> options, unsigned value) {
        FieldState& s = form[f];
        s.selected = entryOf(value, options);
        s.options = std::move(options);
    };
    auto checkBox = [&form](F f, bool on) { form[f].selected = on ? 1 : 0; };

    {
        FieldState& s = form[F::Selector];
        s.options = channelSelectorEntries(doc_);
        // VFO A and VFO B select the two entries after the channels, matching
        // channelSelectorEntries.
        s.selected = index_ == kVfoA   ? static_cast<int>(count)
                     : index_ == kVfoB ? static_cast<int>(count) + 1
                                       : static_cast<int>(index_);
    }
    // A VFO shows an empty name, and its Name field is disabled below.
    form[F::Name].text = vfo ? std::string() : displayName(ch.name());
    form[F::RxFrequency].text = ch.rxFrequency();
    form[F::TxFrequency].text = ch.txFrequency();
    choice(F::ChannelType, optionList(lang_, "Channel Type"), type);
    checkBox(F::RxOnly, rxOnly);
    choice(F::SquelchLevel, optionList(lang_, "Squelch", 2), ch.squelchLevel());
    checkBox(F::LoneWorker, ch.loneWorker());
    choice(F::PowerLevel, optionList(lang_, "DCh_PowerLevel"), ch.powerLevel());
    choice(F::Bandwidth, optionList(lang_, "WN", 2), ch.bandwidth());
    checkBox(F::AutoStartScan, ch.autoStartScan());
    choice(F::ScanList, scanEntries, ch.scanList());
    choice(F::DigitalTxAdmit, optionList(lang_, "DCh_Admit"), ch.digitalTxAdmit());
    choice(F::AnalogTxAdmit, optionList(lang_, "Ch_Admit", 4), ch.analogTxAdmit());
    checkBox(F::EmergencyAlarmIndication, ch.emergencyAlarmIndication());
    checkBox(F::EmergencyAlarmAck, ch.emergencyAlarmAck());
    checkBox(F::EmergencyCallIndication, ch.emergencyCallIndication());
    choice(F::EmergencySystem, emergencyEntries, ch.emergencySystem());
    choice(F::PrivateCallConfirmed, optionList(lang_, "PrivateCallConfirmed"),
           ch.privateCallConfirmed());
    choice(F::ShortDataSignificanceBit, optionList(lang_, "ShortDataSignificanceBit"),
           ch.shortDataSignificanceBit());
    checkBox(F::TalkAroundDualCapacity, ch.talkAroundDualCapacity());
    choice(F::TimeSlot, optionList(lang_, "DCh_SlotOperation", 2), ch.timeSlot());
    choice(F::ColourCode, numbers(kColourCodes), ch.colourCode());
    checkBox(F::EncryptionOn, ch.encryptionOn());
    choice(F::EncryptionKey, keyEntries, ch.encryptionKey());
    choice(F::GpsSystem, gpsEntries, ch.gpsSystem());
    choice(F::RxGroupList, rxGroupEntries, ch.rxGroupList());
    // The none text is handed to the tone readers; enterTone turns this same text back into an
    // empty code.
    form[F::DecodeTone].text = ch.rxTone(none);
    form[F::EncodeTone].text = ch.txTone(none);
    checkBox(F::Vox, ch.vox());
    choice(F::DtmfSystem, dtmfEntries, ch.dtmfSystem());
    checkBox(F::PttIdDisplay, ch.pttIdDisplay());
    {
        auto options = optionList(lang_, "TalkAroundStatus");
        // Any non-zero stored status shows the second entry; choose writes 2 for that entry, so a
        // stored 1 is displayed as the second entry but rewritten only when the user picks it.
        const unsigned shown = ch.talkAroundStatus() != 0 ? 1 : 0;
        choice(F::TalkAroundStatus, std::move(options), shown);
    }
    checkBox(F::TalkAround, ch.talkAround());
    {
        FieldState& s = form[F::Contact];
        // A stored contact not in the list, such as a slot no longer in use, selects nothing (-1);
        // contact 0 selects none at entry 0.
        const auto found = std::find(contactValues_.begin(), contactValues_.end(), ch.contact());
        s.selected =
            found == contactValues_.end() ? -1 : static_cast<int>(found - contactValues_.begin());
        s.options = std::move(contactEntries);
    }
    choice(F::FrequencyStep, optionList(lang_, "StepFreq"), ch.frequencyStep());

    // Enabling rules.
    const bool digital = type == kChannelDigital;
    const bool analog = type == kChannelAnalog;
    auto enable = [&form](F f, bool on) { form[f].enabled = on; };
    for (F f : {F::ColourCode, F::TimeSlot, F::RxGroupList, F::PrivateCallConfirmed,
                F::ShortDataSignificanceBit, F::EncryptionOn}) {
        enable(f, digital);
    }
    for (F f : {F::Contact, F::DigitalTxAdmit, F::GpsSystem}) {
        enable(f, digital && !rxOnly);
    }
    // The key list is usable only on a digital channel with encryption switched on.
    enable(F::EncryptionKey, digital && ch.encryptionOn());
    for (F f : {F::DecodeTone, F::EncodeTone, F::Bandwidth, F::SquelchLevel, F::DtmfSystem,
                F::PttIdDisplay}) {
        enable(f, analog);
    }
    enable(F::AnalogTxAdmit, analog && !rxOnly);
    enable(F::TxFrequency, !rxOnly && !vfo);
    enable(F::PowerLevel, !rxOnly);
    enable(F::EmergencyAlarmAck, ch.emergencyAlarmIndication() && !rxOnly);
    // Talk around only makes sense when receive and transmit differ, the opposite of the
    // dual-capacity rule three lines down.
    enable(F::TalkAround, !sameFrequencies && !rxOnly);
    enable(F::AutoStartScan, ch.scanList() != 0);
    enable(F::ScanList, !vfo);
    enable(F::TalkAroundDualCapacity, digital && sameFrequencies);
    // The frequency step is editable only on a VFO.
    enable(F::FrequencyStep, vfo);
    enable(F::Name, !vfo);

    // Without the feature the field is hidden, and writable then refuses edits to it even if it is
    // enabled.
    form[F::DtmfSystem].visible = hasDtmfFeature(image);
    form[F::GpsSystem].visible = hasGpsFeature(image);

    // Kept for writable and for choose's range check against the options shown.
    last_ = form;
    return form;
}

bool ChannelEditorModel::writable(ChannelField field) {
    // Reloading first makes the gate use the current image; it also rewrites load's corrections
    // before any edit is applied.
    load();
    const FieldState& s = last_[field];
    return s.visible && s.enabled;
}

ChangeResult ChannelEditorModel::choose(ChannelField field, int entry) {
    // The selector bypasses writable, since changing the shown channel changes no data.
    if (field == F::Selector) {
        const std::size_t count = ChannelTable(doc_.image()).count();
        if (entry < 0) {
            return ChangeResult::refusedWith({});
        }
        const auto e = static_cast<std::size_t>(entry);
        // Positions map as in channelSelectorEntries; anything past VFO B becomes kVfoB + 1, which
        // setIndex refuses. With 3 channels, entry 3 gives VFO A, 4 gives VFO B and 5 is refused.
        if (!setIndex(e < count ? e : e == count ? kVfoA : e == count + 1 ? kVfoB : kVfoB + 1)) {
            return ChangeResult::refusedWith({});
        }
        return {};
    }
    // writable has just reloaded, so last_ holds the current options; an entry outside them is
    // refused before anything is written.
    if (channelFieldKind(field) != FieldKind::Choice || !writable(field) || entry < 0 ||
        static_cast<std::size_t>(entry) >= last_[field].options.size()) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    // The record is const, but its setters write into the image it refers to.
    const ChannelRecord ch = ChannelTable(image).at(index_);
    const auto v = static_cast<unsigned>(entry);
    ChangeResult result;
    addChannelLists(result);
    switch (field) {
        case F::ChannelType:
            ch.setChannelType(v);
            // Which channels a DMR emergency system may revert to, and the
            // GPS view's channel list, depend on the channel type.
            normaliseDmrEmergency(image, std::nullopt);
            result.add(ViewKind::DmrEmergency);
            result.add(ViewKind::Accessories);
            break;
        case F::SquelchLevel:
            ch.setSquelchLevel(v);
            break;
        case F::PowerLevel:
            ch.setPowerLevel(v);
            break;
        case F::Bandwidth:
            ch.setBandwidth(v);
            break;
        case F::ScanList:
            ch.setScanList(v);
            break;
        case F::DigitalTxAdmit:
            ch.setDigitalTxAdmit(v);
            break;
        case F::AnalogTxAdmit:
            ch.setAnalogTxAdmit(v);
            break;
        case F::EmergencySystem:
            ch.setEmergencySystem(v);
            break;
        case F::PrivateCallConfirmed:
            ch.setPrivateCallConfirmed(v);
            break;
        case F::ShortDataSignificanceBit:
            ch.setShortDataSignificanceBit(v);
            break;
        case F::TimeSlot:
            ch.setTimeSlot(v);
            break;
        case F::ColourCode:
            ch.setColourCode(v);
            break;
        case F::EncryptionKey:
            ch.setEncryptionKey(v);
            break;
        case F::GpsSystem:
            ch.setGpsSystem(v);
            break;
        case F::RxGroupList:
            ch.setRxGroupList(v);
            break;
        case F::DtmfSystem:
            ch.setDtmfSystem(v);
            break;
        case F::TalkAroundStatus:
            // The radio stores the second entry as 2.
            ch.setTalkAroundStatus(v == 0 ? 0 : 2);
            break;
        case F::Contact:
            // v is below the Contact option count checked above, and contactValues_ was built by
            // the same load, so the index is in range.
            ch.setContact(contactValues_[v]);
            // Emergency systems depend on the channel's contact, so their data is normalised again
            // and their view refreshed.
            normaliseDmrEmergency(image, std::nullopt);
            result.add(ViewKind::DmrEmergency);
            break;
        case F::FrequencyStep:
            ch.setFrequencyStep(v);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return result;
}

ChangeResult ChannelEditorModel::check(ChannelField field, bool on) {
    if (channelFieldKind(field) != FieldKind::Check || !writable(field)) {
        return ChangeResult::refusedWith({});
    }
    CodeplugImage& image = doc_.image();
    const ChannelRecord ch = ChannelTable(image).at(index_);
    ChangeResult result;
    addChannelLists(result);
    switch (field) {
        case F::RxOnly:
            ch.setRxOnly(on);
            // Turning RX only on or off changes which channels emergency systems may revert to.
            normaliseDmrEmergency(image, std::nullopt);
            result.add(ViewKind::DmrEmergency);
            break;
        case F::LoneWorker:
            ch.setLoneWorker(on);
            break;
        case F::AutoStartScan:
            ch.setAutoStartScan(on);
            break;
        case F::EmergencyAlarmIndication:
            ch.setEmergencyAlarmIndication(on);
            break;
        case F::EmergencyAlarmAck:
            ch.setEmergencyAlarmAck(on);
            break;
        case F::EmergencyCallIndication:
            ch.setEmergencyCallIndication(on);
            break;
        case F::TalkAroundDualCapacity:
            ch.setTalkAroundDualCapacity(on);
            break;
        case F::EncryptionOn:
            ch.setEncryptionOn(on);
            break;
        case F::Vox:
            ch.setVox(on);
            break;
        case F::PttIdDisplay:
            ch.setPttIdDisplay(on);
            break;
        case F::TalkAround:
            ch.setTalkAround(on);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return result;
}

ChangeResult ChannelEditorModel::enterText(ChannelField field, std::string_view text) {
    // Only the five text fields below are accepted; any other writable field falls to the default
    // and is refused.
    if (!writable(field)) {
        return ChangeResult::refusedWith({});
    }
    switch (field) {
        case F::Name:
            return rename(text);
        case F::RxFrequency:
            return enterFrequency(true, text);
        case F::TxFrequency:
            return enterFrequency(false, text);
        case F::DecodeTone:
            return enterTone(true, text);
        case F::EncodeTone:
            return enterTone(false, text);
        default:
            return ChangeResult::refusedWith({});
    }
}

ChangeResult ChannelEditorModel::rename(std::string_view utf8) {
    // Drops ChannelEdit from the views renameChannel names, so this editor is not asked to refresh
    // because of its own edit.
    return renameChannel(doc_, index_, utf8, lang_).except(ViewKind::ChannelEdit);
}

ChangeResult ChannelEditorModel::enterFrequency(bool receive, std::string_view text) {
    const codec::BandLimits& bands = doc_.bandLimits();
    // Text that cannot be fitted into the bands yields an empty string; the low band edge then
    // stands in, the vLow edge for VFO B and the uLow edge for anything else.
    std::string fitted = fitFrequencyToBands(text, bands);
    if (fitted.empty()) {
        fitted = codec::freqToText(index_ == kVfoB ? bands.vLow : bands.uLow);
    }
    const ChannelRecord ch = ChannelTable(doc_.image()).at(index_);
    if (receive) {
        ch.setRxFrequency(fitted);
    } else {
        ch.setTxFrequency(fitted);
    }
    return ChangeResult::refreshing({ViewKind::ChannelList});
}

ChangeResult ChannelEditorModel::enterTone(bool decode, std::string_view text) {
    const ChannelRecord ch = ChannelTable(doc_.image()).at(index_);
    // The none text of the language is no tone code, whatever it spells.
    const std::string none = langText(lang_, "IDS_NONE");
    const std::string_view code = text == none ? std::string_view() : text;
    if (decode) {
        // While a channel has neither tone, a decode entry sets the encode tone too: a channel
        // with no tones given decode X gets X both ways, and later decode edits leave the encode
        // tone alone.
        const bool noTones = !ch.hasRxTone() && !ch.hasTxTone();
        ch.setRxTone(code);
        if (noTones) {
            ch.setTxTone(code);
        }
    } else {
        ch.setTxTone(code);
    }
    return ChangeResult::refreshing({ViewKind::ChannelList});
}

}  // namespace dmrcps

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"

// Scan lists: up to 15 member channels a radio scans, with the list's scan
// parameters and up to two priority channels.
namespace dmrcps {

class LangReader;

// Priority channel modes.
inline constexpr unsigned kPriorityNone = 0;
inline constexpr unsigned kPrioritySelected = 1;
inline constexpr unsigned kPriorityMember = 2;

// Scan transmit mode that transmits on the designated channel.
inline constexpr unsigned kScanTxDesignated = 2;

// The scan list record's fields. Byte 10 has no known meaning and byte 56
// lies past the entries.
namespace scan_list_fields {
inline constexpr std::size_t kEntryCapacity = 16;

inline constexpr std::string_view kCtcssScanModeWords[] = {
    "carrier", "ctcss_dcs", "carrier_or_ctcss_dcs", "channel_setting"};
inline constexpr std::string_view kScanTxModeWords[] = {"current_channel", "last_active_channel",
                                                        "designated_channel"};
inline constexpr std::string_view kPriorityModeWords[] = {"none", "selected", "member"};

inline constexpr Field kName = text("name", 0, 10);
inline constexpr Field kEntryCount = byteField("entry_count", 11);
inline constexpr Field kCtcssScanMode = choice("ctcss_scan_mode", 12, 0, 4, kCtcssScanModeWords);
inline constexpr Field kScanTxMode = choice("scan_tx_mode", 12, 4, 4, kScanTxModeWords);
inline constexpr Field kDwellTime = byteField("dwell_time", 13);  // units of 0.5 s
inline constexpr Field kPriority1Mode = choice("priority_1_mode", 14, 0, 4, kPriorityModeWords);
inline constexpr Field kPriority2Mode = choice("priority_2_mode", 14, 4, 4, kPriorityModeWords);
inline constexpr Field kDesignatedTxChannel =
    reference("designated_tx_channel", 15, 0, 16, List::Channels);
inline constexpr Field kPriorityChannel1 =
    reference("priority_channel_1", 17, 0, 16, List::Channels);
inline constexpr Field kPriorityChannel2 =
    reference("priority_channel_2", 19, 0, 16, List::Channels);
inline constexpr Field kPriorityRevertTime = number("priority_revert_time", 21, 2, 6);
inline constexpr Field kTalkback = flag("talkback", 21, 1);
inline constexpr Field kHiddenFlag = flag("hidden_flag", 21, 0);
// Bit k set: entry k's channel is not analog.
inline constexpr Field kMemberTypes = wordField("digital_entries", 22);
inline constexpr Field kEntries =
    repeated(reference("entries", 24, 0, 16, List::Channels), kEntryCapacity, 2);
}  // namespace scan_list_fields

const TableFields& scanListTableFields();
// The one scan setting outside the lists: the scan back status byte.
const TableFields& scanSettingsTableFields();

// One scan list record (57 bytes). Entry 0 stands for the channel on which
// scanning starts; entries 1..count-1 are the member channels.
class ScanListRecord : public RecordView {
public:
    static constexpr std::size_t kEntryCapacity = scan_list_fields::kEntryCapacity;

    ScanListRecord(CodeplugImage& image, std::size_t index);

    std::size_t index() const { return index_; }

    // An empty text stores the first "%s%d" default name that no other list
    // below the count bears.
    std::string name() const {
        return text(scan_list_fields::kName.at, scan_list_fields::kName.size);
    }
    void setName(std::string_view text, LangReader& lang) const;

    // Entry 0 plus the members: 1..16 (the upkeep repairs any other count).
    unsigned entryCount() const { return get(scan_list_fields::kEntryCount); }
    void setEntryCount(unsigned n) const { set(scan_list_fields::kEntryCount, n); }

    unsigned ctcssScanMode() const { return get(scan_list_fields::kCtcssScanMode); }
    void setCtcssScanMode(unsigned v) const { set(scan_list_fields::kCtcssScanMode, v); }
    unsigned scanTxMode() const { return get(scan_list_fields::kScanTxMode); }
    void setScanTxMode(unsigned v) const { set(scan_list_fields::kScanTxMode, v); }

    // Units of 0.5 s.
    unsigned dwellTime() const { return get(scan_list_fields::kDwellTime); }
    void setDwellTime(unsigned v) const { set(scan_list_fields::kDwellTime, v); }

    unsigned priority1Mode() const { return get(scan_list_fields::kPriority1Mode); }
    void setPriority1Mode(unsigned v) const { set(scan_list_fields::kPriority1Mode, v); }
    unsigned priority2Mode() const { return get(scan_list_fields::kPriority2Mode); }
    void setPriority2Mode(unsigned v) const { set(scan_list_fields::kPriority2Mode, v); }

    unsigned designatedTxChannel() const { return get(scan_list_fields::kDesignatedTxChannel); }
    void setDesignatedTxChannel(unsigned v) const {
        set(scan_list_fields::kDesignatedTxChannel, v);
    }

    // Channel numbers; a stored value above 1024 reads as 0, and the setters
    // store 0 for a value outside 0..1024.
    unsigned priorityChannel1() const;
    void setPriorityChannel1(long v) const;
    unsigned priorityChannel2() const;
    void setPriorityChannel2(long v) const;

    unsigned priorityRevertTime() const { return get(scan_list_fields::kPriorityRevertTime); }
    void setPriorityRevertTime(unsigned v) const { set(scan_list_fields::kPriorityRevertTime, v); }
    bool talkback() const { return get(scan_list_fields::kTalkback) != 0; }
    void setTalkback(bool v) const { set(scan_list_fields::kTalkback, v ? 1u : 0u); }
    // Stored and defaulted only; the radio gives it no visible meaning.
    bool hiddenFlag() const { return get(scan_list_fields::kHiddenFlag) != 0; }
    void setHiddenFlag(bool v) const { set(scan_list_fields::kHiddenFlag, v ? 1u : 0u); }

    // Bit k set: entry k's channel is not analog.
    std::uint16_t memberTypeMask() const {
        return static_cast<std::uint16_t>(get(scan_list_fields::kMemberTypes));
    }
    void setMemberTypeMask(std::uint16_t v) const { set(scan_list_fields::kMemberTypes, v); }
    bool memberType(std::size_t k) const;
    void setMemberType(std::size_t k, bool digital) const;

    // Entry k (0..15): a channel number.
    unsigned entry(std::size_t k) const;
    void setEntry(std::size_t k, unsigned channelNumber) const;

private:
    std::size_t index_;
};

class ScanListTable {
public:
    explicit ScanListTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return 32; }

    // Byte at 0xb000; 0 or above 32 is rewritten as 1.
    std::size_t count() const;
    // Values outside 1..32 store 1.
    void setCount(std::size_t n) const;

    ScanListRecord at(std::size_t index) const { return ScanListRecord(*image_, index); }

    bool nameTaken(std::string_view name, std::size_t except) const;

    // Scan back status, one byte for all lists: 0xa5 is entry 0, any other
    // value entry 1 (which stores 1).
    unsigned scanBackStatus() const;
    void setScanBackStatus(unsigned entry) const;

private:
    CodeplugImage* image_;
};

// The default scan list: a default name, one entry (channel 1), CTCSS scan
// mode 3, dwell 3.0 s, designated transmit channel 1, revert time 1.1 s,
// talkback on, everything else clear.
void resetScanList(CodeplugImage& image, std::size_t index, LangReader& lang);

std::optional<std::size_t> appendScanList(CodeplugImage& image, LangReader& lang);

// Removes list k: later lists move down by one record and the count drops by
// one; the old last slot keeps its bytes. Nothing happens (false) with one
// list left or when k is not below the count. The caller then runs the
// channel rules with Deletion{List::ScanLists, k}.
bool removeScanListRecord(CodeplugImage& image, std::size_t k);

// The scan settings bytes of a new image (0x5700..0x5706 and the scan back
// status at 0xbf00).
void buildScanSettingsDefaults(CodeplugImage& image, const codec::BandLimits& bands,
                               LangReader& lang);

// The scan lists of a new image: count 1 and every one of the 32 records a
// default scan list.
void buildScanListDefaults(CodeplugImage& image, const codec::BandLimits& bands, LangReader& lang);

// The scan list rules over the lists below the count: entries naming no
// channel removed (with their type bits), during a channel deletion the
// deleted channel's entries removed and later ones renumbered, the
// designated and priority channels kept consistent. Reads the channel count
// from the image, which a deletion has already lowered.
void normaliseScanLists(CodeplugImage& image, const OptionalDeletion& deletion);

}  // namespace dmrcps

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"
#include "image/regions.h"
#include "resources/lang_reader.h"

// The radio's data services: up to 16 GPS reporting systems that channels
// refer to by number, and the IP addressing, UDP ports and registration
// timing of the network page at 0x5430.
namespace dmrcps {

inline constexpr std::size_t kGpsNameSize = 9;
inline constexpr unsigned kGpsMaxReportInterval = 240;  // units of 30 s

// The GPS record's fields (16 bytes).
namespace gps_fields {
inline constexpr Field kName = text("name", 0, kGpsNameSize);
inline constexpr std::string_view kTimeZoneWords[] = {
    "utc_minus_12_00", "utc_minus_11_00", "utc_minus_10_00", "utc_minus_09_30", "utc_minus_09_00",
    "utc_minus_08_00", "utc_minus_07_00", "utc_minus_06_00", "utc_minus_05_00", "utc_minus_04_00",
    "utc_minus_03_30", "utc_minus_03_00", "utc_minus_02_00", "utc_minus_01_00", "utc_plus_00_00",
    "utc_plus_01_00",  "utc_plus_02_00",  "utc_plus_03_00",  "utc_plus_03_30",  "utc_plus_04_00",
    "utc_plus_04_30",  "utc_plus_05_00",  "utc_plus_05_30",  "utc_plus_05_45",  "utc_plus_06_00",
    "utc_plus_06_30",  "utc_plus_07_00",  "utc_plus_08_00",  "utc_plus_08_45",  "utc_plus_09_00",
    "utc_plus_09_30",  "utc_plus_10_00",  "utc_plus_10_30",  "utc_plus_11_00",  "utc_plus_12_00",
    "utc_plus_12_45",  "utc_plus_13_00",  "utc_plus_14_00"};

inline constexpr Field kTimeZone = choice("time_zone", 9, 0, 8, kTimeZoneWords);
// 0 = the channel in use.
inline constexpr Field kRevertChannel = reference("revert_channel", 10, 0, 16, List::Channels);
inline constexpr Field kReportInterval = byteField("report_interval", 12);  // units of 30 s
inline constexpr Field kTargetId = number("target_id", 13, 0, 24);
}  // namespace gps_fields

const TableFields& gpsTableFields();

class GpsRecord : public RecordView {
public:
    GpsRecord(CodeplugImage& image, std::size_t i);

    std::size_t index() const { return index_; }

    std::string name() const;
    // An empty text becomes the first "GPS n" (n up to 16) that no other
    // entry below the count bears.
    void setName(std::string_view text, LangReader& lang) const;
    unsigned timeZone() const;  // list index
    void setTimeZone(unsigned index) const;
    unsigned revertChannel() const;                         // 0 = the channel in use, n = channel n
    void setRevertChannel(unsigned channel) const;          // outside 0..1024 stores 0
    unsigned reportIntervalSeconds() const;                 // 0 = off, else 30..7200
    void setReportIntervalSeconds(unsigned seconds) const;  // stored seconds / 30, at most 240
    std::uint32_t targetId() const;
    bool setTargetId(std::uint32_t id) const;  // refused outside 1..16776415

    // The display correction: a revert channel above 1024, or one that names
    // no existing digital channel, becomes 0.
    void repairRevertChannel() const;

    // The fields of a new entry: default name, time zone 27, no revert
    // channel, 30 s interval and target ID index + 1.
    void reset(LangReader& lang) const;

private:
    std::size_t index_;
};

class GpsTable {
public:
    explicit GpsTable(CodeplugImage& image) : image_(&image) {}

    static constexpr std::size_t capacity() { return regions::kGpsCapacity; }

    unsigned count() const;               // 0 or above 16 is repaired to 1
    void setCount(unsigned count) const;  // clamped to 1..16
    GpsRecord at(std::size_t i) const { return GpsRecord(*image_, i); }

private:
    CodeplugImage* image_;
};

// Appends a new entry; false (nothing changed) when 16 exist.
bool addGpsRecord(CodeplugImage& image, LangReader& lang);

// Removes entry k: the later entries move down and the count drops. False
// (nothing changed) when k is not below the count or only one entry is left.
// The caller then renumbers the channels' GPS references (deletion of k).
bool removeGpsRecord(CodeplugImage& image, std::size_t k);

// The entries' revert channels follow a channel deletion: one that named the
// deleted channel falls back to the channel in use (0).
void normaliseGpsRevertChannels(CodeplugImage& image, const OptionalDeletion& deletion);

// The 16 GPS records of a new image and the count 1.
void buildGpsDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

// An IPv4 address as written: a.b.c.d. The image keeps d first.
struct Ipv4 {
    std::uint8_t a = 0, b = 0, c = 0, d = 0;
    friend bool operator==(const Ipv4&, const Ipv4&) = default;
};

inline constexpr std::size_t kNetworkPortCount = 7;
inline constexpr unsigned kDefaultNetworkNumber = 10;

// The network page's fields, from 0x5430. Addresses are 32-bit numbers,
// least significant octet (d of a.b.c.d) first.
namespace network_fields {
inline constexpr Field kRadioIp = number("radio_ip", 0x00, 0, 32);
inline constexpr Field kServerIp = number("server_ip", 0x04, 0, 32);
inline constexpr Field kSubnetMask = number("subnet_mask", 0x08, 0, 32);
inline constexpr Field kForwardToPc = number("forward_to_pc", 0x0c, 0, 2);  // on = 2
inline constexpr Field kNetworkNumber = byteField("network_number", 0x10);
inline constexpr Field kRrsRadioId = number("rrs_radio_id", 0x20, 0, 24);
// RRS, GPS, TMS, call control, telemetry, data transfer, custom message.
inline constexpr Field kPorts = repeated(wordField("ports", 0x23), kNetworkPortCount, 3);
inline constexpr Field kPortCompanions =
    repeated(byteField("port_companions", 0x25), kNetworkPortCount, 3);
inline constexpr Field kRadioCheckInterval = wordField("radio_check_interval", 0x38);  // s
inline constexpr Field kRrsDelayedRegistration = byteField("rrs_delayed_registration", 0x50);
inline constexpr Field kRrsRegistrationCount = byteField("rrs_registration_count", 0x51);
inline constexpr Field kRrsRegistrationInterval = byteField("rrs_registration_interval", 0x52);
}  // namespace network_fields

const TableFields& networkTableFields();

class NetworkSettings : public RecordView {
public:
    explicit NetworkSettings(CodeplugImage& image) : RecordView(image, regions::kNetwork) {}

    // The radio's address: the first octet is forced into 192..222 and the
    // last into 1..253; the server address becomes the radio's plus one.
    Ipv4 radioIp() const;
    void setRadioIp(Ipv4 ip) const;
    // Derived from the radio ID (general settings): its three bytes and the
    // network number (forced into 1..126, else 10, and written back). The
    // server address stays.
    void setRadioIpFromId(std::uint32_t id) const;
    // The server address and the mask are shown, never typed.
    Ipv4 serverIp() const;
    Ipv4 subnetMask() const;

    bool forwardToPc() const;  // on only for 2
    void setForwardToPc(bool on) const;
    unsigned networkNumber() const;
    void setNetworkNumber(unsigned number) const;  // outside 1..126 stores 10
    std::uint32_t rrsRadioId() const;
    void setRrsRadioId(std::int64_t id) const;  // clamped to 1..16776415

    // Ports 0..6: RRS, GPS, TMS, call control, telemetry, data transfer,
    // custom message. A port outside 1024..65535 stores the port's default;
    // a companion value outside 95..127 stores 95 + i.
    unsigned port(std::size_t i) const;
    void setPort(std::size_t i, unsigned port) const;
    unsigned portCompanion(std::size_t i) const;
    void setPortCompanion(std::size_t i, unsigned value) const;
    static unsigned defaultPort(std::size_t i);

    unsigned radioCheckIntervalSeconds() const;
    void setRadioCheckIntervalSeconds(unsigned seconds) const;  // outside 10..600 stores 60
    unsigned rrsDelayedRegistrationSeconds() const;
    void setRrsDelayedRegistrationSeconds(unsigned seconds) const;  // /5, outside 2..24 -> 6
    unsigned rrsRegistrationCount() const;
    void setRrsRegistrationCount(unsigned count) const;  // /5, outside 1..100 -> 12
    unsigned rrsRegistrationIntervalSeconds() const;
    void setRrsRegistrationIntervalSeconds(unsigned seconds) const;  // /10, outside 1..30 -> 3

    // The display corrections: network number outside 1..126 -> 10, RRS ID
    // outside its range -> 1, a port below 1024 -> its default, check
    // interval outside 10..600 -> 60.
    void repair() const;
};

// The network page of a new image.
void buildNetworkDefaults(CodeplugImage& image, const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

/*
 * Provides views over the GPS table and the network page of a CodeplugImage. GpsRecord and
 * NetworkSettings are RecordViews at fixed offsets, and most of their setters replace out-of-range
 * input with a clamp or a default instead of rejecting it; setTargetId is the exception and
 * refuses. GpsTable reads the entry count, and adding or removing entries goes through the generic
 * appendRecord and removeRecord. The build functions write a new image's values, and the two
 * TableFields functions describe the same layouts: field list, offset function, capacity and
 * presence rule.
 */
#include "codeplug/accessories.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "codeplug/general_settings.h"
#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

// GPS record fields.
namespace gf = gps_fields;
namespace nf = network_fields;

constexpr std::size_t kGpsName = gf::kName.at;
// Index 27 in kTimeZoneWords, which is "utc_plus_08_00".
constexpr std::uint8_t kNewTimeZone = 27;

// Network page.

constexpr unsigned kForwardOn = 2;
// Companion bytes range from 95 to 127, and port i falls back to 95 + i.
constexpr unsigned kCompanionBase = 95;
constexpr unsigned kCompanionMax = 127;
constexpr unsigned kPortMin = 1024;
constexpr unsigned kPortMax = 65535;
constexpr unsigned kDefaultCheckInterval = 60;

// Returns its argument so it can wrap an index inline; an index of 7 or more throws out_of_range.
std::size_t checkPort(std::size_t i) {
    if (i >= kNetworkPortCount) {
        throw std::out_of_range("network port index");
    }
    return i;
}

bool inRange(unsigned v, unsigned lo, unsigned hi) {
    return v >= lo && v <= hi;
}

std::uint32_t ipValue(Ipv4 ip) {
    return (std::uint32_t{ip.a} << 24) | (std::uint32_t{ip.b} << 16) | (std::uint32_t{ip.c} << 8) |
           ip.d;
}

Ipv4 ipFromValue(std::uint32_t v) {
    return Ipv4{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Ipv4 loadIp(const CodeplugImage& image, const Field& f) {
    return ipFromValue(fieldValue(image, regions::kNetwork, f));
}

void storeIp(CodeplugImage& image, const Field& f, Ipv4 ip) {
    setFieldValue(image, regions::kNetwork, f, ipValue(ip));
}

// The order matters: gpsTableFields names field 0 as the name field, and that is kName.
constexpr Field kGpsFields[] = {gf::kName, gf::kTimeZone, gf::kRevertChannel, gf::kReportInterval,
                                gf::kTargetId};

constexpr Field kNetworkFields[] = {
    nf::kRadioIp,
    nf::kServerIp,
    nf::kSubnetMask,
    nf::kForwardToPc,
    nf::kNetworkNumber,
    nf::kRrsRadioId,
    nf::kPorts,
    nf::kPortCompanions,
    nf::kRadioCheckInterval,
    nf::kRrsDelayedRegistration,
    nf::kRrsRegistrationCount,
    nf::kRrsRegistrationInterval,
};

}  // namespace

// GPS entries.

GpsRecord::GpsRecord(CodeplugImage& image, std::size_t i)
    : RecordView(image, regions::gpsOffset(i)), index_(i) {}

std::string GpsRecord::name() const {
    return text(kGpsName, kGpsNameSize);
}

// A non-empty text is stored as given. An empty one collects the names of the other entries (this
// index is excluded) and stores the first free default from defaultName.
void GpsRecord::setName(std::string_view v, LangReader& lang) const {
    if (!v.empty()) {
        setText(kGpsName, kGpsNameSize, v);
        return;
    }
    const GpsTable table(image());
    const std::vector<std::string> taken = otherNamesInUse(table, index_);
    setText(kGpsName, kGpsNameSize,
            defaultName(langText(lang, "IDS_GPS"), NameForm::Spaced, regions::kGpsCapacity, taken,
                        kGpsNameSize));
}

unsigned GpsRecord::timeZone() const {
    return get(gf::kTimeZone);
}
// The clamp is to the byte's range, not to the 38 time-zone words, so index 40 is stored as 40.
void GpsRecord::setTimeZone(unsigned index) const {
    set(gf::kTimeZone, std::min(index, 255U));
}

unsigned GpsRecord::revertChannel() const {
    return get(gf::kRevertChannel);
}
// This setter only checks the range and does not check that the channel exists;
// repairRevertChannel checks that.
void GpsRecord::setRevertChannel(unsigned channel) const {
    set(gf::kRevertChannel, channel <= regions::kChannelCapacity ? channel : 0);
}

unsigned GpsRecord::reportIntervalSeconds() const {
    return get(gf::kReportInterval) * 30U;
}
// Division floors: 75 s stores 2 and reads back as 60 s, and anything from 7200 s up stores 240.
void GpsRecord::setReportIntervalSeconds(unsigned seconds) const {
    set(gf::kReportInterval, std::min(seconds / 30, kGpsMaxReportInterval));
}

std::uint32_t GpsRecord::targetId() const {
    return get(gf::kTargetId);
}
// 0 and anything above kMaxRadioId leave the field unchanged and return false.
bool GpsRecord::setTargetId(std::uint32_t id) const {
    if (id < 1 || id > kMaxRadioId) {
        return false;
    }
    set(gf::kTargetId, id);
    return true;
}

// 0 is always kept; a nonzero value survives only if isExistingDigitalChannel accepts it.
void GpsRecord::repairRevertChannel() const {
    const unsigned channel = revertChannel();
    if (channel != 0 && !isExistingDigitalChannel(image(), channel)) {
        set(gf::kRevertChannel, 0);
    }
}

// The name is chosen first, against the other entries' names. An interval of 1 means 30 s, and
// entry 0 gets target ID 1.
void GpsRecord::reset(LangReader& lang) const {
    setName("", lang);
    set(gf::kTimeZone, kNewTimeZone);
    set(gf::kRevertChannel, 0);
    set(gf::kReportInterval, 1);
    set(gf::kTargetId, static_cast<unsigned>(index_ + 1));
}

unsigned GpsTable::count() const {
    return repairCountU8(*image_, regions::kGpsCount, regions::kGpsCapacity);
}

// The lower bound of 1 keeps the table from ever being empty.
void GpsTable::setCount(unsigned count) const {
    image_->setU8(regions::kGpsCount,
                  static_cast<std::uint8_t>(std::clamp<unsigned>(count, 1, capacity())));
}

bool addGpsRecord(CodeplugImage& image, LangReader& lang) {
    const GpsTable table(image);
    // appendRecord resets the new slot through the lambda; an empty result means the table was
    // full.
    return appendRecord(table, [&](std::size_t i) { table.at(i).reset(lang); }).has_value();
}

bool removeGpsRecord(CodeplugImage& image, std::size_t k) {
    return removeRecord(image, GpsTable(image), k, regions::gpsOffset, regions::kGpsSize);
}

void normaliseGpsRevertChannels(CodeplugImage& image, const OptionalDeletion& deletion) {
    const GpsTable table(image);
    const unsigned count = table.count();
    for (std::size_t i = 0; i < count; ++i) {
        const GpsRecord gps = table.at(i);
        // Only entries below the count are remapped through the deletion, and an entry pointing at
        // the deleted channel becomes 0.
        gps.setRevertChannel(adjustReference(gps.revertChannel(), List::Channels, deletion));
    }
}

void buildGpsDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/, LangReader& lang) {
    // The count is 1 while the names are made, so the first entry is
    // "GPS 1" and every other one "GPS 2", as the radio's own reset does.
    const GpsTable table(image);
    table.setCount(1);
    // The loop covers every slot up to capacity, so unused slots also hold defaults.
    for (std::size_t i = 0; i < GpsTable::capacity(); ++i) {
        table.at(i).reset(lang);
    }
}

// Network.

Ipv4 NetworkSettings::radioIp() const {
    return loadIp(image(), nf::kRadioIp);
}

void NetworkSettings::setRadioIp(Ipv4 ip) const {
    ip.a = std::clamp<std::uint8_t>(ip.a, 192, 222);
    ip.d = std::clamp<std::uint8_t>(ip.d, 1, 253);
    storeIp(image(), nf::kRadioIp, ip);
    storeIp(image(), nf::kServerIp, ipFromValue(ipValue(ip) + 1));
}

// This writes through set, bypassing setRadioIp's clamps, so octet a is the network number and the
// server address stays unchanged. With network 10 and ID 0x123456 the result is 10.18.52.86.
void NetworkSettings::setRadioIpFromId(std::uint32_t id) const {
    unsigned network = get(nf::kNetworkNumber);
    if (!inRange(network, 1, 126)) {
        network = kDefaultNetworkNumber;
        set(nf::kNetworkNumber, network);
    }
    set(nf::kRadioIp, network << 24 | (id & 0xffffffU));
}

Ipv4 NetworkSettings::serverIp() const {
    return loadIp(image(), nf::kServerIp);
}
Ipv4 NetworkSettings::subnetMask() const {
    return loadIp(image(), nf::kSubnetMask);
}

bool NetworkSettings::forwardToPc() const {
    // Only the value 2 reads as on; 1 and 3 read as off.
    return get(nf::kForwardToPc) == kForwardOn;
}
void NetworkSettings::setForwardToPc(bool on) const {
    set(nf::kForwardToPc, on ? kForwardOn : 0);
}

unsigned NetworkSettings::networkNumber() const {
    return get(nf::kNetworkNumber);
}
void NetworkSettings::setNetworkNumber(unsigned number) const {
    set(nf::kNetworkNumber, inRange(number, 1, 126) ? number : kDefaultNetworkNumber);
}

std::uint32_t NetworkSettings::rrsRadioId() const {
    return get(nf::kRrsRadioId);
}
// The signed argument makes negative input clamp to 1 instead of wrapping.
void NetworkSettings::setRrsRadioId(std::int64_t id) const {
    set(nf::kRrsRadioId, static_cast<unsigned>(std::clamp<std::int64_t>(id, 1, kMaxRadioId)));
}

// Gives 3002 + i, so port 6 defaults to 3008, even though a new image stores 5000 there.
unsigned NetworkSettings::defaultPort(std::size_t i) {
    checkPort(i);
    return 3002 + static_cast<unsigned>(i);
}

unsigned NetworkSettings::port(std::size_t i) const {
    return get(nf::kPorts, checkPort(i));
}
// An index of 7 or more throws from both checkPort and defaultPort.
void NetworkSettings::setPort(std::size_t i, unsigned port) const {
    set(nf::kPorts, inRange(port, kPortMin, kPortMax) ? port : defaultPort(i), checkPort(i));
}

unsigned NetworkSettings::portCompanion(std::size_t i) const {
    return get(nf::kPortCompanions, checkPort(i));
}
void NetworkSettings::setPortCompanion(std::size_t i, unsigned value) const {
    set(nf::kPortCompanions,
        inRange(value, kCompanionBase, kCompanionMax) ? value
                                                      : kCompanionBase + static_cast<unsigned>(i),
        checkPort(i));
}

unsigned NetworkSettings::radioCheckIntervalSeconds() const {
    return get(nf::kRadioCheckInterval);
}
void NetworkSettings::setRadioCheckIntervalSeconds(unsigned seconds) const {
    set(nf::kRadioCheckInterval, inRange(seconds, 10, 600) ? seconds : kDefaultCheckInterval);
}

unsigned NetworkSettings::rrsDelayedRegistrationSeconds() const {
    return get(nf::kRrsDelayedRegistration) * 5U;
}
// Given 12 s, it stores 2 (10 s). Given 9 s it gets 1, which is out of range, so it stores 6 (30
// s).
void NetworkSettings::setRrsDelayedRegistrationSeconds(unsigned seconds) const {
    const unsigned v = seconds / 5;
    set(nf::kRrsDelayedRegistration, inRange(v, 2, 24) ? v : 6);
}

unsigned NetworkSettings::rrsRegistrationCount() const {
    return get(nf::kRrsRegistrationCount) * 5U;
}
// Stored divided by 5 and read times 5: a count of 60 stores 12, and the fallback 12 reads as 60.
void NetworkSettings::setRrsRegistrationCount(unsigned count) const {
    const unsigned v = count / 5;
    set(nf::kRrsRegistrationCount, inRange(v, 1, 100) ? v : 12);
}

unsigned NetworkSettings::rrsRegistrationIntervalSeconds() const {
    return get(nf::kRrsRegistrationInterval) * 10U;
}
// The accepted range is 10..300 s in steps of 10; the fallback 3 reads as 30 s.
void NetworkSettings::setRrsRegistrationIntervalSeconds(unsigned seconds) const {
    const unsigned v = seconds / 10;
    set(nf::kRrsRegistrationInterval, inRange(v, 1, 30) ? v : 3);
}

// Ports are checked only against their lower bound. Companions, addresses and the RRS timings are
// left as they are.
void NetworkSettings::repair() const {
    if (!inRange(get(nf::kNetworkNumber), 1, 126)) {
        set(nf::kNetworkNumber, kDefaultNetworkNumber);
    }
    if (!inRange(get(nf::kRrsRadioId), 1, kMaxRadioId)) {
        set(nf::kRrsRadioId, 1);
    }
    for (std::size_t i = 0; i < kNetworkPortCount; ++i) {
        if (port(i) < kPortMin) {
            set(nf::kPorts, defaultPort(i), i);
        }
    }
    if (!inRange(get(nf::kRadioCheckInterval), 10, 600)) {
        set(nf::kRadioCheckInterval, kDefaultCheckInterval);
    }
}

// Writes every field directly with setFieldValue; limits and lang are unused. The server address
// is the radio's plus one, as setRadioIp keeps it.
void buildNetworkDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                          LangReader& /*lang*/) {
    const std::size_t base = regions::kNetwork;
    storeIp(image, nf::kRadioIp, Ipv4{192, 168, 10, 1});
    storeIp(image, nf::kServerIp, Ipv4{192, 168, 10, 2});
    storeIp(image, nf::kSubnetMask, Ipv4{255, 255, 255, 0});
    setFieldValue(image, base, nf::kForwardToPc, 0);
    setFieldValue(image, base, nf::kNetworkNumber, kDefaultNetworkNumber);
    setFieldValue(image, base, nf::kRrsRadioId, 1);
    // The custom-message port starts at 5000, not at its out-of-range default.
    constexpr unsigned kNewPorts[kNetworkPortCount] = {3002, 3003, 3004, 3005, 3006, 3007, 5000};
    for (std::size_t i = 0; i < kNetworkPortCount; ++i) {
        setFieldValue(image, base, nf::kPorts, kNewPorts[i], i);
        setFieldValue(image, base, nf::kPortCompanions, kCompanionBase + static_cast<unsigned>(i),
                      i);
    }
    setFieldValue(image, base, nf::kRadioCheckInterval, kDefaultCheckInterval);
    setFieldValue(image, base, nf::kRrsDelayedRegistration, 6);
    // 0x0c is 12, which rrsRegistrationCount reads as 60.
    setFieldValue(image, base, nf::kRrsRegistrationCount, 0x0c);
    setFieldValue(image, base, nf::kRrsRegistrationInterval, 3);
}

const TableFields& gpsTableFields() {
    // Built once on the first call. Presence Counted8 means the entries in use are those below the
    // byte at kGpsCount.
    static const TableFields table{
        .name = "gps_systems",
        .recordWord = "GPS system",
        .list = List::Gps,
        .capacity = regions::kGpsCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::gpsOffset(i); },
        .fields = kGpsFields,
        .nameField = 0,
        .presence = Presence::Counted8,
        .presenceAt = regions::kGpsCount,
        .partSizes = {regions::kGpsSize},
    };
    return table;
}

const TableFields& networkTableFields() {
    // A single record at a fixed offset for any index; capacity and presence keep TableFields' own
    // defaults.
    static const TableFields table{
        .name = "network",
        .recordWord = "network settings",
        .offset = [](std::size_t, std::uint8_t) { return regions::kNetwork; },
        .fields = kNetworkFields,
        .partSizes = {regions::kNetworkSize},
    };
    return table;
}

}  // namespace dmrcps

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
constexpr std::size_t kGpsName = 0;
constexpr std::size_t kGpsTimeZone = 9;
constexpr std::size_t kGpsRevertChannel = 10;
constexpr std::size_t kGpsInterval = 12;
constexpr std::size_t kGpsTarget = 13;
constexpr std::uint8_t kNewTimeZone = 27;

// Network page.
constexpr std::size_t kRadioIp = regions::kNetwork;  // 0x5430
constexpr std::size_t kServerIp = 0x5434;
constexpr std::size_t kSubnetMask = 0x5438;
constexpr std::size_t kForwardToPc = 0x543c;
constexpr std::size_t kNetworkNumber = 0x5440;
constexpr std::size_t kRrsRadioId = 0x5450;
constexpr std::size_t kPorts = 0x5453;  // 3 bytes per port: 16-bit port, companion
constexpr std::size_t kCheckInterval = 0x5468;
constexpr std::size_t kRrsDelayed = 0x5480;
constexpr std::size_t kRrsCount = 0x5481;
constexpr std::size_t kRrsInterval = 0x5482;

constexpr unsigned kForwardOn = 2;
constexpr unsigned kCompanionBase = 95;
constexpr unsigned kCompanionMax = 127;
constexpr unsigned kPortMin = 1024;
constexpr unsigned kPortMax = 65535;
constexpr unsigned kDefaultCheckInterval = 60;

std::size_t portOffset(std::size_t i) {
    if (i >= kNetworkPortCount) {
        throw std::out_of_range("network port index");
    }
    return kPorts + 3 * i;
}

bool inRange(unsigned v, unsigned lo, unsigned hi) {
    return v >= lo && v <= hi;
}

Ipv4 loadIp(const CodeplugImage& image, std::size_t offset) {
    return Ipv4{image.u8(offset + 3), image.u8(offset + 2), image.u8(offset + 1), image.u8(offset)};
}

void storeIp(CodeplugImage& image, std::size_t offset, Ipv4 ip) {
    image.setU8(offset, ip.d);
    image.setU8(offset + 1, ip.c);
    image.setU8(offset + 2, ip.b);
    image.setU8(offset + 3, ip.a);
}

std::uint32_t ipValue(Ipv4 ip) {
    return (std::uint32_t{ip.a} << 24) | (std::uint32_t{ip.b} << 16) | (std::uint32_t{ip.c} << 8) |
           ip.d;
}

Ipv4 ipFromValue(std::uint32_t v) {
    return Ipv4{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

}  // namespace

// GPS entries.

GpsRecord::GpsRecord(CodeplugImage& image, std::size_t i)
    : RecordView(image, regions::gpsOffset(i)), index_(i) {}

std::string GpsRecord::name() const {
    return text(kGpsName, kGpsNameSize);
}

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
    return u8(kGpsTimeZone);
}
void GpsRecord::setTimeZone(unsigned index) const {
    setU8(kGpsTimeZone, static_cast<std::uint8_t>(std::min(index, 255U)));
}

unsigned GpsRecord::revertChannel() const {
    return u16(kGpsRevertChannel);
}
void GpsRecord::setRevertChannel(unsigned channel) const {
    setU16(kGpsRevertChannel,
           static_cast<std::uint16_t>(channel <= regions::kChannelCapacity ? channel : 0));
}

unsigned GpsRecord::reportIntervalSeconds() const {
    return u8(kGpsInterval) * 30U;
}
void GpsRecord::setReportIntervalSeconds(unsigned seconds) const {
    setU8(kGpsInterval, static_cast<std::uint8_t>(std::min(seconds / 30, kGpsMaxReportInterval)));
}

std::uint32_t GpsRecord::targetId() const {
    return u24(kGpsTarget);
}
bool GpsRecord::setTargetId(std::uint32_t id) const {
    if (id < 1 || id > kMaxRadioId) {
        return false;
    }
    setU24(kGpsTarget, id);
    return true;
}

void GpsRecord::repairRevertChannel() const {
    const unsigned channel = revertChannel();
    if (channel != 0 && !isExistingDigitalChannel(image(), channel)) {
        setU16(kGpsRevertChannel, 0);
    }
}

void GpsRecord::reset(LangReader& lang) const {
    setName("", lang);
    setU8(kGpsTimeZone, kNewTimeZone);
    setU16(kGpsRevertChannel, 0);
    setU8(kGpsInterval, 1);
    setU24(kGpsTarget, static_cast<std::uint32_t>(index_ + 1));
}

unsigned GpsTable::count() const {
    return repairCountU8(*image_, regions::kGpsCount, regions::kGpsCapacity);
}

void GpsTable::setCount(unsigned count) const {
    image_->setU8(regions::kGpsCount,
                  static_cast<std::uint8_t>(std::clamp<unsigned>(count, 1, capacity())));
}

bool addGpsRecord(CodeplugImage& image, LangReader& lang) {
    const GpsTable table(image);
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
        gps.setRevertChannel(adjustReference(gps.revertChannel(), List::Channels, deletion));
    }
}

void buildGpsDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/, LangReader& lang) {
    // The count is 1 while the names are made, so the first entry is
    // "GPS 1" and every other one "GPS 2", as the radio's own reset does.
    const GpsTable table(image);
    table.setCount(1);
    for (std::size_t i = 0; i < GpsTable::capacity(); ++i) {
        table.at(i).reset(lang);
    }
}

// Network.

Ipv4 NetworkSettings::radioIp() const {
    return loadIp(image(), kRadioIp);
}

void NetworkSettings::setRadioIp(Ipv4 ip) const {
    ip.a = std::clamp<std::uint8_t>(ip.a, 192, 222);
    ip.d = std::clamp<std::uint8_t>(ip.d, 1, 253);
    storeIp(image(), kRadioIp, ip);
    storeIp(image(), kServerIp, ipFromValue(ipValue(ip) + 1));
}

void NetworkSettings::setRadioIpFromId(std::uint32_t id) const {
    unsigned network = u8(kNetworkNumber);
    if (!inRange(network, 1, 126)) {
        network = kDefaultNetworkNumber;
        setU8(kNetworkNumber, static_cast<std::uint8_t>(network));
    }
    setU24(kRadioIp, id & 0xffffffU);
    setU8(kRadioIp + 3, static_cast<std::uint8_t>(network));
}

Ipv4 NetworkSettings::serverIp() const {
    return loadIp(image(), kServerIp);
}
Ipv4 NetworkSettings::subnetMask() const {
    return loadIp(image(), kSubnetMask);
}

bool NetworkSettings::forwardToPc() const {
    return bits(kForwardToPc, 0, 2) == kForwardOn;
}
void NetworkSettings::setForwardToPc(bool on) const {
    setBits(kForwardToPc, 0, 2, on ? kForwardOn : 0);
}

unsigned NetworkSettings::networkNumber() const {
    return u8(kNetworkNumber);
}
void NetworkSettings::setNetworkNumber(unsigned number) const {
    setU8(kNetworkNumber,
          static_cast<std::uint8_t>(inRange(number, 1, 126) ? number : kDefaultNetworkNumber));
}

std::uint32_t NetworkSettings::rrsRadioId() const {
    return u24(kRrsRadioId);
}
void NetworkSettings::setRrsRadioId(std::int64_t id) const {
    setU24(kRrsRadioId, static_cast<std::uint32_t>(std::clamp<std::int64_t>(id, 1, kMaxRadioId)));
}

unsigned NetworkSettings::defaultPort(std::size_t i) {
    portOffset(i);  // range check
    return 3002 + static_cast<unsigned>(i);
}

unsigned NetworkSettings::port(std::size_t i) const {
    return u16(portOffset(i));
}
void NetworkSettings::setPort(std::size_t i, unsigned port) const {
    setU16(portOffset(i),
           static_cast<std::uint16_t>(inRange(port, kPortMin, kPortMax) ? port : defaultPort(i)));
}

unsigned NetworkSettings::portCompanion(std::size_t i) const {
    return u8(portOffset(i) + 2);
}
void NetworkSettings::setPortCompanion(std::size_t i, unsigned value) const {
    const std::size_t at = portOffset(i) + 2;
    setU8(at, static_cast<std::uint8_t>(
                  inRange(value, kCompanionBase, kCompanionMax) ? value : kCompanionBase + i));
}

unsigned NetworkSettings::radioCheckIntervalSeconds() const {
    return u16(kCheckInterval);
}
void NetworkSettings::setRadioCheckIntervalSeconds(unsigned seconds) const {
    setU16(kCheckInterval,
           static_cast<std::uint16_t>(inRange(seconds, 10, 600) ? seconds : kDefaultCheckInterval));
}

unsigned NetworkSettings::rrsDelayedRegistrationSeconds() const {
    return u8(kRrsDelayed) * 5U;
}
void NetworkSettings::setRrsDelayedRegistrationSeconds(unsigned seconds) const {
    const unsigned v = seconds / 5;
    setU8(kRrsDelayed, static_cast<std::uint8_t>(inRange(v, 2, 24) ? v : 6));
}

unsigned NetworkSettings::rrsRegistrationCount() const {
    return u8(kRrsCount) * 5U;
}
void NetworkSettings::setRrsRegistrationCount(unsigned count) const {
    const unsigned v = count / 5;
    setU8(kRrsCount, static_cast<std::uint8_t>(inRange(v, 1, 100) ? v : 12));
}

unsigned NetworkSettings::rrsRegistrationIntervalSeconds() const {
    return u8(kRrsInterval) * 10U;
}
void NetworkSettings::setRrsRegistrationIntervalSeconds(unsigned seconds) const {
    const unsigned v = seconds / 10;
    setU8(kRrsInterval, static_cast<std::uint8_t>(inRange(v, 1, 30) ? v : 3));
}

void NetworkSettings::repair() const {
    if (!inRange(u8(kNetworkNumber), 1, 126)) {
        setU8(kNetworkNumber, kDefaultNetworkNumber);
    }
    if (!inRange(u24(kRrsRadioId), 1, kMaxRadioId)) {
        setU24(kRrsRadioId, 1);
    }
    for (std::size_t i = 0; i < kNetworkPortCount; ++i) {
        if (port(i) < kPortMin) {
            setU16(portOffset(i), static_cast<std::uint16_t>(defaultPort(i)));
        }
    }
    if (!inRange(u16(kCheckInterval), 10, 600)) {
        setU16(kCheckInterval, kDefaultCheckInterval);
    }
}

void buildNetworkDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                          LangReader& /*lang*/) {
    storeIp(image, kRadioIp, Ipv4{192, 168, 10, 1});
    storeIp(image, kServerIp, Ipv4{192, 168, 10, 2});
    storeIp(image, kSubnetMask, Ipv4{255, 255, 255, 0});
    image.setBits(kForwardToPc, 0, 2, 0);
    image.setU8(kNetworkNumber, kDefaultNetworkNumber);
    image.setU24le(kRrsRadioId, 1);
    // The custom-message port starts at 5000, not at its out-of-range default.
    constexpr unsigned kNewPorts[kNetworkPortCount] = {3002, 3003, 3004, 3005, 3006, 3007, 5000};
    for (std::size_t i = 0; i < kNetworkPortCount; ++i) {
        image.setU16le(portOffset(i), static_cast<std::uint16_t>(kNewPorts[i]));
        image.setU8(portOffset(i) + 2, static_cast<std::uint8_t>(kCompanionBase + i));
    }
    image.setU16le(kCheckInterval, kDefaultCheckInterval);
    image.setU8(kRrsDelayed, 6);
    image.setU8(kRrsCount, 0x0c);
    image.setU8(kRrsInterval, 3);
}

}  // namespace dmrcps

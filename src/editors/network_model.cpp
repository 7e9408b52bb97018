/*
 * Backs the network settings form. A constexpr table lays out the IP, registration and
 * service-port fields, and fill copies NetworkSettings from the image into the form states. The
 * store methods write one edited control back, parsing IP addresses and radio IDs from text.
 * Fields are numbered by NetworkField, and the range checks rely on two runs: the ports from Port0
 * up to Companion0, and their value choices from Companion0 up to Count.
 */
#include "editors/network_model.h"

#include <algorithm>
#include <charconv>

#include "codeplug/accessories.h"
#include "codeplug/general_settings.h"
#include "document/cdmr_doc.h"

namespace dmrcps {
namespace {

using K = SettingKind;
using N = NetworkField;

constexpr int n(N field) {
    return static_cast<int>(field);
}
// These give the field numbers of the i-th service port and of its value choice. storeNumber and
// storeChoice recover i by subtracting port(0) or companion(0).
constexpr int port(int i) {
    return n(N::Port0) + i;
}
constexpr int companion(int i) {
    return n(N::Companion0) + i;
}

constexpr SettingField kAddresses[] = {
    {n(N::RadioIp), K::Address, 1701, "Radio IP Address"},
    {n(N::ServerIp), K::Display, 1703, "Server IP Address"},
    {n(N::SubnetMask), K::Display, 1705, "Subnet Mask"},
    {n(N::ForwardToPc), K::Check, 1707, "Forward Data to PC"},
    {n(N::NetworkNumber), K::Number, 1711, "Radio Network"},
    {n(N::RadioCheckInterval), K::Number, 1736, "Radio Check Interval [s]"},
};
constexpr SettingField kRegistration[] = {
    {n(N::RrsRadioId), K::Digits, 1717, "RRS/GPS Radio ID"},
    {n(N::RrsDelayedRegistration), K::Number, 1740, "Delayed Registration [s]"},
    {n(N::RrsRegistrationCount), K::Number, 1743, "Registration Count"},
    {n(N::RrsRegistrationInterval), K::Number, 1746, "Registration Interval [s]"},
};
constexpr SettingField kPorts[] = {
    {port(0), K::Number, 1721, "RRS Port"},
    {companion(0), K::Choice, 1760, "RRS Value"},
    {port(1), K::Number, 1724, "GPS Port"},
    {companion(1), K::Choice, 1761, "GPS Value"},
    {port(2), K::Number, 1727, "TMS Port"},
    {companion(2), K::Choice, 1762, "TMS Value"},
    {port(3), K::Number, 1730, "Call Control Port"},
    {companion(3), K::Choice, 1763, "Call Control Value"},
    {port(4), K::Number, 1733, "Telemetry Port"},
    {companion(4), K::Choice, 1764, "Telemetry Value"},
    {port(5), K::Number, 1749, "Data Transfer Port"},
    {companion(5), K::Choice, 1765, "Data Transfer Value"},
    {port(6), K::Number, 1755, "Custom Message Port"},
    {companion(6), K::Choice, 1766, "Custom Message Value"},
};
constexpr SettingGroup kGroups[] = {
    {23090, "IP Settings", kAddresses},
    {23091, "Registration", kRegistration},
    {23092, "Service Ports", kPorts},
};

// A value choice offers kCompanionEntries numbers starting at kCompanionFirst. The option index is
// the stored value minus 95, so a stored 100 shows index 5, and picking index 5 stores 100.
constexpr unsigned kCompanionFirst = 95;
constexpr int kCompanionEntries = 33;

std::string ipText(Ipv4 ip) {
    return std::to_string(ip.a) + "." + std::to_string(ip.b) + "." + std::to_string(ip.c) + "." +
           std::to_string(ip.d);
}

}  // namespace

bool parseIpv4(std::string_view text, Ipv4& ip) {
    std::uint8_t* octets[] = {&ip.a, &ip.b, &ip.c, &ip.d};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') {
                return false;
            }
            ++p;
        }
        unsigned value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p || next - p > 3 || value > 255) {
            return false;
        }
        *octets[i] = static_cast<std::uint8_t>(value);
        p = next;
    }
    return p == end;
}

std::span<const SettingGroup> NetworkModel::groups() const {
    return kGroups;
}

void NetworkModel::fill(SettingsForm& form) {
    const NetworkSettings net(doc_.image());
    net.repair();
    auto at = [&form](int field) -> SettingState& { return form[static_cast<std::size_t>(field)]; };
    // Sets a spin field's value, its spin range and step, and its maximum number of typed
    // characters.
    auto number = [&](int field, unsigned value, SpinSettings spin, int maxLength) {
        SettingState& s = at(field);
        s.value = static_cast<int>(value);
        s.spin = std::move(spin);
        s.maxLength = maxLength;
    };
    at(n(N::RadioIp)).text = ipText(net.radioIp());
    at(n(N::RadioIp)).maxLength = 15;
    at(n(N::ServerIp)).text = ipText(net.serverIp());
    at(n(N::SubnetMask)).text = ipText(net.subnetMask());
    const bool forward = net.forwardToPc();
    at(n(N::ForwardToPc)).value = forward ? 1 : 0;
    number(n(N::NetworkNumber), net.networkNumber(), spinRange(1, 126), 3);
    at(n(N::RrsRadioId)).text = std::to_string(net.rrsRadioId());
    at(n(N::RrsRadioId)).maxLength = 8;
    number(n(N::RadioCheckInterval), net.radioCheckIntervalSeconds(), spinRange(10, 600), 3);
    number(n(N::RrsDelayedRegistration), net.rrsDelayedRegistrationSeconds(), spinRange(10, 120, 5),
           3);
    number(n(N::RrsRegistrationCount), net.rrsRegistrationCount(), spinRange(5, 500, 5), 3);
    number(n(N::RrsRegistrationInterval), net.rrsRegistrationIntervalSeconds(),
           spinRange(10, 300, 10), 3);
    // Each service port gets a spin field for ports 1024..65535 (five characters) and a value
    // choice.
    for (int i = 0; i < static_cast<int>(kNetworkPortCount); ++i) {
        const auto index = static_cast<std::size_t>(i);
        number(port(i), net.port(index), spinRange(1024, 65535), 5);
        SettingState& c = at(companion(i));
        c.options = countedNumbers(static_cast<int>(kCompanionFirst), kCompanionEntries);
        c.value = static_cast<int>(net.portCompanion(index) - kCompanionFirst);
    }
    // While data is forwarded to the PC, the four RRS registration fields are shown disabled.
    for (N field : {N::RrsRadioId, N::RrsDelayedRegistration, N::RrsRegistrationCount,
                    N::RrsRegistrationInterval}) {
        at(n(field)).enabled = !forward;
    }
}

// Only the value-choice run is accepted here, and the option index is shifted back by
// kCompanionFirst, so entry 0 stores 95.
ChangeResult NetworkModel::storeChoice(int field, unsigned entry) {
    if (field < companion(0) || field >= n(N::Count)) {
        return ChangeResult::refusedWith({});
    }
    NetworkSettings(doc_.image())
        .setPortCompanion(static_cast<std::size_t>(field - companion(0)), entry + kCompanionFirst);
    return {};
}

// Besides storing the flag, a change asks the ChannelEdit view to refresh.
ChangeResult NetworkModel::storeCheck(int field, bool on) {
    if (field != n(N::ForwardToPc)) {
        return ChangeResult::refusedWith({});
    }
    NetworkSettings(doc_.image()).setForwardToPc(on);
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

ChangeResult NetworkModel::storeNumber(int field, int value) {
    const NetworkSettings net(doc_.image());
    // A negative value is raised to 0 before the unsigned conversion, so it cannot wrap.
    const auto v = static_cast<unsigned>(std::max(value, 0));
    // Port fields go straight to setPort by their position in the run; every other number field is
    // matched by name below.
    if (field >= port(0) && field < companion(0)) {
        net.setPort(static_cast<std::size_t>(field - port(0)), v);
        return {};
    }
    switch (static_cast<N>(field)) {
        case N::NetworkNumber:
            net.setNetworkNumber(v);
            break;
        case N::RadioCheckInterval:
            net.setRadioCheckIntervalSeconds(v);
            break;
        case N::RrsDelayedRegistration:
            net.setRrsDelayedRegistrationSeconds(v);
            break;
        case N::RrsRegistrationCount:
            net.setRrsRegistrationCount(v);
            break;
        case N::RrsRegistrationInterval:
            net.setRrsRegistrationIntervalSeconds(v);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    return {};
}

// An IP that parseIpv4 rejects is refused with "IDS_IP_Invalid". A radio ID is refused with
// "IDS_ID_OutRange" when parseRadioId returns 0. Every other field is refused with an empty
// message.
ChangeResult NetworkModel::storeText(int field, std::string_view text) {
    const NetworkSettings net(doc_.image());
    switch (static_cast<N>(field)) {
        case N::RadioIp: {
            Ipv4 ip;
            if (!parseIpv4(text, ip)) {
                return ChangeResult::refusedWith("IDS_IP_Invalid");
            }
            net.setRadioIp(ip);
            return {};
        }
        case N::RrsRadioId: {
            const std::uint32_t id = parseRadioId(text);
            if (id == 0) {
                return ChangeResult::refusedWith("IDS_ID_OutRange");
            }
            net.setRrsRadioId(id);
            return {};
        }
        default:
            return ChangeResult::refusedWith({});
    }
}

}  // namespace dmrcps

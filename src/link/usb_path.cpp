/*
 * Turns text such as "3-1.4" into a bus and a chain of ports, and back again. It also filters an
 * enumerated device list by the radio's IDs, either into sorted places or into the index of the
 * device to open.
 */
#include "link/usb_path.h"

#include <algorithm>
#include <charconv>

#include "link/usb_transport.h"

namespace dmrcps::link {

namespace {

constexpr std::size_t kMaxPortDepth = 7;

std::optional<int> number(std::string_view text) {
    int value = 0;
    // from_chars must use up the whole text, so "4x", "+4" and "" are refused, as are 0 and
    // anything above 255.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 255) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<UsbPath> parseUsbPath(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto bus = number(text.substr(0, dash));
    if (!bus) {
        return std::nullopt;
    }
    UsbPath path{*bus, {}};
    std::string_view rest = text.substr(dash + 1);
    for (;;) {
        const auto dot = rest.find('.');
        const auto port = number(rest.substr(0, dot));
        // The depth test comes before the push, so an eighth port fails. An empty piece, as in
        // "3-" or "3-1.", fails in number().
        if (!port || path.ports.size() == kMaxPortDepth) {
            return std::nullopt;
        }
        path.ports.push_back(*port);
        if (dot == std::string_view::npos) {
            return path;
        }
        rest = rest.substr(dot + 1);
    }
}

std::string formatUsbPath(const UsbPath& path) {
    std::string text = std::to_string(path.bus) + "-";
    for (std::size_t i = 0; i < path.ports.size(); ++i) {
        text += (i ? "." : "") + std::to_string(path.ports[i]);
    }
    return text;
}

std::vector<UsbPath> radioPaths(std::span<const UsbDeviceEntry> devices) {
    std::vector<UsbPath> paths;
    for (const UsbDeviceEntry& d : devices) {
        if (isRadioDevice(d.vendorId, d.productId)) {
            paths.push_back(d.path);
        }
    }
    // The defaulted <=> orders by bus, then by ports one element at a time: 1-2 comes before
    // 1-2.1, which comes before 1-3.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::size_t> pickRadio(std::span<const UsbDeviceEntry> devices,
                                     const std::optional<UsbPath>& wanted) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (isRadioDevice(devices[i].vendorId, devices[i].productId) &&
            (!wanted || devices[i].path == *wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace dmrcps::link

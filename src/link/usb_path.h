#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dmrcps::link {

// Where a device sits on USB: its bus and the chain of hub port numbers
// leading to it (libusb's port numbers), written "BUS-PORT.PORT...", for
// example "3-1.4". The place stays the same while the radio stays plugged
// into the same socket, so it tells several connected radios apart.
struct UsbPath {
    int bus = 0;
    std::vector<int> ports;

    bool operator==(const UsbPath&) const = default;
    auto operator<=>(const UsbPath&) const = default;
};

// "3-1.4" and the like; nothing for anything else (bus 1..255, 1 to 7 ports
// of 1..255).
std::optional<UsbPath> parseUsbPath(std::string_view text);
std::string formatUsbPath(const UsbPath& path);

// One device as the USB enumeration lists it.
struct UsbDeviceEntry {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    UsbPath path;
};

// The radios among the devices, in the order of their places.
std::vector<UsbPath> radioPaths(std::span<const UsbDeviceEntry> devices);

// The device a link opens: the first radio in enumeration order when no
// place is asked for, otherwise the radio at that place. Nothing when there
// is no such radio.
std::optional<std::size_t> pickRadio(std::span<const UsbDeviceEntry> devices,
                                     const std::optional<UsbPath>& wanted);

}  // namespace dmrcps::link

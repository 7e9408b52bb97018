#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/transport.h"
#include "link/usb_path.h"

namespace dmrcps::link {

// A link chosen by its text:
//   usb              the radio on USB (the default; the first one found)
//   usb:BUS-PORT     the radio at that place on USB ("usb:3-1.4")
//   tcp:HOST:PORT    a virtual radio served over TCP
//   sim              a virtual radio in process holding an empty image
//   sim:IMAGE        a virtual radio in process holding the data file IMAGE
struct LinkTarget {
    enum class Kind { Usb, Tcp, Sim };
    Kind kind = Kind::Usb;
    std::string host;
    std::uint16_t port = 0;
    std::optional<UsbPath> usbPath;  // usb: nothing for the first radio found
    std::filesystem::path image;     // sim: empty for an empty image
};

inline constexpr std::string_view kDefaultLink = "usb";

// "HOST:PORT" (an IPv6 host in brackets: "[::1]:5000"); the port may be 0
// only when `allowZero` is set.
std::optional<std::pair<std::string, std::uint16_t>> parseHostPort(std::string_view text,
                                                                   bool allowZero,
                                                                   std::string* error);

// Nothing, with the reason in `error`, when the text is not a link.
std::optional<LinkTarget> parseLink(std::string_view text, std::string* error);

// The transport of a link, not yet opened. Nothing, with the reason in
// `error`, when the virtual radio's image cannot be read.
std::unique_ptr<Transport> makeTransport(const LinkTarget& target, std::string* error);

// The text of a USB link at a place: "usb:3-1.4".
std::string usbLinkText(const UsbPath& path);

}  // namespace dmrcps::link

/*
 * Turns link text into a LinkTarget, and a LinkTarget into a Transport that is not yet opened.
 * parseLink tries each form in turn (usb, usb:, sim, sim:, tcp:), handing the USB place to
 * parseUsbPath and the TCP address to parseHostPort. makeTransport then builds the USB, TCP or
 * in-process virtual-radio transport, loading a data file into the virtual radio when the target
 * names one.
 */
#include "link/link_string.h"

#include <charconv>

#include "document/data_file.h"
#include "link/sim_transport.h"
#include "link/tcp_transport.h"
#include "link/usb_transport.h"

namespace dmrcps::link {

namespace {

// Every failure message passes through here, so any caller may pass a null `error`.
void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

}  // namespace

std::optional<std::pair<std::string, std::uint16_t>> parseHostPort(std::string_view text,
                                                                   bool allowZero,
                                                                   std::string* error) {
    // The last colon splits host from port, so in "[::1]:5000" the host keeps its own colons and
    // the port is "5000"; a leading colon means an empty host.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        setError(error, "expected HOST:PORT, got \"" + std::string(text) + "\"");
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    // Brackets come off only when both are present; "[::1" keeps its bracket and is passed on as
    // it stands.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned port = 0;
    // from_chars takes no sign or spaces, and the end check rejects trailing text: "50x" fails,
    // and 65536 parses but fails the range test.
    const auto [end, ec] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (host.empty() || portText.empty() || ec != std::errc() ||
        end != portText.data() + portText.size() || port > 65535 || (port == 0 && !allowZero)) {
        setError(error, "expected HOST:PORT, got \"" + std::string(text) + "\"");
        return std::nullopt;
    }
    return std::pair{std::string(host), static_cast<std::uint16_t>(port)};
}

std::optional<LinkTarget> parseLink(std::string_view text, std::string* error) {
    LinkTarget target;
    // The default kind stays Usb with no usbPath, which the target reads as the first radio found.
    if (text == "usb") {
        return target;
    }
    if (text.starts_with("usb:")) {
        target.usbPath = parseUsbPath(text.substr(4));
        if (!target.usbPath) {
            setError(error, "expected usb:BUS-PORT (for example usb:3-1.4), got \"" +
                                std::string(text) + "\"");
            return std::nullopt;
        }
        return target;
    }
    if (text == "sim") {
        target.kind = LinkTarget::Kind::Sim;
        return target;
    }
    // A bare "sim:" fails this size test and falls through to the unknown-link error.
    if (text.starts_with("sim:") && text.size() > 4) {
        target.kind = LinkTarget::Kind::Sim;
        target.image = std::filesystem::path(std::string(text.substr(4)));
        return target;
    }
    if (text.starts_with("tcp:")) {
        // A link's port may never be 0.
        const auto hostPort = parseHostPort(text.substr(4), false, error);
        if (!hostPort) {
            return std::nullopt;
        }
        target.kind = LinkTarget::Kind::Tcp;
        target.host = hostPort->first;
        target.port = hostPort->second;
        return target;
    }
    setError(error, "unknown link \"" + std::string(text) +
                        "\": use usb, usb:BUS-PORT, tcp:HOST:PORT, sim or sim:IMAGE");
    return std::nullopt;
}

std::unique_ptr<Transport> makeTransport(const LinkTarget& target, std::string* error) {
    switch (target.kind) {
        case LinkTarget::Kind::Usb:
            return std::make_unique<UsbTransport>(target.usbPath);
        case LinkTarget::Kind::Tcp:
            return std::make_unique<TcpTransport>(target.host, target.port);
        case LinkTarget::Kind::Sim: {
            CodeplugImage image;
            // With no image path the virtual radio is loaded with a default-constructed, empty
            // image.
            if (!target.image.empty()) {
                const FileResult result = readDataFile(target.image, image);
                if (!result) {
                    setError(error, target.image.string() + ": " +
                                        (result.detail.empty() ? "cannot be read as a data file"
                                                               : result.detail));
                    return nullptr;
                }
            }
            auto radio = std::make_shared<VirtualRadio>();
            radio->loadImage(image);
            return std::make_unique<SimTransport>(std::move(radio));
        }
    }
    // Reached only for a kind outside the enum, and no error text is set.
    return nullptr;
}

std::string usbLinkText(const UsbPath& path) {
    return "usb:" + formatUsbPath(path);
}

}  // namespace dmrcps::link

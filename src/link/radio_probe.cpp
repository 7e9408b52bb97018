/*
 * Identifies a connected radio. It opens the link, runs the search exchange for the identity,
 * enters system information and reads the model region and the serial piece at short addresses. It
 * closes the link on every return and decodes each text from the radio's character set to UTF-8.
 */
#include "link/radio_probe.h"

#include <array>
#include <cstdio>

#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps::link {

namespace {

// Where the texts lie in the radio information memory (short addresses).
constexpr std::uint32_t kModelAt = 0x00;
constexpr std::size_t kModelSize = 64;
constexpr std::uint32_t kSerialPiece = 0x40;  // serial (16 bytes), firmware (16 bytes), ...
constexpr std::size_t kSerialSize = 16;
constexpr std::size_t kFirmwareAt = 0x10;  // within the serial piece

std::string textOf(std::span<const std::uint8_t> bytes) {
    return radioToUtf8(codec::textLoad(bytes));
}

}  // namespace

std::optional<RadioInfo> probeRadio(Transport& transport, const std::function<bool()>& stop,
                                    std::string* error) {
    // The reason gets the link's last error in parentheses only when that text is non-empty, for
    // example "the link cannot be opened (detail)".
    auto failWith = [&](std::string reason) -> std::optional<RadioInfo> {
        const std::string detail = transport.lastError();
        transport.close();
        if (error != nullptr) {
            *error = detail.empty() ? reason : reason + " (" + detail + ")";
        }
        return std::nullopt;
    };
    if (!transport.open()) {
        return failWith("the link cannot be opened");
    }
    const auto identity = linkSearch(transport, stop);
    if (!identity) {
        // A search that fails while `stop` returns true is reported as "cancelled" rather than as
        // no answer.
        return failWith(stop && stop() ? "cancelled" : "the radio does not answer");
    }
    RadioInfo info;
    info.identity = *identity;
    std::array<std::uint8_t, kModelSize> model{};
    std::array<std::uint8_t, kPieceSize> piece{};
    // The steps short-circuit, so a failed step skips the reads after it.
    if (linkEnterSystemInfo(transport) != kLinkOk ||
        linkReadMemory(transport, AddressForm::Short, kModelAt, model) != kLinkOk ||
        linkReadMemory(transport, AddressForm::Short, kSerialPiece, piece) != kLinkOk) {
        return failWith("the radio does not tell its information");
    }
    transport.close();
    info.model = textOf(model);
    // The serial is bytes 0x00..0x0F of the piece and the firmware bytes 0x10..0x1F.
    info.serial = textOf(std::span<const std::uint8_t>(piece).first(kSerialSize));
    info.firmware = textOf(std::span<const std::uint8_t>(piece).subspan(kFirmwareAt, kSerialSize));
    return info;
}

std::string identityHex(const RadioIdentity& identity) {
    std::string text;
    for (std::size_t i = 0; i < identity.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", identity[i]);
        // Bytes are joined by single spaces, with none before the first.
        text += (i ? " " : "") + std::string(hex);
    }
    return text;
}

}  // namespace dmrcps::link

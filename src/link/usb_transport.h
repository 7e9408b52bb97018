#pragma once

#include <libusb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/byte_queue.h"
#include "link/transport.h"
#include "link/usb_path.h"

namespace dmrcps::link {

inline constexpr std::uint16_t kRadioVendorId = 0x0483;
inline constexpr std::uint16_t kRadioProductId = 0x5780;

bool isRadioDevice(std::uint16_t vendorId, std::uint16_t productId);

// Every device on USB with its place; empty, with the reason in `error`,
// when USB cannot be looked at.
std::vector<UsbDeviceEntry> listUsbDevices(libusb_context* context, std::string* error);
// The places of the radios connected now, in order.
std::vector<UsbPath> listUsbRadios(std::string* error);

// The endpoints the radio is spoken to through: the first interface setting
// that has an IN and an OUT endpoint of the bulk type (or, failing that, of
// the interrupt type).
struct RadioEndpoints {
    int interfaceNumber = 0;
    int altSetting = 0;
    std::uint8_t in = 0;
    std::uint8_t out = 0;
    std::uint16_t inPacketSize = 64;
    std::uint16_t outPacketSize = 64;
    bool interrupt = false;  // interrupt instead of bulk transfers
};
std::optional<RadioEndpoints> findRadioEndpoints(const libusb_config_descriptor& config);

// The radio on USB through libusb: the first device with the radio's vendor
// and product ID is opened (a second one is never tried, even when the first
// cannot be opened), or the one at a given place, its interface claimed, a kernel driver detached
// while it is held. Writes complete within kWriteLimit; a read waits for data up to its limit.
// libusb cancels a transfer that reaches its time-out and waits for the cancellation before the
// call returns, so no transfer is left pending into memory that is gone.
//
// The device delivers whole packets, which may hold more than a read asked
// for: the rest waits for the next read (or a purge).
class UsbTransport : public Transport {
public:
    // `place`: the radio at that place on USB; nothing: the first radio.
    explicit UsbTransport(std::optional<UsbPath> place = std::nullopt);
    ~UsbTransport() override;
    UsbTransport(const UsbTransport&) = delete;
    UsbTransport& operator=(const UsbTransport&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() const override { return handle_ != nullptr; }
    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::span<std::uint8_t> buffer, Millis wait) override;
    bool exhausted() const override { return handle_ == nullptr || failed_; }
    std::string lastError() const override { return error_; }

protected:
    Millis purgeReadWait() const override { return Millis{10}; }

private:
    int transfer(std::uint8_t endpoint, std::uint8_t* data, int length, int* done,
                 unsigned timeoutMs);
    void noteError(int rc, const char* what);

    std::optional<UsbPath> place_;
    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    RadioEndpoints endpoints_;
    bool claimed_ = false;
    bool failed_ = false;
    std::string error_;
    ByteQueue received_;
    std::vector<std::uint8_t> packet_;
};

}  // namespace dmrcps::link

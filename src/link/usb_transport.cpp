/*
 * Speaks to the radio through libusb. It finds the radio among the enumerated devices by vendor
 * and product ID or by place, picks an endpoint pair and claims its interface. open() goes through
 * pickRadio and findRadioEndpoints; on any failure after the device is opened it calls close(),
 * leaving the reason in error_. A read brings in one packet at a time into packet_ and queues it
 * in received_, so later reads are served from the queue before USB is asked again. An error other
 * than a time-out sets failed_: exhausted() then turns true and no transfer is started until a
 * successful open().
 */
#include "link/usb_transport.h"

#include <algorithm>

namespace dmrcps::link {

bool isRadioDevice(std::uint16_t vendorId, std::uint16_t productId) {
    return vendorId == kRadioVendorId && productId == kRadioProductId;
}

std::optional<RadioEndpoints> findRadioEndpoints(const libusb_config_descriptor& config) {
    // Bulk pairs are searched across every interface first; interrupt pairs are tried only when no
    // setting has a bulk pair.
    for (int pass = 0; pass < 2; ++pass) {
        const int wanted = pass == 0 ? LIBUSB_TRANSFER_TYPE_BULK : LIBUSB_TRANSFER_TYPE_INTERRUPT;
        for (int i = 0; i < config.bNumInterfaces; ++i) {
            const libusb_interface& iface = config.interface[i];
            for (int a = 0; a < iface.num_altsetting; ++a) {
                const libusb_interface_descriptor& setting = iface.altsetting[a];
                std::optional<std::uint8_t> in;
                std::optional<std::uint8_t> out;
                // It is declared per setting, so packet sizes seen in a setting without a full
                // pair do not carry into the next one.
                RadioEndpoints found;
                for (int e = 0; e < setting.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = setting.endpoint[e];
                    if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != wanted) {
                        continue;
                    }
                    const bool isIn =
                        (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
                    // Only the first IN and the first OUT endpoint of the wanted type in a setting
                    // count.
                    if (isIn && !in) {
                        in = ep.bEndpointAddress;
                        // The low 11 bits of wMaxPacketSize hold the packet size; the bits above
                        // them are dropped.
                        found.inPacketSize = ep.wMaxPacketSize & 0x7FF;
                    } else if (!isIn && !out) {
                        out = ep.bEndpointAddress;
                        found.outPacketSize = ep.wMaxPacketSize & 0x7FF;
                    }
                }
                if (in && out) {
                    found.interfaceNumber = setting.bInterfaceNumber;
                    found.altSetting = setting.bAlternateSetting;
                    found.in = *in;
                    found.out = *out;
                    found.interrupt = pass == 1;
                    return found;
                }
            }
        }
    }
    return std::nullopt;
}

namespace {

UsbDeviceEntry entryOf(libusb_device* device, const libusb_device_descriptor& desc) {
    UsbDeviceEntry entry{desc.idVendor, desc.idProduct, {libusb_get_bus_number(device), {}}};
    std::uint8_t ports[8] = {};
    // A negative result, an error, runs the loop zero times and leaves the port list empty.
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    for (int p = 0; p < depth; ++p) {
        entry.path.ports.push_back(ports[p]);
    }
    return entry;
}

}  // namespace

std::vector<UsbDeviceEntry> listUsbDevices(libusb_context* context, std::string* error) {
    std::vector<UsbDeviceEntry> entries;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0) {
        if (error != nullptr) {
            *error = std::string("USB device list: ") +
                     libusb_strerror(static_cast<libusb_error>(count));
        }
        return entries;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor desc{};
        // A device whose descriptor cannot be read is left out of the list; the listing goes on
        // with the rest.
        if (libusb_get_device_descriptor(list[i], &desc) != 0) {
            continue;
        }
        entries.push_back(entryOf(list[i], desc));
    }
    // The 1 unreferences each device. The entries hold only copied numbers, so nothing points into
    // the freed list.
    libusb_free_device_list(list, 1);
    return entries;
}

std::vector<UsbPath> listUsbRadios(std::string* error) {
    libusb_context* context = nullptr;
    // It uses a context of its own, ended before returning, so no transport needs to exist.
    if (const int rc = libusb_init(&context); rc != 0) {
        if (error != nullptr) {
            *error = std::string("USB: ") + libusb_strerror(static_cast<libusb_error>(rc));
        }
        return {};
    }
    const std::vector<UsbDeviceEntry> devices = listUsbDevices(context, error);
    libusb_exit(context);
    return radioPaths(devices);
}

UsbTransport::UsbTransport(std::optional<UsbPath> place) : place_(std::move(place)) {}

UsbTransport::~UsbTransport() {
    // The handle is closed before the context it was opened in is ended.
    close();
    if (context_ != nullptr) {
        libusb_exit(context_);
    }
}

void UsbTransport::noteError(int rc, const char* what) {
    error_ = std::string(what) + ": " + libusb_strerror(static_cast<libusb_error>(rc));
    if (rc == LIBUSB_ERROR_ACCESS) {
        error_ += " (the udev rule of the package gives the logged-in user access)";
    }
}

bool UsbTransport::open() {
    close();
    // Later steps treat an empty error_ as success, so it must start empty.
    error_.clear();
    if (context_ == nullptr) {
        if (const int rc = libusb_init(&context_); rc != 0) {
            context_ = nullptr;
            noteError(rc, "USB");
            return false;
        }
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0) {
        noteError(static_cast<int>(count), "USB device list");
        return false;
    }
    // entries and devices are filled in step and skip the same devices. The index that pickRadio
    // returns into entries therefore names the same device in devices.
    std::vector<UsbDeviceEntry> entries;
    std::vector<libusb_device*> devices;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) != 0) {
            continue;
        }
        entries.push_back(entryOf(list[i], desc));
        devices.push_back(list[i]);
    }
    const auto picked = pickRadio(entries, place_);
    libusb_device* radio = picked ? devices[*picked] : nullptr;
    if (radio == nullptr) {
        error_ =
            place_ ? "no radio found at usb:" + formatUsbPath(*place_) : "no radio found on USB";
    } else if (const int openRc = libusb_open(radio, &handle_); openRc != 0) {
        handle_ = nullptr;
        noteError(openRc, "opening the radio");
    } else {
        libusb_config_descriptor* config = nullptr;
        int rc = libusb_get_active_config_descriptor(radio, &config);
        std::optional<RadioEndpoints> endpoints;
        if (rc == 0) {
            endpoints = findRadioEndpoints(*config);
            libusb_free_config_descriptor(config);
        }
        if (!endpoints) {
            if (rc == 0) {
                error_ = "the radio offers no bulk endpoints";
            } else {
                noteError(rc, "reading the radio's configuration");
            }
        } else {
            endpoints_ = *endpoints;
            // Lets libusb detach a kernel driver bound to the interface when it is claimed, and
            // reattach it when the interface is released.
            libusb_set_auto_detach_kernel_driver(handle_, 1);
            rc = libusb_claim_interface(handle_, endpoints_.interfaceNumber);
            // claimed_ is set before the alternate setting is chosen, so close() still releases
            // the interface when that step fails.
            claimed_ = rc == 0;
            if (rc == 0 && endpoints_.altSetting != 0) {
                rc = libusb_set_interface_alt_setting(handle_, endpoints_.interfaceNumber,
                                                      endpoints_.altSetting);
            }
            if (rc != 0) {
                noteError(rc, "claiming the radio's interface");
            }
        }
        // Any failure after libusb_open left its reason in error_; close() drops the handle, so
        // open() returns false.
        if (!error_.empty()) {
            close();
        }
    }
    // The list is unreferenced even on success, because libusb_open holds its own reference to the
    // opened device.
    libusb_free_device_list(list, 1);
    if (handle_ != nullptr) {
        // One packet per transfer: a transfer ends with each packet, so a
        // reply that fills its last packet exactly is not held back waiting
        // for more.
        packet_.assign(std::max<std::size_t>(endpoints_.inPacketSize, 64), 0);
        received_.clear();
        // failed_ is cleared only here, after a successful open.
        failed_ = false;
    }
    return handle_ != nullptr;
}

void UsbTransport::close() {
    if (handle_ != nullptr) {
        if (claimed_) {
            libusb_release_interface(handle_, endpoints_.interfaceNumber);
        }
        libusb_close(handle_);
        handle_ = nullptr;
    }
    claimed_ = false;
    received_.clear();
}

int UsbTransport::transfer(std::uint8_t endpoint, std::uint8_t* data, int length, int* done,
                           unsigned timeoutMs) {
    // A time-out of 0 would mean "no limit" to libusb.
    timeoutMs = std::max(timeoutMs, 1u);
    return endpoints_.interrupt
               ? libusb_interrupt_transfer(handle_, endpoint, data, length, done, timeoutMs)
               : libusb_bulk_transfer(handle_, endpoint, data, length, done, timeoutMs);
}

std::size_t UsbTransport::write(std::span<const std::uint8_t> bytes) {
    if (handle_ == nullptr || failed_) {
        return 0;
    }
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());  // libusb takes a mutable buffer
    int done = 0;
    const auto limit = static_cast<unsigned>(kWriteLimit.count());
    int rc = transfer(endpoints_.out, copy.data(), static_cast<int>(copy.size()), &done, limit);
    // A transfer that fills its last packet exactly is ended by a zero-length
    // packet, so the radio sees where the frame ends.
    if (rc == 0 && !endpoints_.interrupt && !copy.empty() && endpoints_.outPacketSize > 0 &&
        copy.size() % endpoints_.outPacketSize == 0) {
        int none = 0;
        rc = transfer(endpoints_.out, copy.data(), 0, &none, limit);
    }
    if (rc != 0) {
        noteError(rc, "writing to the radio");
        // A time-out leaves the link usable for another attempt. Any other error marks it failed,
        // so later writes return 0 at once.
        if (rc != LIBUSB_ERROR_TIMEOUT) {
            failed_ = true;
        }
        return 0;
    }
    return static_cast<std::size_t>(done);
}

std::size_t UsbTransport::read(std::span<std::uint8_t> buffer, Millis wait) {
    if (handle_ == nullptr || buffer.empty()) {
        return 0;
    }
    // A transfer is started only when the queue is empty. Bytes left from an earlier packet are
    // handed out first without touching USB, and after a failure only the bytes already queued are
    // delivered.
    if (received_.empty() && !failed_) {
        int done = 0;
        const int rc =
            transfer(endpoints_.in, packet_.data(), static_cast<int>(packet_.size()), &done,
                     static_cast<unsigned>(std::max<Millis::rep>(wait.count(), 0)));
        // A transfer that timed out may still have brought some bytes.
        if (done > 0) {
            received_.push(
                std::span<const std::uint8_t>(packet_).first(static_cast<std::size_t>(done)));
        }
        if (rc != 0 && rc != LIBUSB_ERROR_TIMEOUT) {
            noteError(rc, "reading from the radio");
            failed_ = true;
        }
    }
    // A packet larger than the buffer leaves its rest queued for the next read. Example: 64 bytes
    // arrive for a 10-byte buffer, so 10 are returned now and 54 stay queued.
    return received_.take(buffer);
}

}  // namespace dmrcps::link

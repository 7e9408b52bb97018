#pragma once

#include <string_view>

// The factory permissions: writing the serial number and the MAC address.
// They hold for the rest of the program run (the desktop's hub keeps them)
// and are saved nowhere; changing them takes the factory access code.
namespace dmrcps::service {

inline constexpr std::string_view kFactoryCode = "61730482";

struct FactoryPermissions {
    bool serialNumber = false;
    bool macAddress = false;
};

// The factory form: the two boxes and OK stay locked until the code has been
// typed exactly; once unlocked, a later text does not lock them again.
class FactoryForm {
public:
    explicit FactoryForm(FactoryPermissions current) : permissions_(current) {}

    void setCode(std::string_view text);
    bool unlocked() const { return unlocked_; }
    FactoryPermissions permissions() const { return permissions_; }
    void setSerialNumber(bool on);
    void setMacAddress(bool on);

private:
    FactoryPermissions permissions_;
    bool unlocked_ = false;
};

}  // namespace dmrcps::service

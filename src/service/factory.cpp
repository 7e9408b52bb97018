/*
 * Changes to either permission are ignored until setCode has received the exact factory code, and
 * once unlocked the form stays unlocked for its whole life.
 */
#include "service/factory.h"

namespace dmrcps::service {

void FactoryForm::setCode(std::string_view text) {
    if (text == kFactoryCode) {
        unlocked_ = true;
    }
}

void FactoryForm::setSerialNumber(bool on) {
    if (unlocked_) {
        permissions_.serialNumber = on;
    }
}

void FactoryForm::setMacAddress(bool on) {
    if (unlocked_) {
        permissions_.macAddress = on;
    }
}

}  // namespace dmrcps::service

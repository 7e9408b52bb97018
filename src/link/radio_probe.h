#pragma once

#include <functional>
#include <optional>
#include <string>

#include "link/exchanges.h"
#include "link/transport.h"

namespace dmrcps::link {

// Who a connected radio is: its identity (the search reply) and the texts of
// its radio information memory.
struct RadioInfo {
    RadioIdentity identity{};
    std::string model;     // model code
    std::string serial;    // serial number
    std::string firmware;  // firmware version
};

// Opens the link, searches the radio, reads its information memory and
// closes the link again. Nothing, with the reason in `error`, when the link
// does not open or the radio does not answer; `stop` ends the search early.
std::optional<RadioInfo> probeRadio(Transport& transport, const std::function<bool()>& stop,
                                    std::string* error);

// The identity as hex bytes: "44 4D 52 35 39 30 36".
std::string identityHex(const RadioIdentity& identity);

}  // namespace dmrcps::link

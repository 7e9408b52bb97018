#include "codeplug/field_tables.h"

#include <array>

#include "codeplug/channels.h"

namespace dmrcps {

std::span<const TableFields* const> fieldTables() {
    static const std::array tables{
        &channelTableFields(),
        &vfoTableFields(),
    };
    return tables;
}

const TableFields* tableOfList(List list) {
    for (const TableFields* t : fieldTables()) {
        if (t->list == list) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace dmrcps

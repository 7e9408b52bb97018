#pragma once

#include <span>

#include "image/fields.h"

namespace dmrcps {

// Every table with declared fields, in the order the text form writes them.
// A table added here appears in the text form, its import and the field
// comparison at once.
std::span<const TableFields* const> fieldTables();

// The table whose records other tables' references to `list` name.
const TableFields* tableOfList(List list);

}  // namespace dmrcps

#include "link/sector_map.h"

#include <gtest/gtest.h>

namespace dmrcps::link {
namespace {

TEST(SectorTable, TheLowestSectorHoldsATagAndLaterCopiesCountAsFree) {
    SectorTable table({0, 10});
    table.enter(0, 0x21);  // sector 0 is never used and hides nothing
    table.enter(3, 0x21);
    table.enter(5, 0x21);  // a second copy of the tag
    table.enter(6, 0x30);
    EXPECT_EQ(table.find(0x21), 3u);
    EXPECT_EQ(table.at(5), 0);
    EXPECT_EQ(table.find(0x30), 6u);
    EXPECT_EQ(table.findFree(), 1u);  // never sector 0
    EXPECT_EQ(table.find(0x44), std::nullopt);
}

}  // namespace
}  // namespace dmrcps::link

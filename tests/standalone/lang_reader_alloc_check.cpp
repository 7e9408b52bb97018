// Lookups in the language file run for every text the program shows; after
// open() they must neither allocate nor touch the disk. This check replaces
// the global allocator with a counting one, so it runs as its own program.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "resources/lang_reader.h"

namespace {
std::atomic<long> allocations{0};

void* countedAllocation(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace dmrcps {
namespace {

TEST(LangReaderAllocation, TheCountingAllocatorIsInPlace) {
    const long before = allocations.load();
    // A direct call, which the compiler may not leave out as it may a new-expression.
    void* block = ::operator new(16);
    ::operator delete(block);
    EXPECT_EQ(allocations.load() - before, 1);
}

TEST(LangReaderAllocation, LookupsAfterOpenDoNotAllocate) {
    char folder[] = "/tmp/dmrcps-alloc-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/lang.lng";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "; texts\r\n[String]\r\nIDS_A=Alpha\r\nIDS_B = \"  Beta  \"\r\n#IDS_C=no\r\n"
            "[Resource]\r\n100=About\r\n[DCh_PowerLevel]\r\n0=Low\r\n1=High\r\n"
            "[Numbers]\r\nHEX=0x7f\r\n",
            f);
        std::fclose(f);
    }
    LangReader reader;
    ASSERT_TRUE(reader.open(path));

    char buffer[LangReader::kBufferSize];
    long total = 0;
    const long before = allocations.load();
    for (int round = 0; round < 3; ++round) {
        total += reader.getString("String", "IDS_A", buffer);
        total += reader.getString("Resource", "100", buffer);
        total += reader.getString("string", "IDS_B", buffer);  // wraps to the start
        total += reader.getString("String", "IDS_MISSING", buffer);
        total += reader.getString("Missing", "IDS_A", buffer);
        total += reader.getString("DCh_PowerLevel", "1", buffer);
        total += reader.getValue("DCh_PowerLevel", "0", buffer);
        total += reader.getInt("Numbers", "HEX");
        total += reader.getInt("Numbers", "MISSING");
        total += reader.getString(nullptr, nullptr, buffer);
        total += reader.getString("DCh_PowerLevel", nullptr, buffer);
        total += reader.getString("", "IDS_A", buffer);
    }
    const long during = allocations.load() - before;

    EXPECT_EQ(during, 0);
    EXPECT_GT(total, 0);  // the lookups did find their values
    reader.close();
    ::unlink(path.c_str());
    ::rmdir(folder);
}

}  // namespace
}  // namespace dmrcps

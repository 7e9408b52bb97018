#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/codeplug_image.h"
#include "image/record.h"
#include "image/references.h"

// What the analog signalling tables share: a one-byte count of the entries in
// use, records moved down when an entry goes, names compared with the other
// entries in use, and references by 0-based index.
namespace dmrcps {

// A table whose entries in use are counted by one byte of the image.
class CountedTable {
public:
    CountedTable(CodeplugImage& image, std::size_t countOffset, std::size_t capacity)
        : image_(&image), countOffset_(countOffset), capacity_(capacity) {}

    // The number of entries in use. The radio reads a stored 0 or a number
    // above the capacity as 1; the repaired number is written back.
    std::size_t count() const;
    // `n` must lie in 1..capacity (std::out_of_range otherwise).
    void setCount(std::size_t n) const;
    std::size_t capacity() const { return capacity_; }
    CodeplugImage& image() const { return *image_; }

protected:
    // Throws std::out_of_range unless i < capacity.
    void checkIndex(std::size_t i) const;

private:
    CodeplugImage* image_;
    std::size_t countOffset_;
    std::size_t capacity_;
};

// A 0-based reference `r` to `list` after the deletion: the deleted entry's
// reference becomes 0, references above it move down by one, others stay.
std::uint32_t adjustIndexReference(std::uint32_t r, List list, const OptionalDeletion& deletion);

}  // namespace dmrcps

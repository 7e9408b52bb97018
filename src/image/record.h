#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/fields.h"

namespace dmrcps {

// A view of one record of a table: the image and the record's offset. Record
// classes derive from it and name one getter and one setter per field; the
// helpers below take offsets relative to the record. A view holds no data of
// its own and is cheap to copy.
class RecordView {
public:
    RecordView(CodeplugImage& image, std::size_t offset) : image_(&image), offset_(offset) {}

    std::size_t offset() const { return offset_; }
    CodeplugImage& image() const { return *image_; }

protected:
    // A declared field of the record's first part (element `e` of a
    // repeated one).
    unsigned get(const Field& f, std::size_t e = 0) const {
        return fieldValue(*image_, offset_, f, e);
    }
    void set(const Field& f, unsigned v, std::size_t e = 0) const {
        setFieldValue(*image_, offset_, f, v, e);
    }

    std::uint8_t u8(std::size_t at) const { return image_->u8(offset_ + at); }
    void setU8(std::size_t at, std::uint8_t v) const { image_->setU8(offset_ + at, v); }
    std::uint16_t u16(std::size_t at) const { return image_->u16le(offset_ + at); }
    void setU16(std::size_t at, std::uint16_t v) const { image_->setU16le(offset_ + at, v); }
    std::uint32_t u24(std::size_t at) const { return image_->u24le(offset_ + at); }
    void setU24(std::size_t at, std::uint32_t v) const { image_->setU24le(offset_ + at, v); }
    bool bit(std::size_t at, unsigned b) const { return image_->bit(offset_ + at, b); }
    void setBit(std::size_t at, unsigned b, bool on) const { image_->setBit(offset_ + at, b, on); }
    unsigned bits(std::size_t at, unsigned shift, unsigned width) const {
        return image_->bits(offset_ + at, shift, width);
    }
    void setBits(std::size_t at, unsigned shift, unsigned width, unsigned v) const {
        image_->setBits(offset_ + at, shift, width, v);
    }

    std::string text(std::size_t at, std::size_t size) const {
        return codec::textLoad(image_->bytes(offset_ + at, size));
    }
    void setText(std::size_t at, std::size_t size, std::string_view v) const {
        codec::textStore(v, image_->bytes(offset_ + at, size));
    }
    std::string freq(std::size_t at) const {
        return codec::freqLoadText(image_->bytes(offset_ + at, codec::kFreqWidth));
    }
    void setFreq(std::size_t at, std::string_view v) const {
        codec::freqStoreText(v, image_->bytes(offset_ + at, codec::kFreqWidth));
    }

private:
    CodeplugImage* image_;
    std::size_t offset_;
};

// Where record i of a table lies (the offset functions of regions.h).
using RecordOffset = std::size_t (*)(std::size_t);

// Deleting record `first` of a table holding `count` records: records
// first + 1 .. count - 1 each move one place down. The last place keeps its
// old bytes; what becomes of it is the table's business.
void moveRecordsDown(CodeplugImage& image, RecordOffset offset, std::size_t size, std::size_t first,
                     std::size_t count);

// Appends a record to a counted table (one with count(), setCount() and
// capacity()): the count grows first, so the new record's defaults (its
// default name among them) see the table as it will be, then `reset(index)`
// fills the record. Nothing happens when the table is full.
template <class Table, class Reset>
std::optional<std::size_t> appendRecord(const Table& table, Reset&& reset) {
    const std::size_t n = table.count();
    if (n >= table.capacity()) {
        return std::nullopt;
    }
    table.setCount(n + 1);
    reset(n);
    return n;
}

// Removes record k of a counted table whose records lie at `offset`: the
// later records in use move down by one, the count drops by one and the freed
// last record keeps its old bytes. Nothing happens (false) when k is not in
// use or is the only record left, since every table keeps at least one.
template <class Table>
bool removeRecord(CodeplugImage& image, const Table& table, std::size_t k, RecordOffset offset,
                  std::size_t size) {
    const std::size_t n = table.count();
    if (n <= 1 || k >= n) {
        return false;
    }
    moveRecordsDown(image, offset, size, k, n);
    table.setCount(n - 1);
    return true;
}

// A stored count as the radio reads it: 0 or above `capacity` counts as 1,
// and the repaired value is written back.
unsigned repairCountU8(CodeplugImage& image, std::size_t offset, unsigned capacity);
unsigned repairCountU16(CodeplugImage& image, std::size_t offset, unsigned capacity);

}  // namespace dmrcps

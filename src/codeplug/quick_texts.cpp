/*
 * Reads and writes the quick text records of a codeplug image. Each QuickTextRecord is a view at
 * the offset that regions::quickTextOffset gives for its index. QuickTextTable owns the count byte
 * that says how many records are in use. setText either stores a typed text or, for an empty one,
 * builds a default that avoids the texts of the other counted records; it then sets the length
 * byte from what was actually stored. Adding and removing go through the shared appendRecord and
 * removeRecord helpers, and quickTextTableFields describes the same layout to table-driven code.
 */
#include "codeplug/quick_texts.h"

#include <algorithm>
#include <vector>

#include "image/naming.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

namespace qf = quick_text_fields;

constexpr std::size_t kTextAt = qf::kText.at;

constexpr Field kQuickTextFields[] = {qf::kLength, qf::kText};

}  // namespace

QuickTextRecord::QuickTextRecord(CodeplugImage& image, std::size_t i)
    : RecordView(image, regions::quickTextOffset(i)), index_(i) {}

std::size_t QuickTextRecord::length() const {
    // The clamp means a stored 200 reads as 128, so field.first(length()) in text() never runs
    // past the 128-byte field.
    return std::min<std::size_t>(get(qf::kLength), kQuickTextMaxLength);
}

void QuickTextRecord::setLength(std::size_t n) const {
    set(qf::kLength, static_cast<unsigned>(std::min(n, kQuickTextMaxLength)));
}

std::string QuickTextRecord::text() const {
    const auto field = image().bytes(offset() + kTextAt, kQuickTextMaxLength);
    // A leading 0x00 or 0xFF counts as an unwritten field, whatever the length byte says.
    if (field[0] == 0x00 || field[0] == 0xff) {
        return {};
    }
    // Only the counted bytes are taken, and the text ends early at a zero; for example, length 5
    // over "Hi\0\0\0" gives "Hi".
    const auto shown = field.first(length());
    return std::string(shown.begin(), std::find(shown.begin(), shown.end(), std::uint8_t{0}));
}

void QuickTextRecord::setText(std::string_view text, LangReader& lang) const {
    std::string chosen(text);
    if (chosen.empty()) {
        const QuickTextTable table(image());
        const std::size_t n = table.count();
        std::vector<std::string> taken;
        for (std::size_t i = 0; i < n; ++i) {
            // The record's own text is left out so that its current text does not block it from
            // getting the same default again.
            if (i != index_) {
                taken.push_back(table.at(i).text());
            }
        }
        chosen = defaultName(langText(lang, "IDS_MESSAGE"), NameForm::Spaced, table.capacity(),
                             taken, kQuickTextMaxLength);
    }
    const auto field = image().bytes(offset() + kTextAt, kQuickTextMaxLength);
    // Zero-filling first keeps the padding after a shorter text at zero, so the find below stops
    // at the stored end; a text filling all 128 bytes yields field.end() and a length of 128.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    // The codec cuts at 128 bytes without splitting a double-byte character;
    // the length byte counts what was actually stored.
    codec::textStore(chosen, field);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    setLength(static_cast<std::size_t>(end - field.begin()));
}

std::size_t QuickTextTable::count() const {
    return repairCountU8(*image_, regions::kQuickTextCount, capacity());
}

void QuickTextTable::setCount(std::size_t n) const {
    // setCount(0) stores 1 and setCount(25) stores 20, so the table always keeps at least one
    // text.
    image_->setU8(regions::kQuickTextCount,
                  static_cast<std::uint8_t>(std::clamp<std::size_t>(n, 1, capacity())));
}

std::optional<std::size_t> addQuickTextRecord(CodeplugImage& image, LangReader& lang) {
    const QuickTextTable table(image);
    // appendRecord picks the new index; the callback gives that record a default text.
    return appendRecord(table, [&](std::size_t i) { table.at(i).setText({}, lang); });
}

bool removeQuickTextRecord(CodeplugImage& image, std::size_t s) {
    return removeRecord(image, QuickTextTable(image), s, regions::quickTextOffset,
                        regions::kQuickTextSize);
}

void buildQuickTextDefaults(CodeplugImage& image, const codec::BandLimits& /*limits*/,
                            LangReader& lang) {
    const QuickTextTable table(image);
    // The count is set to 1 before setText runs, so the default-name search looks only at record
    // 0, skips it as itself, and finds nothing taken.
    table.setCount(1);
    table.at(0).setText({}, lang);
}

const TableFields& quickTextTableFields() {
    // Built once on first use; there is no nameField, and presence comes from the single count
    // byte at kQuickTextCount.
    static const TableFields table{
        .name = "quick_texts",
        .recordWord = "quick text",
        .list = List::QuickTexts,
        .capacity = regions::kQuickTextCapacity,
        .offset = [](std::size_t i, std::uint8_t) { return regions::quickTextOffset(i); },
        .fields = kQuickTextFields,
        .presence = Presence::Counted8,
        .presenceAt = regions::kQuickTextCount,
        .partSizes = {regions::kQuickTextSize},
    };
    return table;
}

}  // namespace dmrcps

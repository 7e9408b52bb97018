/*
 * Backs the encryption key grid by reading and writing records directly in the document's codeplug
 * image. Row data is not cached: each query opens an EncryptionKeyTable over the image again, and
 * only the key count, the selection and the type names are kept. refresh must run after anything
 * that changes how many keys are in use, because it rereads the count, clamps the selection and
 * reloads the type names. Each edit returns a ChangeResult that is either refused, optionally with
 * a message key, or names the views to redraw. Adding a key and choosing a type also run
 * normaliseChannels over the image.
 */
#include "editors/encrypt_key_model.h"

#include <algorithm>
#include <charconv>

#include "codeplug/channels.h"
#include "codeplug/encryption_keys.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "image/codecs.h"
#include "image/text_encoding.h"

namespace dmrcps {
namespace {

// One bullet per digit stands for a hidden key.
constexpr std::string_view kMaskDot = "\xE2\x80\xA2";

// This is the largest key ID that enterKeyId accepts, and it fits the uint8_t that setKeyId takes.
constexpr int kKeyIdMax = 255;

}  // namespace

EncryptKeyModel::EncryptKeyModel(CDMRDoc& doc, LangReader& lang) : doc_(doc), lang_(lang) {
    refresh();
}

void EncryptKeyModel::refresh() {
    // count_ is the number of keys in use, not the table's capacity, which canAdd compares it
    // with.
    count_ = EncryptionKeyTable(doc_.image()).count();
    // Keeps the selection inside the rows after the table shrinks; for example, a selection of 4
    // with four rows left becomes 3.
    selected_ = std::clamp(selected_, 0, rowCount() - 1);
    types_ = optionList(lang_, "DMREncrypt_Type", 2);
}

std::string EncryptKeyModel::cellText(int row, int column) const {
    if (!validRow(row)) {
        return {};
    }
    const EncryptionKeyRecord key =
        EncryptionKeyTable(doc_.image()).at(static_cast<std::size_t>(row));
    switch (column) {
        case kNumber:
            // Shows the 1-based position, so row 0 reads "1".
            return std::to_string(row + 1);
        case kKeyId:
            return std::to_string(key.keyId());
        case kName: {
            const std::string name = displayName(key.name());
            // A name the image holds empty still needs something to click on.
            return name.empty() ? "#" + std::to_string(row + 1) : name;
        }
        case kType: {
            // A stored type that has no listed name shows its raw number instead; for example,
            // type 7 reads "7".
            const int entry = typeEntry(row);
            return entry >= 0 ? types_[static_cast<std::size_t>(entry)]
                              : std::to_string(key.keyType());
        }
        case kKey: {
            if (keysShown_) {
                return keyText(row);
            }
            // Writes one mask mark per key digit, so a hidden key still shows its length.
            std::string masked;
            for (int i = 0; i < keyLength(row); ++i) {
                masked += kMaskDot;
            }
            return masked;
        }
        default:
            return {};
    }
}

bool EncryptKeyModel::isReadOnly(int row, int column) const {
    // The number column, any column outside the grid, and every cell of a row at or past count_
    // are read-only.
    return !validRow(row) || column <= kNumber || column >= kColumnCount;
}

std::vector<std::string> EncryptKeyModel::columnTitles() const {
    return optionList(lang_, "DMREncrypt_List", kColumnCount);
}

int EncryptKeyModel::typeEntry(int row) const {
    if (!validRow(row)) {
        return -1;
    }
    const unsigned type =
        EncryptionKeyTable(doc_.image()).at(static_cast<std::size_t>(row)).keyType();
    // Stored types are 1-based, so type 1 maps to entry 0; a type of 0 or one past the list gives
    // -1.
    return type >= 1 && type <= types_.size() ? static_cast<int>(type) - 1 : -1;
}

int EncryptKeyModel::keyLength(int row) const {
    if (!validRow(row)) {
        return 0;
    }
    return static_cast<int>(
        EncryptionKeyTable(doc_.image()).at(static_cast<std::size_t>(row)).keyLength());
}

std::string EncryptKeyModel::keyText(int row) const {
    if (!validRow(row)) {
        return {};
    }
    const EncryptionKeyRecord key =
        EncryptionKeyTable(doc_.image()).at(static_cast<std::size_t>(row));
    // Only the first keyLength characters of the stored key count toward the text.
    return key.key().substr(0, key.keyLength());
}

void EncryptKeyModel::selectRow(int row) {
    if (validRow(row)) {
        selected_ = row;
    }
}

bool EncryptKeyModel::canAdd() const {
    return count_ < EncryptionKeyTable::capacity();
}

bool EncryptKeyModel::canDelete() const {
    // Refusing to delete the last key keeps at least one row in the grid.
    return count_ > 1;
}

ChangeResult EncryptKeyModel::add() {
    const auto index = addEncryptionKeyRecord(doc_.image(), lang_);
    // An empty index from the add helper is refused without a message.
    if (!index) {
        return ChangeResult::refusedWith({});
    }
    // The channels' key list grows; references stay valid.
    normaliseChannels(doc_.image(), std::nullopt);
    refresh();
    // The selection is set after refresh, so refresh's clamp, which runs first, cannot move it off
    // the new row.
    selected_ = static_cast<int>(*index);
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

ChangeResult EncryptKeyModel::removeSelected() {
    // deleteEntry returns the views its change touched, and an empty list means nothing was
    // deleted.
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::EncryptionKeys,
                    static_cast<std::size_t>(selected_), doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    refresh();
    ChangeResult result = ChangeResult::refreshing(changed);
    // Encrypt is dropped from the views to redraw because this model's own view resets its grid
    // after the call.
    result.except(ViewKind::Encrypt);
    return result;
}

ChangeResult EncryptKeyModel::setCellText(int row, int column, std::string_view text) {
    // The type is set only through chooseType from the combo box, never as text.
    if (isReadOnly(row, column) || column == kType) {
        return ChangeResult::refusedWith({});
    }
    const auto index = static_cast<std::size_t>(row);
    ChangeResult result;
    switch (column) {
        case kKeyId:
            result = enterKeyId(index, text);
            break;
        case kName:
            EncryptionKeyTable(doc_.image()).at(index).setName(utf8ToRadio(text), lang_);
            // The channel editor lists the keys by name.
            result = ChangeResult::refreshing({ViewKind::ChannelEdit});
            break;
        case kKey:
            result = enterKey(index, text);
            break;
        default:
            return ChangeResult::refusedWith({});
    }
    // Only an accepted edit moves the selection to the edited row and rereads the table.
    if (!result.refused) {
        selected_ = row;
        refresh();
    }
    return result;
}

ChangeResult EncryptKeyModel::enterKeyId(std::size_t index, std::string_view text) {
    if (text.empty()) {
        return ChangeResult::refusedWith({});
    }
    int id = -1;
    // Parsing "12a" stops at "a", so end falls short of the text and the input is refused; "0" and
    // "300" parse but fall outside 1..255, and an overflow sets error, so all of these get
    // IDS_KeyID_OutRange.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size() || id < 1 || id > kKeyIdMax) {
        return ChangeResult::refusedWith("IDS_KeyID_OutRange");
    }
    const EncryptionKeyTable table(doc_.image());
    // Only keys in use are compared, and the edited row itself is skipped so that entering its own
    // ID again is accepted.
    for (std::size_t i = 0; i < count_; ++i) {
        if (i != index && table.at(i).keyId() == id) {
            return ChangeResult::refusedWith("IDS_KeyID_Exist");
        }
    }
    table.at(index).setKeyId(static_cast<std::uint8_t>(id));
    return {};
}

ChangeResult EncryptKeyModel::enterKey(std::size_t index, std::string_view text) {
    const EncryptionKeyRecord key = EncryptionKeyTable(doc_.image()).at(index);
    // Each character must be a hex digit according to codec::hexDigitValue, so "12G4" is refused.
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](char c) { return codec::hexDigitValue(c) >= 0; });
    // The field admits no more; anything else did not come from it.
    if (text.empty() || !digitsOnly || text.size() > key.keyLength()) {
        return ChangeResult::refusedWith({});
    }
    // A text shorter than keyLength is passed on as it is.
    key.setKey(text);
    return {};
}

ChangeResult EncryptKeyModel::chooseType(int row, int entry) {
    if (!validRow(row) || entry < 0 || static_cast<std::size_t>(entry) >= types_.size()) {
        return ChangeResult::refusedWith({});
    }
    EncryptionKeyTable(doc_.image())
        .at(static_cast<std::size_t>(row))
        .setKeyType(static_cast<std::uint8_t>(entry + 1));
    // The channels are normalised again after the type changes, just as after add.
    normaliseChannels(doc_.image(), std::nullopt);
    selected_ = row;
    refresh();
    return ChangeResult::refreshing({ViewKind::ChannelEdit});
}

}  // namespace dmrcps

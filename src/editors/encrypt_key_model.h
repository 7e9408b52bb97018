#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The encryption key grid: the keys in use, one row each, edited in place.
// Key digits are secret: the grid shows them masked until the user asks to
// see them.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class EncryptKeyModel {
public:
    enum Column : int {
        kNumber = 0,
        kKeyId = 1,
        kName = 2,
        kType = 3,  // "DMREncrypt_Type"
        kKey = 4,
        kColumnCount = 5,
    };

    // Input limits of the cells, in characters.
    static constexpr int kNameInput = 10;
    static constexpr int kKeyIdInput = 3;

    // Refreshes at once.
    EncryptKeyModel(CDMRDoc& doc, LangReader& lang);

    // Reads the keys in use and the language texts again.
    void refresh();

    int rowCount() const { return static_cast<int>(count_); }
    std::string cellText(int row, int column) const;
    bool isReadOnly(int row, int column) const;
    std::vector<std::string> columnTitles() const;
    // The key type entries ("DMREncrypt_Type").
    const std::vector<std::string>& typeNames() const { return types_; }
    int typeEntry(int row) const;  // -1 when the stored type is not listed
    // How many digits the row's key has (8 or 14, by its type).
    int keyLength(int row) const;
    // The key digits as the cell field opens with them, whether the grid
    // shows them or not.
    std::string keyText(int row) const;

    // Masking: false until the user asks to see the keys.
    bool keysShown() const { return keysShown_; }
    void setKeysShown(bool shown) { keysShown_ = shown; }

    int selected() const { return selected_; }
    void selectRow(int row);

    bool canAdd() const;
    bool canDelete() const;
    // Takes the first free record into use and selects it.
    ChangeResult add();
    // Deletes the selected key; channels that used it use none, channels
    // that used a later key follow it down.
    ChangeResult removeSelected();

    // In-place edits. Key ID: empty changes nothing; outside 1..255 is
    // refused with "IDS_KeyID_OutRange", one another key carries with
    // "IDS_KeyID_Exist". Name: empty becomes a default name. Key: hexadecimal
    // digits, at most the row's key length; an empty text changes nothing.
    ChangeResult setCellText(int row, int column, std::string_view text);
    ChangeResult chooseType(int row, int entry);

private:
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    ChangeResult enterKeyId(std::size_t index, std::string_view text);
    ChangeResult enterKey(std::size_t index, std::string_view text);

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t count_ = 1;
    int selected_ = 0;
    bool keysShown_ = false;
    std::vector<std::string> types_;
};

}  // namespace dmrcps

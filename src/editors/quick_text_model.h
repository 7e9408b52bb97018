#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/change_result.h"

// The quick text grid: the prepared messages, one row each, the text edited
// in place. One-touch keys refer to them by number.
namespace dmrcps {

class CDMRDoc;
class LangReader;

class QuickTextModel {
public:
    enum Column : int {
        kNumber = 0,
        kText = 1,
        kColumnCount = 2,
    };

    // The text field's input limit in characters; the stored text holds 128
    // bytes, so a text of double-byte characters may still be too long.
    static constexpr int kTextInput = 128;

    // Refreshes at once.
    QuickTextModel(CDMRDoc& doc, LangReader& lang);

    void refresh();

    int rowCount() const { return static_cast<int>(count_); }
    std::string cellText(int row, int column) const;
    bool isReadOnly(int row, int column) const;
    std::vector<std::string> columnTitles() const;

    int selected() const { return selected_; }
    void selectRow(int row);

    bool canAdd() const;
    bool canDelete() const;
    // Appends a text with a default text and selects it.
    ChangeResult add();
    // Deletes the selected text; one-touch keys follow.
    ChangeResult removeSelected();

    // A typed text: empty becomes the first free default text; a text whose
    // bytes do not fit the 128-byte field is refused with
    // "IDS_QUICKTEXT_TOO_LONG" and the old text stays.
    ChangeResult setCellText(int row, int column, std::string_view text);

private:
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }

    CDMRDoc& doc_;
    LangReader& lang_;
    std::size_t count_ = 1;
    int selected_ = 0;
};

}  // namespace dmrcps

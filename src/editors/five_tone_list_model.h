#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editors/form_model.h"

// The 5-tone contact list and the 5-tone status list: one grid of every
// entry (number, name, code), edited in place. Texts are UTF-8 as the screen
// shows them.
namespace dmrcps {

class FiveToneCodeListModel {
public:
    enum class List { Contacts, Status };
    enum Column : int { kNumber = 0, kName = 1, kCode = 2, kColumnCount = 3 };

    FiveToneCodeListModel(CDMRDoc& doc, LangReader& lang, List list);

    ViewKind kind() const;
    int formId() const { return list_ == List::Contacts ? 249 : 250; }

    // Reads the entries in use again and keeps the selection among them.
    void refresh();
    int rowCount() const { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, int column) const;
    bool isReadOnly(int column) const { return column == kNumber; }

    // Titles and widths of the columns.
    std::vector<std::string> columnTitles() const;
    static std::vector<int> columnWidths() { return {40, 140, 100}; }
    // Typing limits of the name and code fields.
    static constexpr int kNameInput = 32;
    int codeInput() const { return list_ == List::Contacts ? 8 : 3; }

    int selectedRow() const { return selected_; }
    void selectRow(int row);

    bool canAdd() const;
    bool canDelete() const;
    // Appends an entry with a default name and code and selects it.
    ChangeResult add();
    // Deletes the selected entry; the selection stays on the same row or
    // moves to the new last entry.
    ChangeResult removeSelected();

    // An empty name becomes the first free default name, an empty code the
    // default code; a code the tone-code rules reject is refused.
    FormChange setCellText(int row, int column, std::string_view utf8);

private:
    std::size_t count() const;

    CDMRDoc& doc_;
    LangReader& lang_;
    List list_;
    int selected_ = 0;
    std::vector<std::array<std::string, kColumnCount>> rows_;
};

}  // namespace dmrcps

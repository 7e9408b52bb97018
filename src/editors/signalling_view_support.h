#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editors/change_result.h"
#include "image/view_kind.h"

class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;

// What the signalling editor windows share: the hub wiring, the numbered
// list of entries with Add and Delete, in-place cell editors and the
// handling of a change's result.

// Fills a drop-down with entries (only when they changed) and selects one,
// without counting as a user choice.
void setOptions(QComboBox* box, const std::vector<std::string>& options, int selected);

// A window over the hub: reloads on a new image and when its own kind (or
// every kind) changed, re-texts itself when the language changes.
class SignallingView : public QWidget {
public:
    SignallingView(CDocHub& hub, ViewKind kind, QWidget* parent);

    // Refused with a key: reload and show the message. Stored: reload and
    // close the undo step, reloading the listed windows.
    void apply(const ChangeResult& result);

protected:
    // Wires the hub and shows the form; the derived constructor calls it
    // once its widgets exist.
    void start();
    virtual void reload() = 0;
    virtual void retext();

    CDocHub& hub_;
    ViewKind kind_;
};

// The entries of a table as a numbered grid (column titles from a language
// section), with Add and Delete below it. Insert adds and Delete removes
// while the grid has the focus. With renaming, F2 or a double click opens a
// name field of `nameLength` characters.
class EntryList : public QWidget {
    Q_OBJECT
public:
    EntryList(int nameLength, QWidget* parent);

    void setTitles(const QStringList& titles);
    void show(const std::vector<std::string>& names, std::size_t selected, bool canAdd,
              bool canDelete);
    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

signals:
    void rowChosen(int row);
    void renamed(int row, const QString& name);
    void addRequested();
    void deleteRequested();

private:
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* delete_;
    bool filling_ = false;
};

// A delegate that opens the editor `make` builds for a cell and hands it to
// `commit` when it closes; cells `make` gives nothing for are not editable.
class CellEditors : public QStyledItemDelegate {
public:
    using Make = std::function<QWidget*(QWidget* parent, const QModelIndex& index)>;
    using Commit = std::function<void(QWidget* editor, const QModelIndex& index)>;

    CellEditors(Make make, Commit commit, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    Make make_;
    Commit commit_;
};

// Whether the grid's current cell has its input field open.
bool editingCell(const QTableWidget* table);

// Insert and Delete over a grid call `add` and `remove` while it has the
// focus and is not editing.
void addListKeys(QTableWidget* table, std::function<void()> add, std::function<void()> remove);

// The resource identifiers shared by the list windows.
inline constexpr int kAddButtonId = 21100;
inline constexpr int kDeleteButtonId = 21101;

}  // namespace dmrcps

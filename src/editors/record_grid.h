#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "editors/change_result.h"

class QTableView;

namespace dmrcps {

// A table of records as a Qt table model, for the list editors whose rows
// are the records of one table. It only translates: the texts, which cells
// open a field and what an edit does come from the editor's core model
// through the functions of `Source`.
class RecordGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Source {
        int columns = 1;
        std::function<int()> rows;
        std::function<std::string(int row, int column)> text;
        // The text a cell's field opens with; the shown text when unset.
        std::function<std::string(int row, int column)> editText;
        std::function<bool(int row, int column)> editable;
        // A text for line fields, an entry index (int) for choice fields.
        std::function<ChangeResult(int row, int column, const QVariant& value)> set;
    };
    using ChangeHandler = std::function<void(const ChangeResult&)>;

    RecordGrid(Source source, ChangeHandler onChange, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The rows changed as a whole (count, texts).
    void reset();
    void setTitles(const QStringList& titles);

private:
    Source source_;
    ChangeHandler onChange_;
    QStringList titles_;
};

// Opens the field a cell asks for (made by `factory`; the default line field
// when it returns nullptr). A choice field commits as soon as an entry is
// chosen; a line field on Enter or on leaving it.
class RecordGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(QWidget* parent, const QModelIndex& index)>;

    explicit RecordGridDelegate(Factory factory, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    Factory factory_;
};

// A table view set up as the list editors use it: whole rows selected, one at
// a time, no row header, fields opened by double click, F2 or a click on the
// selected cell; Insert calls `onInsert`, Delete `onDelete`.
void setUpRecordTable(QTableView* table, const std::function<void()>& onInsert,
                      const std::function<void()>& onDelete);

}  // namespace dmrcps

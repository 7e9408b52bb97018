#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "editors/five_tone_list_model.h"

class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;

// The rows of a FiveToneCodeListModel as a Qt table model; edits go to the
// list model and what they changed is handed to `onChange`.
class FiveToneGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const FormChange&)>;

    FiveToneGridModel(FiveToneCodeListModel& list, ChangeHandler onChange,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void reset();
    void setTitles(const QStringList& titles);

private:
    FiveToneCodeListModel& list_;
    ChangeHandler onChange_;
    QStringList titles_;
};

// Name cells open a length-limited line field, code cells a code field that
// takes the digits, A to G, R and the parentheses.
class FiveToneCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FiveToneCellDelegate(const FiveToneCodeListModel& list, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    const FiveToneCodeListModel& list_;
};

// The 5-tone contact list or status list: every entry in one grid, edited
// in place, with Add and Delete (Insert and Delete keys on the grid).
class CFiveToneListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;

    CFiveToneListView(CDocHub& hub, FiveToneCodeListModel::List list, QWidget* parent = nullptr);

    void reload();

    QTableView* table() const { return table_; }
    FiveToneGridModel* gridModel() const { return grid_; }
    const FiveToneCodeListModel& model() const { return model_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    void apply(const FormChange& change);
    void showRows();
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    FiveToneCodeListModel model_;
    FiveToneGridModel* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace dmrcps

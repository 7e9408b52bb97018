#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "editors/change_result.h"
#include "editors/member_lists.h"

class QLabel;
class QPushButton;
class QTableView;

namespace dmrcps {

// A grid of names, one column, the rows numbered in the vertical header.
class NameGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setNames(const QStringList& names);
    void setTitle(const QString& title);

private:
    QStringList names_;
    QString title_;
};

// The grid of a list editor's entries: number and name, the name edited in
// place. A typed name goes to `rename`, whose result goes to `onChange`.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Rename = std::function<ChangeResult(int row, const QString& name)>;
    using ChangeHandler = std::function<void(const ChangeResult&)>;

    ListGridModel(Rename rename, ChangeHandler onChange, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setNames(const QStringList& names);
    void setTitles(const QStringList& titles);

private:
    Rename rename_;
    ChangeHandler onChange_;
    QStringList names_;
    QStringList titles_;
};

// The list grid with its name field limited to `maxLength` characters.
QTableView* makeListGrid(ListGridModel* model, int maxLength, QWidget* parent);

// One member list: the grid of channels that can be added, the buttons
// "->", "<-", "^" and "v", and the member grid. Keys: Insert adds the
// selected channel, Delete removes the selected member, Ctrl+Up and
// Ctrl+Down move it, Enter asks to open the channel of the current row.
class MemberGridsPanel : public QWidget {
    Q_OBJECT
public:
    MemberGridsPanel(int availableCaptionId, int membersCaptionId, QWidget* parent = nullptr);

    // Shows the grids, their selections and the buttons' states.
    void showGrids(const MemberGrids& grids);
    // Only the buttons (after a selection, the rows stay).
    void showButtons(const MemberGrids& grids);
    void setColumnTitle(const QString& title);

    QTableView* availableTable() const { return available_; }
    QTableView* memberTable() const { return members_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

signals:
    void availableSelected(int row);
    void memberSelected(int row);
    void addRequested();
    void removeRequested();
    void upRequested();
    void downRequested();
    // Enter on a row: `member` tells which grid.
    void openRequested(bool member, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NameGridModel* availableModel_ = nullptr;
    NameGridModel* memberModel_ = nullptr;
    QTableView* available_ = nullptr;
    QTableView* members_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

// Selects `row` of a grid (or nothing for -1) without telling anyone.
void showSelectedRow(QTableView* table, int row);

}  // namespace dmrcps

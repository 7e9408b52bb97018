#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "editors/contact_list_model.h"

class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class CImportPreviewDlg;

// The rows of a ContactListModel as a Qt table model; sorting the view
// sorts the list model.
class ContactGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const ChangeResult&)>;

    ContactGridModel(ContactListModel& list, ChangeHandler onChange, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Text for the name and ID columns, the entry index (int) for the type.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

    void reset();
    void setTitles(const QStringList& titles);

signals:
    void sorted();

private:
    ContactListModel& list_;
    ChangeHandler onChange_;
    QStringList titles_;
};

// A name field of 16 characters, a digits-only ID field and the call type
// choice over the cells.
class ContactCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ContactCellDelegate(const ContactListModel& list, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    const ContactListModel& list_;
};

// The DMR contacts: one grid of every contact, Add and Delete (also Insert
// and Delete keys in the grid), Export and Import of spreadsheet files.
class CDMRContactView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 226;
    static constexpr int kAddId = 22600;
    static constexpr int kDeleteId = 22601;
    static constexpr int kExportId = 22602;
    static constexpr int kImportId = 22603;
    static constexpr int kImportDbId = 22604;

    CDMRContactView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    QTableView* table() const { return table_; }
    ContactGridModel* gridModel() const { return grid_; }
    const ContactListModel& model() const { return model_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* importDbButton() const { return importDb_; }

    // Asks for the file to export to (save) or import from; an empty name
    // cancels. The file dialogs by default; tests give a path.
    using FileChooser = std::function<QString(bool save, const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Shows the user database import's preview and says whether the user
    // confirmed it; the dialog's own loop by default, tests answer it.
    using PreviewRunner = std::function<bool(CImportPreviewDlg&)>;
    void setPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const ChangeResult& result);
    void showRows();
    void selectCurrent();
    void updateControls();
    void onAdd();
    void onDelete();
    void onExport();
    void onImport();
    void onImportDb();
    QString chooseFile(bool save, const QString& suggested);
    void retext();

    CDocHub& hub_;
    ContactListModel model_;
    ContactGridModel* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* importDb_ = nullptr;
    FileChooser chooser_;
    PreviewRunner previewRunner_;
};

}  // namespace dmrcps

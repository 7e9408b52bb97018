#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "editors/channel_list_model.h"
#include "widgets/printable.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace dmrcps {

class CDocHub;
class CImportPreviewDlg;

// The rows of the current page of a ChannelListModel as a Qt table model.
// Edits go to the list model; what they changed is handed to `onChange`.
class ChannelGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const ChangeResult&)>;

    ChannelGridModel(ChannelListModel& list, ChangeHandler onChange, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Text for the name and frequency columns; the entry index (int) for
    // the RX group, power and type columns.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Told after a cell stored text other than what was typed, with the
    // column, the typed and the stored text.
    using ReplacedHandler = std::function<void(int, const QString&, const QString&)>;
    void setReplacedHandler(ReplacedHandler handler) { onReplaced_ = std::move(handler); }

    // The list model changed as a whole (page, count, texts).
    void reset();
    void setTitles(const QStringList& titles);

private:
    ChannelListModel& list_;
    ChangeHandler onChange_;
    ReplacedHandler onReplaced_;
    QStringList titles_;
};

// Opens the input fields over the cells: a name field, CFreqEdit for the
// frequencies and CAddBox for the choice columns.
class ChannelCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChannelCellDelegate(const ChannelListModel& list, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // Draws a frame around the current cell, so the keyboard's place shows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const ChannelListModel& list_;
};

// The channel list: a page of 25 channels in a grid with in-place editing,
// page controls, Add and Delete, and ">>" to open the channel editor.
class CDchView : public QWidget, public PrintableView {
    Q_OBJECT
public:
    static constexpr int kFormId = 211;
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;
    static constexpr int kPageId = 21102;
    static constexpr int kImportId = 21103;
    static constexpr int kExportId = 21104;

    CDchView(CDocHub& hub, QWidget* parent = nullptr);

    // Runs the list model's refresh and shows the page again.
    void reload();

    QTableView* table() const { return table_; }
    ChannelGridModel* gridModel() const { return grid_; }
    const ChannelListModel& model() const { return model_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* exportButton() const { return export_; }
    QToolButton* firstButton() const { return first_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* lastButton() const { return last_; }
    QLineEdit* pageField() const { return page_; }
    QLabel* pageTotal() const { return total_; }

    // Asks for the CSV file to export to (save) or import from; an empty
    // name cancels. The file dialogs by default; tests give a path.
    using FileChooser = std::function<QString(bool save, const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Shows the import preview and says whether the user confirmed it; the
    // dialog's own loop by default, tests answer it.
    using PreviewRunner = std::function<bool(CImportPreviewDlg&)>;
    void setPreviewRunner(PreviewRunner runner) { previewRunner_ = std::move(runner); }

    // Wide enough for every column.
    QSize sizeHint() const override;

    // Every channel in use, all pages, with the grid's columns but ">>".
    PrintTable printTable() const override;

    // ">>" of a row: the channel editor opens on the row's channel.
    void openEditor(int row);

protected:
    // The grid's keys: Insert adds, Delete removes, Enter, Space or F2 on
    // ">>" open the editor, Ctrl+PgUp and Ctrl+PgDn turn the page.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Emitted by openEditor after the hub was told the channel.
    void editorRequested(int channelIndex);

private:
    void apply(const ChangeResult& result);
    void showPage();
    void updateControls();
    void onAdd();
    void onDelete();
    void onPageEntered();
    void onImport();
    void onExport();
    QString chooseFile(bool save, const QString& suggested);
    void retext();

    CDocHub& hub_;
    ChannelListModel model_;
    ChannelGridModel* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QLineEdit* page_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    FileChooser chooser_;
    PreviewRunner previewRunner_;
};

}  // namespace dmrcps

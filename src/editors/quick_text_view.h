/*
 * Declares the quick text editor widget, which owns its QuickTextModel and builds a RecordGrid, a
 * table view and Add and Delete buttons over it; the accessors expose these parts.
 */
#pragma once

#include <QWidget>

#include "editors/quick_text_model.h"

class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class RecordGrid;

// The quick texts in a grid, each text edited in place.
class CDMRQuickTextView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 228;
    // Resource ids given to the Add and Delete buttons through setResourceId.
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;

    CDMRQuickTextView(CDocHub& hub, QWidget* parent = nullptr);

    // Re-reads the model and resets the grid; the hub's image and table signals are connected to
    // it.
    void reload();

    QTableView* table() const { return table_; }
    RecordGrid* grid() const { return grid_; }
    const QuickTextModel& model() const { return model_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

    QSize sizeHint() const override;

private:
    void apply(const ChangeResult& result);
    void showRows();
    void updateButtons();
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    QuickTextModel model_;
    RecordGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace dmrcps

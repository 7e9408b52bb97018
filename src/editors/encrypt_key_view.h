#pragma once

#include <QWidget>

#include "editors/encrypt_key_model.h"

class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class RecordGrid;

// The encryption keys in a grid edited in place. The key digits are shown
// masked until the user checks "Show keys"; the key field then opens in the
// clear, otherwise it opens masked too.
class CDMREncryptView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;

    CDMREncryptView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    QTableView* table() const { return table_; }
    RecordGrid* grid() const { return grid_; }
    const EncryptKeyModel& model() const { return model_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* showKeysButton() const { return show_; }

    QSize sizeHint() const override;

private:
    void apply(const ChangeResult& result);
    void showRows();
    void updateButtons();
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    EncryptKeyModel model_;
    RecordGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* show_ = nullptr;
};

}  // namespace dmrcps

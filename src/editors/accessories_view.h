#pragma once

#include "editors/accessories_model.h"
#include "editors/settings_form_view.h"

class QPushButton;
class QTableWidget;

namespace dmrcps {

// The GPS systems: the list of entries (names edited in place, Add and
// Delete, also as the Insert and Delete keys) beside the fields of the
// selected entry.
class CAccessoriesView : public CSettingsFormView {
    Q_OBJECT
public:
    static constexpr int kAddId = 5102;
    static constexpr int kDeleteId = 5103;
    // Column captions of the list: number and name.
    static constexpr int kNumberColumnId = 21390;
    static constexpr int kNameColumnId = 21391;

    explicit CAccessoriesView(CDocHub& hub, QWidget* parent = nullptr);

    void reload() override;

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    AccessoriesModel& model() const { return *gps_; }

protected:
    void retext() override;

private:
    void fillTable();
    void addEntry();
    void deleteEntry();

    AccessoriesModel* gps_;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace dmrcps

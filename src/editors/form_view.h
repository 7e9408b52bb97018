#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "editors/form_model.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;

// The window of a FormEditorModel: the list of entries with Add and Delete
// (Insert and Delete keys on the list), and beside it the fields of the
// selected entry, built once from the model's field table. Every signalling
// table editor is this view over its own model.
class CFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddId = 21100;
    static constexpr int kDeleteId = 21101;

    CFormView(CDocHub& hub, std::unique_ptr<FormEditorModel> model, const QString& className,
              QWidget* parent = nullptr);

    // Shows the list and the selected entry again from the image.
    void reload();

    FormEditorModel& model() const { return *model_; }
    QTableWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    // The control of a field (QComboBox, QCheckBox, line field), or the
    // frame of a Bits field; nullptr for an unknown id.
    QWidget* field(int id) const;
    QCheckBox* bit(int id, int b) const;
    QGroupBox* section(int index) const;

    // The list and the whole form, up to the height an editor window gets.
    QSize sizeHint() const override;

private:
    void build(const FormState& form);
    void showForm(const FormState& form);
    void showList();
    void apply(const ChangeResult& result, const std::string& notice = {});
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    std::unique_ptr<FormEditorModel> model_;
    QTableWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QWidget* page_ = nullptr;
    std::vector<QGroupBox*> sections_;
    std::map<int, QWidget*> fields_;
    std::map<int, std::vector<QCheckBox*>> bits_;
    std::map<int, QWidget*> labels_;
};

}  // namespace dmrcps

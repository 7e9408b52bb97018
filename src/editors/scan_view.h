#pragma once

#include <QWidget>
#include <array>

#include "editors/scan_editor_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class CSpanEdit;
class ListGridModel;
class MemberGridsPanel;

// The scan list editor: the list grid with Add and Delete on the left; on
// the right the selected list's channels that can be added, the member
// buttons, its members (the selected channel row first) and its scan
// parameters. Insert adds and Delete removes in the list grid; Enter opens
// the name field.
class CScanView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 138;
    static constexpr int kAddId = 13801;
    static constexpr int kDeleteId = 13802;
    static constexpr int kAvailableId = 13803;
    static constexpr int kMembersId = 13804;
    static constexpr int kParametersId = 13814;
    // The caption of a parameter field.
    static int captionId(ScanField field) { return 13805 + static_cast<int>(field); }

    CScanView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    QSize sizeHint() const override;

    const ScanEditorModel& model() const { return model_; }
    QTableView* listTable() const { return lists_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* heading() const { return heading_; }
    MemberGridsPanel* panel() const { return panel_; }
    // The control of a parameter: QComboBox, CSpanEdit (dwell time) or
    // QCheckBox (talkback).
    QWidget* control(ScanField field) const { return controls_[static_cast<std::size_t>(field)]; }
    QLabel* caption(ScanField field) const { return captions_[static_cast<std::size_t>(field)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(QGroupBox* box);
    void apply(const ChangeResult& result);
    void showAll();
    void showLists();
    void showMembers();
    void showForm();
    void onAdd();
    void onDelete();
    void openChannel(bool member, int row);
    void retext();

    CDocHub& hub_;
    ScanEditorModel model_;
    ListGridModel* grid_ = nullptr;
    QTableView* lists_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* heading_ = nullptr;
    MemberGridsPanel* panel_ = nullptr;
    std::array<QWidget*, kScanFieldCount> controls_{};
    std::array<QLabel*, kScanFieldCount> captions_{};
};

}  // namespace dmrcps

#pragma once

#include <QWidget>

#include "editors/rx_group_model.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;

// The RX group lists: the lists (number, name edited in place) with Add and
// Delete (also Insert and Delete keys), and for the selected list the group
// contacts that can be added beside its members, with "->", "<-", "^", "v".
class CDMRRXGroupListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 225;
    static constexpr int kAddId = 22500;
    static constexpr int kDeleteId = 22501;
    static constexpr int kAvailableId = 22502;
    static constexpr int kMembersId = 22503;

    CDMRRXGroupListView(CDocHub& hub, QWidget* parent = nullptr);

    void reload();

    const RxGroupListModel& model() const { return model_; }
    QTableWidget* lists() const { return lists_; }
    QListWidget* available() const { return available_; }
    QListWidget* members() const { return members_; }
    QLabel* heading() const { return heading_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* inButton() const { return in_; }
    QPushButton* outButton() const { return out_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

    // Fits beside the navigation tree of the main window.
    QSize sizeHint() const override { return {700, 440}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const ChangeResult& result);
    void showLists();
    void showMembers();
    void updateControls();
    void onRename(int row, const QString& text);
    void onAdd();
    void onDelete();
    void retext();

    CDocHub& hub_;
    RxGroupListModel model_;
    QTableWidget* lists_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* availableTitle_ = nullptr;
    QLabel* membersTitle_ = nullptr;
    QListWidget* available_ = nullptr;
    QListWidget* members_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* in_ = nullptr;
    QPushButton* out_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

}  // namespace dmrcps

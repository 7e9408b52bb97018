#pragma once

#include <QWidget>

#include "editors/zone_editor_model.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace dmrcps {

class CDocHub;
class ListGridModel;
class MemberGridsPanel;

// The zone editor: the zone grid with Add and Delete on the left; on the
// right the selected zone's member lists A and B, each with its channels
// that can be added, the member buttons and its members. Insert adds and
// Delete removes in the zone grid; Enter opens the name field.
class CZoneView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFormId = 202;
    static constexpr int kAddId = 20201;
    static constexpr int kDeleteId = 20202;
    static constexpr int kMembersAId = 20203;
    static constexpr int kMembersBId = 20204;
    static constexpr int kAvailableId = 20205;
    static constexpr int kMembersId = 20206;

    CZoneView(CDocHub& hub, QWidget* parent = nullptr);

    // Runs the model's refresh and shows everything again.
    void reload();

    QSize sizeHint() const override;

    const ZoneEditorModel& model() const { return model_; }
    QTableView* zoneTable() const { return zones_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* heading() const { return heading_; }
    MemberGridsPanel* panel(ZoneList list) const { return list == ZoneList::A ? a_ : b_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const ChangeResult& result);
    void showAll();
    void showZones();
    void showLists();
    void onAdd();
    void onDelete();
    void openChannel(ZoneList list, bool member, int row);
    void connectPanel(MemberGridsPanel* panel, ZoneList list);
    void retext();

    CDocHub& hub_;
    ZoneEditorModel model_;
    ListGridModel* grid_ = nullptr;
    QTableView* zones_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* heading_ = nullptr;
    QGroupBox* groupA_ = nullptr;
    QGroupBox* groupB_ = nullptr;
    MemberGridsPanel* a_ = nullptr;
    MemberGridsPanel* b_ = nullptr;
};

}  // namespace dmrcps

/*
 * Shows the zone editor: a fixed-width grid of zone names with Add and Delete on the left, and the
 * selected zone's heading above two member panels for lists A and B. The widgets forward each
 * action to a ZoneEditorModel. Edits pass their ChangeResult to apply(), which redraws everything
 * and then either prompts or tells the hub what changed. Selection-only actions just refresh the
 * affected panel's buttons. The hub's image, table and language signals trigger a reload or
 * retext.
 */
#include "editors/zone_view.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "editors/member_grids_view.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {
namespace {

// Widths of the zone grid's number and name columns; retext() also derives the grid's fixed width
// from them.
constexpr int kNumberWidth = 40;
constexpr int kNameWidth = 140;
// The first size: the window fits the main window's work area at its first
// size; the grids take what the user gives more.
constexpr int kViewWidth = 720;
constexpr int kViewHeight = 600;

}  // namespace

CZoneView::CZoneView(CDocHub& hub, QWidget* parent)
    : QWidget(parent), hub_(hub), model_(hub.doc(), hub.lang()) {
    setObjectName(QStringLiteral("CZoneView"));

    // Renaming goes through the model, and the outcome comes back to apply() like any other edit.
    grid_ = new ListGridModel(
        [this](int row, const QString& name) {
            return model_.rename(static_cast<std::size_t>(row), name.toStdString());
        },
        [this](const ChangeResult& result) { apply(result); }, this);
    zones_ = makeListGrid(grid_, ZoneEditorModel::kNameInput, this);
    add_ = new QPushButton(QStringLiteral("Add"), this);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    setResourceId(delete_, kDeleteId);

    heading_ = new QLabel(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    groupA_ = new QGroupBox(QStringLiteral("Members A"), this);
    setResourceId(groupA_, kMembersAId);
    groupB_ = new QGroupBox(QStringLiteral("Members B"), this);
    setResourceId(groupB_, kMembersBId);
    a_ = new MemberGridsPanel(kAvailableId, kMembersId, groupA_);
    b_ = new MemberGridsPanel(kAvailableId, kMembersId, groupB_);
    (new QVBoxLayout(groupA_))->addWidget(a_);
    (new QVBoxLayout(groupB_))->addWidget(b_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    auto* left = new QVBoxLayout;
    left->addWidget(zones_);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addWidget(groupA_, 1);
    right->addWidget(groupB_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    setMinimumSize(600, 480);

    // Tab order runs from the zone grid and its buttons into panel A, then from A's member table
    // into B's available table; the order inside each panel is left to the panel.
    setTabOrder(zones_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, a_->availableTable());
    setTabOrder(a_->memberTable(), b_->availableTable());

    connect(add_, &QPushButton::clicked, this, &CZoneView::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CZoneView::onDelete);
    connect(
        zones_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // The heading and lists are redrawn only when the model accepts the row.
            if (current.isValid() && model_.selectZone(static_cast<std::size_t>(current.row()))) {
                heading_->setText(QString::fromStdString(model_.heading()));
                showLists();
            }
        });
    zones_->installEventFilter(this);
    connectPanel(a_, ZoneList::A);
    connectPanel(b_, ZoneList::B);

    connect(&hub_, &CDocHub::imageReplaced, this, &CZoneView::reload);
    // Reloads for a change announced to all views or to the zone view only.
    connect(&hub_, &CDocHub::tableChanged, this, [this](int kind) {
        if (kind == CDocHub::kAllViews || kind == static_cast<int>(ViewKind::Zone)) {
            reload();
        }
    });
    connect(&hub_, &CDocHub::languageChanged, this, &CZoneView::retext);
    // Also does the first fill, since retext() ends with reload().
    retext();
}

// Row selections update the model and then only that panel's buttons; edits go through apply(),
// which redraws both panels and the zone grid.
void CZoneView::connectPanel(MemberGridsPanel* panel, ZoneList list) {
    connect(panel, &MemberGridsPanel::availableSelected, this, [this, panel, list](int row) {
        model_.selectAvailable(list, row);
        panel->showButtons(model_.grids(list));
    });
    connect(panel, &MemberGridsPanel::memberSelected, this, [this, panel, list](int row) {
        model_.selectMember(list, row);
        panel->showButtons(model_.grids(list));
    });
    connect(panel, &MemberGridsPanel::addRequested, this,
            [this, list] { apply(model_.addMember(list)); });
    connect(panel, &MemberGridsPanel::removeRequested, this,
            [this, list] { apply(model_.removeMember(list)); });
    connect(panel, &MemberGridsPanel::upRequested, this,
            [this, list] { apply(model_.moveUp(list)); });
    connect(panel, &MemberGridsPanel::downRequested, this,
            [this, list] { apply(model_.moveDown(list)); });
    connect(panel, &MemberGridsPanel::openRequested, this,
            [this, list](bool member, int row) { openChannel(list, member, row); });
}

QSize CZoneView::sizeHint() const {
    return {kViewWidth, kViewHeight};
}

void CZoneView::retext() {
    applyLanguage(this, hub_.lang());
    QStringList titles;
    for (const std::string& title : model_.zoneColumnTitles()) {
        titles << QString::fromStdString(title);
    }
    grid_->setTitles(titles);
    zones_->setColumnWidth(0, kNumberWidth);
    zones_->setColumnWidth(1, kNameWidth);
    // The fixed width is both column widths plus two frame edges and a scroll bar's extent, plus 2
    // more pixels.
    zones_->setFixedWidth(kNumberWidth + kNameWidth + 2 * zones_->frameWidth() +
                          zones_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    const QString alias = QString::fromStdString(model_.memberColumnTitle());
    a_->setColumnTitle(alias);
    b_->setColumnTitle(alias);
    reload();
}

void CZoneView::reload() {
    model_.refresh();
    showAll();
}

void CZoneView::showAll() {
    showZones();
    showLists();
}

void CZoneView::showZones() {
    QStringList names;
    for (std::size_t i = 0; i < model_.zoneCount(); ++i) {
        names << QString::fromStdString(model_.zoneName(i));
    }
    {
        // Signals stay blocked while the names are replaced, so a reset of the model does not
        // report a passing current row to selectZone.
        const QSignalBlocker blocker(zones_->selectionModel());
        grid_->setNames(names);
    }
    showSelectedRow(zones_, static_cast<int>(model_.selected()));
    heading_->setText(QString::fromStdString(model_.heading()));
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void CZoneView::showLists() {
    a_->showGrids(model_.grids(ZoneList::A));
    b_->showGrids(model_.grids(ZoneList::B));
}

void CZoneView::onAdd() {
    apply(model_.add());
}

void CZoneView::onDelete() {
    apply(model_.removeSelected());
}

// An available row maps through availableChannels, which already holds 0-based indexes, while a
// member row reads the stored 1-based number, so member 7 opens channel index 6. Nothing opens for
// a row outside its grid.
void CZoneView::openChannel(ZoneList list, bool member, int row) {
    const MemberGrids& grids = model_.grids(list);
    int index = -1;
    if (!member && row >= 0 && static_cast<std::size_t>(row) < grids.availableChannels.size()) {
        index = static_cast<int>(grids.availableChannels[static_cast<std::size_t>(row)]);
    } else if (member) {
        const std::vector<unsigned> numbers = model_.members(list);
        if (row >= 0 && static_cast<std::size_t>(row) < numbers.size()) {
            index = static_cast<int>(numbers[static_cast<std::size_t>(row)]) - 1;
        }
    }
    if (index >= 0) {
        hub_.requestView(ViewKind::ChannelEdit);
        hub_.selectChannel(index, this);
    }
}

void CZoneView::apply(const ChangeResult& result) {
    // Redraws even on refusal, so the grid shows the model again after a rejected edit such as a
    // duplicate name.
    showAll();
    if (result.refused) {
        if (!result.messageKey.empty()) {
            hub_.prompt(this, QMessageBox::Warning, result.messageKey);
        }
        return;
    }
    // Only accepted edits reach the hub, along with the views they ask to refresh.
    hub_.edited(result.refresh);
}

bool CZoneView::eventFilter(QObject* watched, QEvent* event) {
    // An open name field passes on the Enter it took; only keys typed into
    // the grid itself count here.
    if (watched == zones_ && event->type() == QEvent::KeyPress && zones_->hasFocus()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Insert and Delete act as the Add and Delete buttons; Return or Enter opens the name
        // column of the selected zone for editing.
        switch (key->key()) {
            case Qt::Key_Insert:
                onAdd();
                return true;
            case Qt::Key_Delete:
                onDelete();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                zones_->edit(grid_->index(static_cast<int>(model_.selected()), 1));
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dmrcps

/*
 * Lays out the GPS system editor: a two-column table of entries with Add and Delete buttons,
 * placed ahead of the base view's settings form, whose fields show the selected entry. Changing
 * the row selects that entry in the model and reloads. A name edit is stored through the model
 * once the cell editor has finished, and every change goes through apply with the model's
 * ChangeResult. reload refills the table, then the form, then the group title.
 */
#include "editors/accessories_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "codeplug/accessories.h"
#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {

// The model handed to the base is an AccessoriesModel, and gps_ casts model_ back to reach its
// list methods; the base keeps ownership.
CAccessoriesView::CAccessoriesView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<AccessoriesModel>(hub.doc(), hub.lang()),
                        ViewKind::Accessories, 1, parent),
      gps_(static_cast<AccessoriesModel*>(model_.get())) {
    setObjectName(QStringLiteral("CAccessoriesView"));

    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableWidget(0, 2, panel);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 50);
    table_->setMinimumWidth(240);
    table_->setMinimumHeight(300);
    // Typing in a cell starts editing it, as do a double click and the edit key.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    column->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Add"), panel);
    setResourceId(add_, kAddId);
    delete_ = new QPushButton(QStringLiteral("Delete"), panel);
    setResourceId(delete_, kDeleteId);
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    column->addLayout(buttons);
    // The panel is inserted first in the base view's row, aligned to the top.
    row()->insertWidget(0, panel, 0, Qt::AlignTop);

    connect(add_, &QPushButton::clicked, this, &CAccessoriesView::addEntry);
    connect(delete_, &QPushButton::clicked, this, &CAccessoriesView::deleteEntry);
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), table_);
    // WidgetShortcut makes Insert and Delete act only while the table has focus, so those keys
    // still work as text keys in the form's fields.
    insertKey->setContext(Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, this, &CAccessoriesView::addEntry);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), table_);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CAccessoriesView::deleteEntry);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int rowIndex) {
        // A row of -1 (no current cell), or the row already selected, changes nothing and causes
        // no reload.
        if (rowIndex >= 0 && static_cast<std::size_t>(rowIndex) != gps_->selected()) {
            gps_->select(static_cast<std::size_t>(rowIndex));
            reload();
        }
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only the name column is stored; the number items lack the editable flag.
        if (item->column() != 1) {
            return;
        }
        const auto index = static_cast<std::size_t>(item->row());
        const std::string typed = item->text().toStdString();
        // A name typed unchanged stores nothing.
        if (typed == gps_->name(index)) {
            return;
        }
        // Stored once the cell's editor has finished committing: the reload
        // rebuilds the items.
        QMetaObject::invokeMethod(
            this,
            [this, index, typed] {
                // The renamed entry becomes the selection before its rename result is applied.
                gps_->select(index);
                apply(gps_->rename(index, typed));
            },
            Qt::QueuedConnection);
    });
    // The list and its buttons come first, then the fields of the entry.
    setTabOrder(table_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, control(GpsField::TimeZone));
    setTabOrder(control(GpsField::TimeZone), control(GpsField::RevertChannel));
    setTabOrder(control(GpsField::RevertChannel), control(GpsField::ReportInterval));
    setTabOrder(control(GpsField::ReportInterval), control(GpsField::TargetId));
    retext();
}

void CAccessoriesView::retext() {
    table_->setHorizontalHeaderLabels(
        {hub_.resource(kNumberColumnId), hub_.resource(kNameColumnId)});
    // The column headers are set first, then the base view's texts.
    CSettingsFormView::retext();
}

void CAccessoriesView::reload() {
    fillTable();
    CSettingsFormView::reload();
    // The group's caption comes from the model as "number: name", numbered from 1.
    group(0)->setTitle(QString::fromStdString(gps_->caption()));
}

void CAccessoriesView::fillTable() {
    // Signals are blocked while the items are rebuilt, so setItem and setCurrentCell reach neither
    // the row handler nor the rename handler.
    const QSignalBlocker blocker(table_);
    const std::vector<std::string> entries = gps_->entries();
    table_->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int r = static_cast<int>(i);
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table_->setItem(r, 0, number);
        auto* name = new QTableWidgetItem(QString::fromStdString(gps_->name(i)));
        table_->setItem(r, 1, name);
    }
    table_->setCurrentCell(static_cast<int>(gps_->selected()), 1);
    // Add is enabled only below the table's capacity, and Delete only while more than one entry is
    // left, the case in which the model refuses a deletion.
    add_->setEnabled(entries.size() < GpsTable::capacity());
    delete_->setEnabled(entries.size() > 1);
}

void CAccessoriesView::addEntry() {
    apply(gps_->add());
}

void CAccessoriesView::deleteEntry() {
    apply(gps_->removeSelected());
}

}  // namespace dmrcps

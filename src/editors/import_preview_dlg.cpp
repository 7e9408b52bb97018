/*
 * Lays out and fills a dialog that lists an ImportPreview before the user confirms the import. The
 * constructor places the caller's option rows, the summary, a three-column table, the more line
 * and Import and Cancel. setPreview then fills them, enabling Import only when canImport is set.
 */
#include "editors/import_preview_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "hub/doc_hub.h"

namespace dmrcps {

CImportPreviewDlg::CImportPreviewDlg(CDocHub& hub, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    // options_ is placed first and left empty, so rows the caller adds appear above the summary.
    options_ = new QFormLayout;
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    list_ = new QTableWidget(0, 3, this);
    list_->setHorizontalHeaderLabels({hub.text("IDS_PREVIEW_LINE"), hub.text("IDS_PREVIEW_ENTRY"),
                                      hub.text("IDS_PREVIEW_RESULT")});
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons instead of moving between cells.
    list_->setTabKeyNavigation(false);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0, 60);
    list_->setColumnWidth(1, 220);
    more_ = new QLabel(this);
    more_->hide();

    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(hub.text("IDS_PREVIEW_IMPORT"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(hub.text("IDS_CANCEL"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options_);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(more_);
    layout->addWidget(buttons);
    resize(760, 560);
}

void CImportPreviewDlg::setPreview(const ImportPreview& preview) {
    summary_->setText(QString::fromStdString(preview.summary));
    // The row count follows the preview, and each cell gets a new item holding its text.
    list_->setRowCount(static_cast<int>(preview.rows.size()));
    for (int r = 0; r < list_->rowCount(); ++r) {
        const PreviewRow& row = preview.rows[static_cast<std::size_t>(r)];
        const QString texts[] = {QString::fromStdString(row.line),
                                 QString::fromStdString(row.entry),
                                 QString::fromStdString(row.result)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Skipped lines are drawn in the palette's disabled text colour.
            if (row.skipped) {
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
            list_->setItem(r, c, item);
        }
    }
    more_->setText(QString::fromStdString(preview.more));
    // The more line is hidden when the preview has nothing left unlisted.
    more_->setVisible(!preview.more.empty());
    import_->setEnabled(preview.canImport);
}

}  // namespace dmrcps

#pragma once

#include <QDialog>

#include "editors/import_preview.h"

class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace dmrcps {

class CDocHub;

// The preview of an import before the user confirms it: the import's
// options at the top (the caller adds them), what would be taken and skipped
// in a list, Import and Cancel. Import is enabled only while the preview
// allows it.
class CImportPreviewDlg : public QDialog {
    Q_OBJECT
public:
    CImportPreviewDlg(CDocHub& hub, const QString& title, QWidget* parent = nullptr);

    QFormLayout* options() const { return options_; }
    void setPreview(const ImportPreview& preview);

    QLabel* summary() const { return summary_; }
    QTableWidget* list() const { return list_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QFormLayout* options_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLabel* more_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace dmrcps

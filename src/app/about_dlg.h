#pragma once

#include <QDialog>

class QLabel;

namespace dmrcps {

class CDocHub;

// The About box: the program's title and version over its banner.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 100;
    static constexpr int kVersionId = 1120;
    static constexpr int kTitleId = 1121;
    static constexpr int kOkId = 1;

    CAboutDlg(CDocHub& hub, QWidget* parent = nullptr);

    QString versionText() const;

private:
    QLabel* version_ = nullptr;
};

}  // namespace dmrcps

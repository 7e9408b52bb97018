/*
 * Builds the About dialog: the banner picture shown at its own size, with the title and version
 * labels placed on top of it as its children, and an OK button that accepts the dialog. Resource
 * IDs are set on the version label and the OK button before applyDialogLanguage translates the
 * dialog. The version text is set after that step, so it replaces anything the language step gave
 * that label. versionText reads that final text back.
 */
#include "app/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {

CAboutDlg::CAboutDlg(CDocHub& hub, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    auto* layout = new QVBoxLayout(this);

    // The banner is drawn unscaled; the texts lie over it with a
    // transparent background.
    auto* banner = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/icons/banner.png"));
    banner->setPixmap(picture);
    banner->setFixedSize(picture.size());
    auto* title = new QLabel(hub.title(), banner);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The labels are children of the banner, so these coordinates are inside the picture: both
    // start at x 110 and leave 10 pixels free on the right. For example, a banner 400 wide gives
    // labels 280 wide, ending at x 390.
    title->setGeometry(110, 24, picture.width() - 120, 36);
    version_ = new QLabel(banner);
    version_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    version_->setGeometry(110, 64, picture.width() - 120, 24);
    setResourceId(version_, kVersionId);
    layout->addWidget(banner);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    setResourceId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // The dialog takes its size from the layout's contents and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    applyDialogLanguage(this, kDialogId, hub.lang());
    version_->setText(hub.text("IDS_VERSION") + QLatin1Char(' ') +
                      QString::fromStdString(hub.settings().version()));
}

// Returns the label as it stands: the IDS_VERSION text, a space, then the version from the
// settings.
QString CAboutDlg::versionText() const {
    return version_->text();
}

}  // namespace dmrcps

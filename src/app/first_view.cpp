/*
 * Builds the welcome view: an icon, a large bold greeting and a wrapped hint, centred between two
 * stretches. Both labels are tagged with resource ids and take their texts from the language
 * tables, now and again whenever the hub reports a language change.
 */
#include "app/first_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "hub/doc_hub.h"
#include "hub/language_apply.h"

namespace dmrcps {

CFirstView::CFirstView(CDocHub& hub, QWidget* parent) : QWidget(parent), hub_(hub) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/app.png")));
    icon->setAlignment(Qt::AlignHCenter);
    auto* welcome = new QLabel(QStringLiteral("Welcome"), this);
    welcome->setAlignment(Qt::AlignHCenter);
    QFont font = welcome->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    welcome->setFont(font);
    setResourceId(welcome, kWelcomeId);
    auto* hint = new QLabel(this);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    setResourceId(hint, kHintId);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(welcome);
    layout->addWidget(hint);
    layout->addStretch();
    setMinimumSize(420, 260);
    // The hint label has no text of its own, so it stays empty until this call and each later
    // language switch fill it from the tables.
    retext();
    connect(&hub_, &CDocHub::languageChanged, this, &CFirstView::retext);
}

void CFirstView::retext() {
    applyDialogLanguage(this, kFormId, hub_.lang());
}

}  // namespace dmrcps

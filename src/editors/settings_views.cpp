/*
 * Defines the form windows that add nothing beyond their model's fields. Each constructor passes
 * its model, view kind and number of group columns to CSettingsFormView, names the object and
 * calls retext(), which applies the language and loads the values. The alert view overrides
 * retext() to recaption two check boxes. The network view also reloads when the factory
 * permissions change.
 */
#include "editors/settings_views.h"

#include <QCheckBox>

#include "editors/menu_alert_model.h"
#include "editors/network_model.h"
#include "editors/safety_model.h"
#include "hub/doc_hub.h"

namespace dmrcps {

CMenuView::CMenuView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<MenuModel>(hub.doc(), hub.lang()), ViewKind::Menu, 3,
                        parent) {
    setObjectName(QStringLiteral("CMenuView"));
    // retext() is called here, once the object is complete, so an override such as
    // CAlertView::retext is the one that runs.
    retext();
}

CAlertView::CAlertView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<AlertModel>(hub.doc(), hub.lang()), ViewKind::Alert,
                        2, parent) {
    setObjectName(QStringLiteral("CAlertView"));
    retext();
}

void CAlertView::retext() {
    // The base texts come first, so these two captions replace what applyLanguage set.
    CSettingsFormView::retext();
    for (const auto& [field, key] : {std::pair{AlertField::BatteryTone, "IDC_S_FunctionTone_0"},
                                     std::pair{AlertField::ChannelTone, "IDC_S_ChannelTone_0"}}) {
        const QString text = hub_.text(key);
        // An empty text keeps the caption that applyLanguage gave the box.
        if (!text.isEmpty()) {
            // Both fields must be Check fields in the model's table; for any other control the
            // cast gives nullptr.
            qobject_cast<QCheckBox*>(control(field))->setText(text);
        }
    }
}

CNetworkView::CNetworkView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<NetworkModel>(hub.doc(), hub.lang()),
                        ViewKind::Network, 2, parent) {
    setObjectName(QStringLiteral("CNetworkView"));
    connect(&hub_, &CDocHub::factoryPermissionsChanged, this, &CNetworkView::reload);
    retext();
}

CLoneWorkerView::CLoneWorkerView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<LoneWorkerModel>(hub.doc(), hub.lang()),
                        ViewKind::LoneWorker, 1, parent) {
    setObjectName(QStringLiteral("CLoneWorkerView"));
    retext();
}

CManDownView::CManDownView(CDocHub& hub, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<ManDownModel>(hub.doc(), hub.lang()),
                        ViewKind::ManDown, 1, parent) {
    setObjectName(QStringLiteral("CManDownView"));
    retext();
}

}  // namespace dmrcps

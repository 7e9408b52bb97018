/*
 * General settings window: a form view over a ParameterModel that requires passwords to be
 * confirmed before they are stored.
 */
#include "editors/parameter_view.h"

#include "hub/doc_hub.h"

namespace dmrcps {

CParameterView::CParameterView(CDocHub& hub, PasswordConfirm confirm, QWidget* parent)
    : CSettingsFormView(hub, std::make_unique<ParameterModel>(hub.doc(), hub.lang()),
                        ViewKind::Parameter, 2, parent),
      confirm_(std::move(confirm)) {
    setObjectName(QStringLiteral("CParameterView"));
    retext();
}

bool CParameterView::confirmText(int field, const QString& text) {
    if (!ParameterModel::isPassword(field)) {
        return true;
    }
    // Without a confirm callback, every password change is refused.
    return confirm_ && confirm_(this, text);
}

}  // namespace dmrcps

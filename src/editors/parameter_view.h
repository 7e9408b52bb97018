#pragma once

#include <functional>

#include "editors/parameter_model.h"
#include "editors/settings_form_view.h"

namespace dmrcps {

// The general settings window. A changed password is taken only after the
// user typed it a second time: `confirm` asks for it (the password dialog of
// the main program) and says whether it matched.
class CParameterView : public CSettingsFormView {
    Q_OBJECT
public:
    using PasswordConfirm = std::function<bool(QWidget* parent, const QString& password)>;

    CParameterView(CDocHub& hub, PasswordConfirm confirm, QWidget* parent = nullptr);

protected:
    bool confirmText(int field, const QString& text) override;

private:
    PasswordConfirm confirm_;
};

}  // namespace dmrcps

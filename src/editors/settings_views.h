#pragma once

#include "editors/settings_form_view.h"

// The settings windows that are forms and nothing else.
namespace dmrcps {

class CMenuView : public CSettingsFormView {
    Q_OBJECT
public:
    explicit CMenuView(CDocHub& hub, QWidget* parent = nullptr);
};

// The battery-tone and channel-tone boxes take their captions from the
// texts "IDC_S_FunctionTone_0" and "IDC_S_ChannelTone_0".
class CAlertView : public CSettingsFormView {
    Q_OBJECT
public:
    explicit CAlertView(CDocHub& hub, QWidget* parent = nullptr);

protected:
    void retext() override;
};

// Reloads when the factory permissions change.
class CNetworkView : public CSettingsFormView {
    Q_OBJECT
public:
    explicit CNetworkView(CDocHub& hub, QWidget* parent = nullptr);
};

class CLoneWorkerView : public CSettingsFormView {
    Q_OBJECT
public:
    explicit CLoneWorkerView(CDocHub& hub, QWidget* parent = nullptr);
};

class CManDownView : public CSettingsFormView {
    Q_OBJECT
public:
    explicit CManDownView(CDocHub& hub, QWidget* parent = nullptr);
};

}  // namespace dmrcps

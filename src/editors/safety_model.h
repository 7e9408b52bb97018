#pragma once

#include "editors/settings_form.h"

// The two safety forms: lone worker (a response time and the reminder before
// the alarm) and man down (the tilt trigger's delays and the pre-alert).
namespace dmrcps {

enum class LoneWorkerField { On, ResponseTime, ReminderTime, Count };

class LoneWorkerModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

protected:
    std::size_t fieldCount() const override {
        return static_cast<std::size_t>(LoneWorkerField::Count);
    }
    void fill(SettingsForm& form) override;
    ChangeResult storeCheck(int field, bool on) override;
    ChangeResult storeNumber(int field, int value) override;
};

enum class ManDownField { On, EntryDelay, ExitDelay, PreAlert, Count };

class ManDownModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

protected:
    std::size_t fieldCount() const override {
        return static_cast<std::size_t>(ManDownField::Count);
    }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeCheck(int field, bool on) override;
    ChangeResult storeNumber(int field, int value) override;
};

}  // namespace dmrcps

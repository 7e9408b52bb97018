#pragma once

#include "codeplug/accessories.h"
#include "editors/settings_form.h"

// The network form: the radio's IP addressing towards a PC, the network
// number, the UDP ports of the radio services with their companion values,
// the registration timing and the radio check interval.
namespace dmrcps {

enum class NetworkField {
    RadioIp,
    ServerIp,
    SubnetMask,
    ForwardToPc,
    NetworkNumber,
    RrsRadioId,
    RadioCheckInterval,
    RrsDelayedRegistration,
    RrsRegistrationCount,
    RrsRegistrationInterval,
    Port0,  // RRS, GPS, TMS, call control, telemetry, data transfer, custom
    Companion0 = Port0 + 7,
    Count = Companion0 + 7,
};

class NetworkModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

protected:
    std::size_t fieldCount() const override {
        return static_cast<std::size_t>(NetworkField::Count);
    }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeCheck(int field, bool on) override;
    ChangeResult storeNumber(int field, int value) override;
    ChangeResult storeText(int field, std::string_view text) override;
};

// "a.b.c.d" with four numbers 0..255; false for anything else.
bool parseIpv4(std::string_view text, Ipv4& ip);

}  // namespace dmrcps

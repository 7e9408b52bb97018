#pragma once

#include <string>
#include <vector>

#include "editors/settings_form.h"

// The GPS systems: a list of up to 16 named entries, and the fields of the
// selected one (time zone, revert channel, report interval, target ID).
namespace dmrcps {

enum class GpsField { TimeZone, RevertChannel, ReportInterval, TargetId, Count };

// Input limit of a GPS system's name (the stored field has 9 bytes).
inline constexpr int kGpsNameInput = 9;

class AccessoriesModel : public SettingsFormModel {
public:
    using SettingsFormModel::SettingsFormModel;
    std::span<const SettingGroup> groups() const override;

    // The entries, "%d: %s" (number and name); a nameless entry shows its
    // number alone.
    std::vector<std::string> entries();
    // The name of entry i as the grid edits it.
    std::string name(std::size_t i);
    // The entry whose fields the form shows; a selection beyond the count
    // turns to the last entry.
    std::size_t selected();
    void select(std::size_t i);
    // "%d: %s" of the selected entry, the caption of its fields.
    std::string caption();

    // Renames entry i; an empty name becomes the next free "GPS n", and a
    // name longer than the field is refused.
    ChangeResult rename(std::size_t i, std::string_view utf8);
    // Appends a new entry and selects it; refused without a message when 16
    // exist.
    ChangeResult add();
    // Deletes the selected entry: the later ones move down and the channels'
    // GPS systems are renumbered. Refused without a message for the last
    // entry left.
    ChangeResult removeSelected();

protected:
    std::size_t fieldCount() const override { return static_cast<std::size_t>(GpsField::Count); }
    void fill(SettingsForm& form) override;
    ChangeResult storeChoice(int field, unsigned entry) override;
    ChangeResult storeNumber(int field, int value) override;
    ChangeResult storeText(int field, std::string_view text) override;

private:
    std::size_t selected_ = 0;
    std::vector<unsigned> channels_;
};

}  // namespace dmrcps

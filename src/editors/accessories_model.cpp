/*
 * Backs the GPS system editor: a list of entries read from GpsTable, and a settings form for the
 * entry held in selected_. fill reads the selected record into the form, building the time zone
 * options, the digital channel choices and the report interval spin. The store methods write one
 * field of that same record back, and storeChoice maps a revert channel entry through channels_,
 * which fill saved. Each change returns a ChangeResult naming the windows to refresh, and deletion
 * goes through deleteEntry so the tables that refer to GPS systems are repaired.
 */
#include "editors/accessories_model.h"

#include "codeplug/accessories.h"
#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "editors/channel_editor_model.h"
#include "editors/option_list.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

using K = SettingKind;
using G = GpsField;

// The first member of each field is its GpsField as an int; fill indexes the form by that value
// and the store methods switch on it.
constexpr SettingField kFields[] = {
    {static_cast<int>(G::TimeZone), K::Choice, 5122, "Time Zone"},
    {static_cast<int>(G::RevertChannel), K::Choice, 5177, "Revert Channel"},
    {static_cast<int>(G::ReportInterval), K::Number, 5144, "Report Interval [s]"},
    {static_cast<int>(G::TargetId), K::Digits, 5182, "Target ID (Group Call)"},
};
// The group's caption is the selected entry ("%d: %s"), set by the view.
constexpr SettingGroup kGroups[] = {{0, "", kFields}};

// Channels show GPS systems by name; the channel editor lists them.
const std::vector<ViewKind> kShownByName{ViewKind::ChannelEdit};

// Entry 0 named "Base" shows "1: Base"; a nameless entry 0 shows "1".
std::string entryText(std::size_t i, const std::string& name) {
    return name.empty() ? std::to_string(i + 1) : std::to_string(i + 1) + ": " + name;
}

}  // namespace

std::span<const SettingGroup> AccessoriesModel::groups() const {
    return kGroups;
}

std::vector<std::string> AccessoriesModel::entries() {
    const GpsTable table(doc_.image());
    const std::size_t count = table.count();
    std::vector<std::string> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        result.push_back(entryText(i, displayName(table.at(i).name())));
    }
    return result;
}

std::string AccessoriesModel::name(std::size_t i) {
    return displayName(GpsTable(doc_.image()).at(i).name());
}

std::size_t AccessoriesModel::selected() {
    const std::size_t count = GpsTable(doc_.image()).count();
    // The clamp is stored, so later calls see it: selected_ 5 with 3 entries becomes 2.
    if (selected_ >= count) {
        selected_ = count - 1;
    }
    return selected_;
}

void AccessoriesModel::select(std::size_t i) {
    selected_ = i;
    // Clamps at once, so a row beyond the count turns to the last entry.
    selected();
}

std::string AccessoriesModel::caption() {
    const std::size_t i = selected();
    return std::to_string(i + 1) + ": " + name(i);
}

ChangeResult AccessoriesModel::rename(std::size_t i, std::string_view utf8) {
    const GpsTable table(doc_.image());
    // An index beyond the table is refused without a message.
    if (i >= table.count()) {
        return ChangeResult::refusedWith({});
    }
    const std::string radio = toRadioText(utf8);
    // The length is checked after toRadioText, so it counts the text in the radio's encoding, not
    // the UTF-8 bytes typed.
    if (radio.size() > kGpsNameSize) {
        return ChangeResult::refusedWith("IDS_TEXT_TOO_LONG");
    }
    table.at(i).setName(radio, lang_);
    // Only the channel editor is refreshed, since it lists GPS systems by name.
    return ChangeResult::refreshing(kShownByName);
}

ChangeResult AccessoriesModel::add() {
    if (!addGpsRecord(doc_.image(), lang_)) {
        return ChangeResult::refusedWith({});
    }
    // The appended entry is the last one, so it becomes the selection.
    selected_ = GpsTable(doc_.image()).count() - 1;
    return ChangeResult::refreshing(kShownByName);
}

ChangeResult AccessoriesModel::removeSelected() {
    const std::vector<ViewKind> changed =
        deleteEntry(doc_.image(), DeletableList::Gps, selected(), doc_.bandLimits(), lang_);
    if (changed.empty()) {
        return ChangeResult::refusedWith({});
    }
    // The windows deleteEntry reports are widened with both channel windows, and the GPS window
    // itself is taken out of the list.
    ChangeResult result = ChangeResult::refreshing(changed);
    result.add(ViewKind::ChannelEdit);
    result.add(ViewKind::ChannelList);
    result.except(ViewKind::Accessories);
    // Clamps the selection against the shorter table: deleting the last of 3 entries moves it from
    // 2 to 1.
    selected();
    return result;
}

void AccessoriesModel::fill(SettingsForm& form) {
    CodeplugImage& image = doc_.image();
    const GpsRecord gps = GpsTable(image).at(selected());
    // The revert channel is repaired before it is looked up among the channel choices.
    gps.repairRevertChannel();
    auto at = [&form](G field) -> SettingState& { return form[static_cast<std::size_t>(field)]; };

    SettingState& zone = at(G::TimeZone);
    zone.options = optionList(lang_, "GPSTimeZone");
    // A stored time zone outside the option list shows as no selection (-1).
    zone.value = gps.timeZone() < zone.options.size() ? static_cast<int>(gps.timeZone()) : -1;

    ChannelChoices channels = digitalChannelChoices(image, langText(lang_, "IDS_SelectedChannel"));
    SettingState& revert = at(G::RevertChannel);
    revert.value = channels.entryOf(gps.revertChannel());
    revert.options = std::move(channels.entries);
    // channels_ keeps the channel number behind each revert entry, so storeChoice can map the
    // chosen entry back. It matches only the entries of the last fill.
    channels_ = std::move(channels.numbers);

    SettingState& interval = at(G::ReportInterval);
    // The spin steps by 30 s from 30 up to kGpsMaxReportInterval times 30, and the special value 0
    // shows the Off text.
    interval.spin = spinRange(30, static_cast<int>(kGpsMaxReportInterval) * 30, 30);
    interval.spin.specialEnabled = true;
    interval.spin.specialValue = 0;
    interval.spin.specialText = langText(lang_, "IDS_OFF");
    interval.value = static_cast<int>(gps.reportIntervalSeconds());
    interval.maxLength = 4;

    SettingState& target = at(G::TargetId);
    target.text = std::to_string(gps.targetId());
    target.maxLength = 8;
}

ChangeResult AccessoriesModel::storeChoice(int field, unsigned entry) {
    const GpsRecord gps = GpsTable(doc_.image()).at(selected());
    switch (static_cast<G>(field)) {
        case G::TimeZone:
            gps.setTimeZone(entry);
            return {};
        case G::RevertChannel:
            // channels_.at throws std::out_of_range for an entry beyond the list of the last fill.
            gps.setRevertChannel(channels_.at(entry));
            return {};
        default:
            return ChangeResult::refusedWith({});
    }
}

ChangeResult AccessoriesModel::storeNumber(int field, int value) {
    if (static_cast<G>(field) != G::ReportInterval) {
        return ChangeResult::refusedWith({});
    }
    GpsTable(doc_.image())
        .at(selected())
        .setReportIntervalSeconds(static_cast<unsigned>(std::max(value, 0)));
    return {};
}

ChangeResult AccessoriesModel::storeText(int field, std::string_view text) {
    if (static_cast<G>(field) != G::TargetId) {
        return ChangeResult::refusedWith({});
    }
    const std::uint32_t id = parseRadioId(text);
    // An ID that parseRadioId returns as 0 is refused with the out-of-range message, and nothing
    // is stored.
    if (id == 0) {
        return ChangeResult::refusedWith("IDS_ID_OutRange");
    }
    GpsTable(doc_.image()).at(selected()).setTargetId(id);
    return {};
}

}  // namespace dmrcps

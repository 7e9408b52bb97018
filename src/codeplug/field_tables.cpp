/*
 * Collects the field declarations of every codeplug table into one fixed list and finds a table in
 * it by the list that references name. fieldTables builds a function-local static array of
 * pointers on its first call and returns a span over it, so every caller walks the same tables in
 * the same order. tableOfList searches that same span.
 */
#include "codeplug/field_tables.h"

#include <array>

#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/dtmf.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/five_tone.h"
#include "codeplug/general_settings.h"
#include "codeplug/keys.h"
#include "codeplug/lone_worker.h"
#include "codeplug/menu_alerts.h"
#include "codeplug/personalities.h"
#include "codeplug/quick_texts.h"
#include "codeplug/radio_information.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/two_tone.h"
#include "codeplug/zones.h"

namespace dmrcps {

// Each entry is the address of the static TableFields its module returns, so the pointers stay
// valid for the program's life. The span views this one static array. Inserting a table here
// shifts where every later table appears in the text form.
std::span<const TableFields* const> fieldTables() {
    // One table a line, in the order the text form writes them.
    // clang-format off
    static const std::array tables{
        &radioInformationTableFields(),
        &generalSettingsTableFields(),
        &channelTableFields(),
        &vfoTableFields(),
        &zoneTableFields(),
        &scanListTableFields(),
        &scanSettingsTableFields(),
        &contactTableFields(),
        &rxGroupTableFields(),
        &dmrEmergencyTableFields(),
        &analogEmergencyTableFields(),
        &encryptionKeyTableFields(),
        &quickTextTableFields(),
        &gpsTableFields(),
        &networkTableFields(),
        &loneWorkerTableFields(),
        &keyTableFields(),
        &oneTouchTableFields(),
        &menuTableFields(),
        &alertTableFields(),
        &twoToneSystemTableFields(),
        &twoToneListTableFields(),
        &dtmfSystemTableFields(),
        &phoneListTableFields(),
        &personalityTableFields(),
        &signallingConfigurationTableFields(),
        &addressFeatureTableFields(),
        &statusFeatureTableFields(),
        &encoderSequenceTableFields(),
        &encoderTelegramTableFields(),
        &decodeDefinitionTableFields(),
        &autoAcknowledgeTableFields(),
        &codeSystemTableFields(),
        &userSystemTableFields(),
        &fiveToneContactTableFields(),
        &fiveToneStatusTableFields(),
    };
    // clang-format on
    return tables;
}

// Linear search in fieldTables order: if two tables declared the same list, the earlier one wins.
const TableFields* tableOfList(List list) {
    for (const TableFields* t : fieldTables()) {
        if (t->list == list) {
            return t;
        }
    }
    // Reached when no declared table carries `list`; callers must handle the null.
    return nullptr;
}

}  // namespace dmrcps

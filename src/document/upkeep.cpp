/*
 * Keeps the image's tables consistent. normaliseTables runs each whole-image repair with no
 * deletion, and normaliseKind maps an editor window kind to the repair behind it. deleteEntry
 * removes one record through removeRecord and then takes a plan from planFor. The plan gives the
 * list's own window, the list as other tables name it, and the dependant windows. Their repairs
 * run in the listed order, each given a Deletion of that list and index so it knows which entry
 * went.
 */
#include "document/upkeep.h"

#include "codeplug/accessories.h"
#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/dtmf.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/five_tone.h"
#include "codeplug/keys.h"
#include "codeplug/personalities.h"
#include "codeplug/quick_texts.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/two_tone.h"
#include "codeplug/zones.h"

namespace dmrcps {

void normaliseTables(CodeplugImage& image) {
    // An empty OptionalDeletion tells each repair that no entry was removed, so it only checks
    // references and counts against the tables as they stand.
    const OptionalDeletion none;
    normaliseChannels(image, none);
    normaliseZones(image, none);
    normaliseRxGroups(image, none);
    normaliseDmrEmergency(image, none);
    normaliseScanLists(image, none);
    normaliseTwoTone(image, none);
    normaliseKeys(image, none);
    normaliseFiveToneSignalling(image, none);
}

bool normaliseKind(CodeplugImage& image, ViewKind kind, const OptionalDeletion& deletion) {
    switch (kind) {
        // The two channel windows share one repair, as do the two 2-tone windows below, since each
        // pair shows the same table.
        case ViewKind::ChannelList:
        case ViewKind::ChannelEdit:
            normaliseChannels(image, deletion);
            return true;
        case ViewKind::Zone:
            normaliseZones(image, deletion);
            return true;
        case ViewKind::Key:
            normaliseKeys(image, deletion);
            return true;
        case ViewKind::RxGroupList:
            normaliseRxGroups(image, deletion);
            return true;
        case ViewKind::DmrEmergency:
            normaliseDmrEmergency(image, deletion);
            return true;
        case ViewKind::Emergency:
            normaliseAnalogEmergency(image, deletion);
            return true;
        case ViewKind::Accessories:
            normaliseGpsRevertChannels(image, deletion);
            return true;
        case ViewKind::Scan:
            normaliseScanLists(image, deletion);
            return true;
        case ViewKind::TwoToneSystem:
        case ViewKind::TwoToneList:
            normaliseTwoTone(image, deletion);
            return true;
        case ViewKind::Personality:
            normalisePersonalities(image, deletion);
            return true;
        case ViewKind::FiveToneEncoderSequences:
            normaliseEncoderSequences(image, deletion);
            return true;
        case ViewKind::FiveToneEncoderTelegrams:
            normaliseEncoderTelegrams(image, deletion);
            return true;
        case ViewKind::FiveToneDecodeDefinition:
            normaliseDecodeDefinitions(image, deletion);
            return true;
        case ViewKind::FiveToneAutoAcknowledge:
            normaliseAutoAcknowledges(image, deletion);
            return true;
        case ViewKind::FiveToneCodeSystem:
            normaliseCodeSystems(image, deletion);
            return true;
        // Kinds with no repair here, such as Contact, Encrypt or QuickText, return false without
        // touching the image.
        default:
            return false;
    }
}

namespace {

// What deleting one entry of a list touches. own is reported first. An empty referred means no
// other table holds numbers of this list, so no Deletion is passed on. dependants are repaired and
// reported in the order they are listed.
struct DeletionPlan {
    ViewKind own;
    std::optional<List> referred;      // the list as other tables name it
    std::vector<ViewKind> dependants;  // whose upkeep runs, in this order
};

// The zones, the phone list, and the 5-tone contacts and status lists have no referred list and no
// dependants, so deleting from them reports only their own window.
DeletionPlan planFor(DeletableList list) {
    using K = ViewKind;
    switch (list) {
        case DeletableList::Channels:
            // Deleting a channel repairs the zones, DMR emergency systems, scan lists, channel
            // data, analog emergency systems and GPS revert channels, in that order.
            return {
                K::ChannelList,
                List::Channels,
                {K::Zone, K::DmrEmergency, K::Scan, K::ChannelEdit, K::Emergency, K::Accessories}};
        case DeletableList::Zones:
            return {K::Zone, std::nullopt, {}};
        case DeletableList::ScanLists:
            return {K::Scan, List::ScanLists, {K::ChannelEdit}};
        case DeletableList::Contacts:
            return {K::Contact,
                    List::Contacts,
                    {K::ChannelEdit, K::RxGroupList, K::Key, K::DmrEmergency}};
        case DeletableList::RxGroups:
            return {K::RxGroupList, List::RxGroups, {K::ChannelEdit}};
        case DeletableList::EncryptionKeys:
            return {K::Encrypt, List::EncryptionKeys, {K::ChannelEdit}};
        case DeletableList::QuickTexts:
            return {K::QuickText, List::QuickTexts, {K::Key}};
        case DeletableList::DmrEmergency:
            return {K::DmrEmergency, List::DmrEmergency, {K::ChannelEdit}};
        case DeletableList::Gps:
            return {K::Accessories, List::Gps, {K::ChannelEdit}};
        case DeletableList::DtmfSystems:
            return {K::DtmfEncodeSystem, List::DtmfSystems, {K::ChannelEdit, K::Key}};
        case DeletableList::PhoneList:
            return {K::PhoneList, std::nullopt, {}};
        case DeletableList::TwoToneSystems:
            return {K::TwoToneSystem, List::TwoToneSystems, {K::TwoToneList, K::ChannelEdit}};
        case DeletableList::TwoToneList:
            return {K::TwoToneList, List::TwoToneList, {K::Key, K::Personality}};
        case DeletableList::Personalities:
            return {K::Personality, List::Personalities, {K::ChannelEdit}};
        case DeletableList::EncoderSequences:
            return {
                K::FiveToneEncoderSequences, List::EncoderSequences, {K::FiveToneEncoderTelegrams}};
        case DeletableList::EncoderTelegrams:
            return {K::FiveToneEncoderTelegrams,
                    List::EncoderTelegrams,
                    {K::Personality, K::FiveToneAutoAcknowledge, K::Key}};
        case DeletableList::DecodeDefinitions:
            return {K::FiveToneDecodeDefinition, List::DecodeDefinitions, {K::Personality}};
        case DeletableList::AutoAcknowledges:
            return {
                K::FiveToneAutoAcknowledge, List::AutoAcknowledges, {K::FiveToneDecodeDefinition}};
        case DeletableList::CodeSystems:
            // Code systems are named from four tables, so deleting one repairs the personalities
            // and three 5-tone tables.
            return {K::FiveToneCodeSystem,
                    List::CodeSystems,
                    {K::Personality, K::FiveToneEncoderSequences, K::FiveToneEncoderTelegrams,
                     K::FiveToneDecodeDefinition}};
        case DeletableList::UserSystems:
            return {K::FiveToneUserSystem, List::UserSystems, {K::FiveToneCodeSystem}};
        case DeletableList::FiveToneContacts:
            return {K::FiveToneContactList, std::nullopt, {}};
        case DeletableList::FiveToneStatus:
            return {K::FiveToneStatusList, std::nullopt, {}};
    }
    // Reached only for a value outside the enumerators. deleteEntry never gets here for such a
    // value, since removeRecord has already returned false for it.
    return {K::First, std::nullopt, {}};
}

// Dispatches to each list's own removal, which tells whether entry k could go. Only channels need
// the band limits, and only channels and RX groups need the language text.
bool removeRecord(CodeplugImage& image, DeletableList list, std::size_t k,
                  const codec::BandLimits& limits, LangReader& lang) {
    switch (list) {
        case DeletableList::Channels:
            return removeChannelRecord(image, k, limits, lang);
        case DeletableList::Zones:
            return removeZoneRecord(image, k);
        case DeletableList::ScanLists:
            return removeScanListRecord(image, k);
        case DeletableList::Contacts:
            return removeContactRecord(image, k);
        case DeletableList::RxGroups:
            return removeRxGroupRecord(image, k, lang);
        case DeletableList::EncryptionKeys:
            return removeEncryptionKeyRecord(image, k);
        case DeletableList::QuickTexts:
            return removeQuickTextRecord(image, k);
        case DeletableList::DmrEmergency:
            return removeDmrEmergencyRecord(image, k);
        case DeletableList::Gps:
            return removeGpsRecord(image, k);
        case DeletableList::DtmfSystems:
            return removeDtmfSystemRecord(image, k);
        case DeletableList::PhoneList:
            return removePhoneListRecord(image, k);
        case DeletableList::TwoToneSystems:
            return removeTwoToneSystemRecord(image, k);
        case DeletableList::TwoToneList:
            return removeTwoToneListRecord(image, k);
        case DeletableList::Personalities:
            return removePersonalityRecord(image, k);
        case DeletableList::EncoderSequences:
            return removeEncoderSequenceRecord(image, k);
        case DeletableList::EncoderTelegrams:
            return removeEncoderTelegramRecord(image, k);
        case DeletableList::DecodeDefinitions:
            return removeDecodeDefinitionRecord(image, k);
        case DeletableList::AutoAcknowledges:
            return removeAutoAcknowledgeRecord(image, k);
        case DeletableList::CodeSystems:
            return removeCodeSystemRecord(image, k);
        case DeletableList::UserSystems:
            return removeUserSystemRecord(image, k);
        case DeletableList::FiveToneContacts:
            return removeFiveToneContactRecord(image, k);
        case DeletableList::FiveToneStatus:
            return removeFiveToneStatusRecord(image, k);
    }
    return false;
}

}  // namespace

std::vector<ViewKind> deleteEntry(CodeplugImage& image, DeletableList list, std::size_t k,
                                  const codec::BandLimits& limits, LangReader& lang) {
    // A refused removal returns before any repair runs, so the empty result means no dependant
    // table was touched.
    if (!removeRecord(image, list, k, limits, lang)) {
        return {};
    }
    const DeletionPlan plan = planFor(list);
    // The list's own window is always the first element of a non-empty result.
    std::vector<ViewKind> changed{plan.own};
    OptionalDeletion deletion;
    if (plan.referred) {
        // k is the index just removed. A dependant repair can use it to know which entry of the
        // referred list no longer exists and which later entries moved down.
        deletion = Deletion{*plan.referred, k};
    }
    for (const ViewKind kind : plan.dependants) {
        normaliseKind(image, kind, deletion);
        // Every dependant is reported as changed whether or not its repair found a reference to
        // alter.
        changed.push_back(kind);
    }
    return changed;
}

}  // namespace dmrcps

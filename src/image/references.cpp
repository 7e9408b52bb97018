/*
 * Gives each List its capacity and renumbers 1-based references after a deletion: deletedIndex
 * keeps a deletion only when it concerns the list at hand, and adjustReference applies it to one
 * reference.
 */
#include "image/references.h"

#include "image/regions.h"

namespace dmrcps {

std::size_t listCapacity(List list) {
    switch (list) {
        case List::Channels:
            return regions::kChannelCapacity;
        case List::EncryptionKeys:
            return regions::kEncryptionKeyCapacity;
        case List::Contacts:
            return regions::kContactCapacity;
        case List::RxGroups:
            return regions::kRxGroupCapacity;
        case List::QuickTexts:
            return regions::kQuickTextCapacity;
        case List::DmrEmergency:
            return regions::kDmrEmergencyCapacity;
        case List::ScanLists:
            return regions::kScanListCapacity;
        case List::Gps:
            return regions::kGpsCapacity;
        case List::TwoToneSystems:
            return regions::kTwoToneSystemCapacity;
        case List::TwoToneList:
            return regions::kTwoToneListCapacity;
        case List::Personalities:
            // These literals equal kPersonalityCapacity and the other 5-tone page capacities in
            // regions.h, so a change there must be repeated here.
            return 64;
        case List::EncoderSequences:
        case List::EncoderTelegrams:
            return 32;
        case List::DecodeDefinitions:
        case List::AutoAcknowledges:
            return 16;
        case List::CodeSystems:
            return 8;
        case List::UserSystems:
            return 2;
        case List::DtmfSystems:
            return regions::kDtmfSystemCapacity;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

std::optional<std::size_t> deletedIndex(const OptionalDeletion& deletion, List list) {
    if (deletion && deletion->list == list) {
        return deletion->index;
    }
    return std::nullopt;
}

std::uint32_t adjustReference(std::uint32_t r, List list, const OptionalDeletion& deletion,
                              std::uint32_t cleared) {
    const auto k = deletedIndex(deletion, list);
    // Zero means none and stays none; without this check r - 1 would wrap around in unsigned
    // arithmetic.
    if (!k || r == 0) {
        return r;
    }
    // With index 2 deleted: r = 3 becomes `cleared`, r = 5 becomes 4, r = 2 stays 2.
    if (r - 1 == *k) {
        return cleared;
    }
    return r - 1 > *k ? r - 1 : r;
}

}  // namespace dmrcps

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// References between tables are 1-based entry numbers with 0 for none.
// Deleting entry k of a list renumbers every reference to that list: the
// deleting editor passes the deletion to the upkeep of the tables that refer
// to the list.
namespace dmrcps {

// Every list whose entries other tables refer to.
enum class List {
    Channels,
    EncryptionKeys,
    Contacts,
    RxGroups,
    QuickTexts,
    DmrEmergency,
    ScanLists,
    Gps,
    TwoToneSystems,
    TwoToneList,
    Personalities,
    EncoderSequences,
    EncoderTelegrams,
    DecodeDefinitions,
    AutoAcknowledges,
    CodeSystems,
    UserSystems,
    DtmfSystems,
};

// How many entries the list can hold.
std::size_t listCapacity(List list);

// Entry `index` (0-based) of `list` is being deleted.
struct Deletion {
    List list;
    std::size_t index;
};
using OptionalDeletion = std::optional<Deletion>;

// The index a deletion of `list` removes, or nothing when `deletion` concerns
// another list (or there is none).
std::optional<std::size_t> deletedIndex(const OptionalDeletion& deletion, List list);

// A 1-based reference `r` to `list` after the deletion: the deleted entry's
// reference becomes `cleared`, references above it move down by one, the
// others stay.
std::uint32_t adjustReference(std::uint32_t r, List list, const OptionalDeletion& deletion,
                              std::uint32_t cleared = 0);

}  // namespace dmrcps

#pragma once

#include <cstddef>
#include <vector>

#include "image/codecs.h"
#include "image/codeplug_image.h"
#include "image/references.h"
#include "image/view_kind.h"

namespace dmrcps {

class LangReader;

// The repair of every table's references and counts after a whole image
// arrived (a file, a read from the radio, downloaded data, a reset): in
// order channels, zones, RX group lists, DMR emergency systems, scan lists,
// 2-tone systems and list, key assignments, then the personalities and the
// 5-tone signalling tables. The band limits are the document's business.
void normaliseTables(CodeplugImage& image);

// The upkeep that belongs to one editor window; returns false for a kind
// that has none.
bool normaliseKind(CodeplugImage& image, ViewKind kind, const OptionalDeletion& deletion);

// Lists whose entries the user can delete (the ones other tables refer to,
// and the ones nothing refers to).
enum class DeletableList {
    Channels,
    Zones,
    ScanLists,
    Contacts,
    RxGroups,
    EncryptionKeys,
    QuickTexts,
    DmrEmergency,
    Gps,
    DtmfSystems,
    PhoneList,
    TwoToneSystems,
    TwoToneList,
    Personalities,
    EncoderSequences,
    EncoderTelegrams,
    DecodeDefinitions,
    AutoAcknowledges,
    CodeSystems,
    UserSystems,
    FiveToneContacts,
    FiveToneStatus,
};

// Deletes entry k of a list: the list's own records move down, then every
// table that refers to the list is brought up to date. Returns the editor
// windows whose contents changed, the list's own first; empty when the
// entry cannot be deleted (the last entry of a list, or k not in use), and
// then nothing changed.
std::vector<ViewKind> deleteEntry(CodeplugImage& image, DeletableList list, std::size_t k,
                                  const codec::BandLimits& limits, LangReader& lang);

}  // namespace dmrcps

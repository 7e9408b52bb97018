/*
 * Builds a default image and fills it table by table: each append loop runs until the append
 * reports there is no more room. Every zone member, contact and RX group member slot then gets a
 * generated value, so the tables are both counted full and filled.
 */
#include "full_image.h"

#include <chrono>
#include <filesystem>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/zones.h"
#include "document/default_codeplug.h"
#include "document/upkeep.h"
#include "resources/lang_reader.h"

namespace dmrcps::bench {

CodeplugImage fullImage() {
    LangReader lang;
    lang.open(std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data" / "lang_en.lng");
    const codec::BandLimits limits;
    CodeplugImage image =
        buildDefaultImage(limits, lang,
                          std::chrono::year_month_day{std::chrono::year{2026},
                                                      std::chrono::month{1}, std::chrono::day{1}});
    while (appendChannel(image, limits, lang)) {
    }
    while (appendZone(image, lang)) {
    }
    const ZoneTable zones(image);
    for (std::size_t z = 0; z < zones.count(); ++z) {
        for (const ZoneList list : {ZoneList::A, ZoneList::B}) {
            zones.at(z).setMemberCount(list, 64);
            for (std::size_t m = 0; m < 64; ++m) {
                // Members walk through channels 1 to 1024 without gaps; for example, zone 2 member
                // 0 gives 1 + 128 = 129.
                zones.at(z).setMember(list, m, static_cast<long>(1 + (z * 64 + m) % 1024));
            }
        }
    }
    while (appendScanList(image, lang)) {
    }
    const ContactTable contacts(image);
    for (std::size_t k = 0; k < regions::kContactCapacity; ++k) {
        contacts.at(k).setCallType(k % 2 == 0 ? 4 : 2);
        contacts.at(k).setCallId(static_cast<std::uint32_t>(1000 + k));
    }
    recountContacts(image);
    while (addRxGroupRecord(image, lang)) {
    }
    const RxGroupTable groups(image);
    for (std::size_t g = 0; g < groups.capacity(); ++g) {
        for (std::size_t m = 0; m < 32; ++m) {
            // IDs are 1000 + 2 × ((g + m) % 400), i.e. the IDs of the even-indexed contacts set
            // above. For example, g = 1 and m = 2 gives 1006, the ID of contact 6.
            groups.at(g).setMember(m, static_cast<std::uint32_t>(1000 + 2 * ((g + m) % 400)));
        }
    }
    return image;
}

}  // namespace dmrcps::bench

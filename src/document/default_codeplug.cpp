/*
 * Builds the image of a new codeplug from nothing: first radio information and alignment values,
 * then each table's defaults in turn. buildDefaultImage starts from a default-constructed
 * CodeplugImage and hands the same band limits to every builder, so all frequency fields derive
 * from one set of limits. The table builders also get the language reader for default names, and
 * the general settings get today's date. The local helpers write bytes, low-bit masks, frequencies
 * and text at fixed offsets.
 */
#include "document/default_codeplug.h"

#include <initializer_list>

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
#include "codeplug/quick_texts.h"
#include "codeplug/rx_groups.h"
#include "codeplug/scan_lists.h"
#include "codeplug/two_tone.h"
#include "codeplug/zones.h"
#include "image/regions.h"

namespace dmrcps {
namespace {

// Writes the bytes one after another, starting at offset and moving upward.
void setBytes(CodeplugImage& image, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        image.setU8(offset++, b);
    }
}

void setLowBits(CodeplugImage& image, std::size_t offset, unsigned count) {
    // Stores all ones in the low `count` bits of the byte; for count 3 the value is (1 << 3) - 1 =
    // 7.
    image.setBits(offset, 0, count, (1U << count) - 1U);
}

void storeFreq(CodeplugImage& image, std::size_t offset, std::int32_t f) {
    codec::freqStore(f, image.bytes(offset, codec::kFreqWidth));
}

void storeText(CodeplugImage& image, std::size_t offset, std::size_t size, std::string_view text) {
    codec::textStore(text, image.bytes(offset, size));
}

}  // namespace

void buildRadioInfoDefaults(CodeplugImage& image, const codec::BandLimits& limits) {
    using namespace regions;
    setBytes(image, 0x0001, {0xff, 0xff, 0x00});
    setBytes(image, 0x0020, {0xff, 0xff, 0xff, 0xff, 0x00});

    storeText(image, kModelCode, kModelCodeSize, "KT-5906");
    storeText(image, kSerialNumber, 16, "12345678");
    storeText(image, kFirmwareVersion, 16, "V1.00.00");
    storeText(image, kInfoText, kInfoTextSize, "ABC");
    // The same pairing that changeModel uses: V low as the radio's lowest frequency and U high as
    // its highest.
    storeFreq(image, kRadioLowest, limits.vLow);
    storeFreq(image, kRadioHighest, limits.uHigh);
    setLowBits(image, 0x1090, 4);
    for (const std::size_t offset : {0x1091, 0x1092, 0x1093, 0x10a0, 0x10a1, 0x10a2, 0x10a3}) {
        setLowBits(image, offset, 3);
    }
    image.setU8(0x10b0, 0xa5);
    image.setU8(0x10b3, 0xa3);
    image.setU8(0x10d0, 0xa5);
    image.setU8(0x10d1, 0xa7);
    storeText(image, kProductionText, kProductionTextSize, "0001-01-0001");
}

void buildAlignmentDefaults(CodeplugImage& image, const codec::BandLimits& limits) {
    codec::align4Store(4000, image.bytes(0x2000, codec::kAlign4Width));
    codec::align4Store(4700, image.bytes(0x2002, codec::kAlign4Width));
    codec::align2StoreText("20", image.bytes(0x2004, codec::kAlign2Width));
    codec::align2StoreText("40", image.bytes(0x2008, codec::kAlign2Width));
    setBytes(image, 0x200c, {0x0f, 0x0f, 0x80, 0x00});

    // Each entry is an inclusive byte range, so its length is last - first + 1; {0x202a, 0x202c}
    // fills 3 bytes with 0x7f.
    const struct {
        std::size_t first, last;
    } idle[] = {
        {0x2016, 0x201e}, {0x202a, 0x202c}, {0x2040, 0x2049}, {0x20a6, 0x20ad}, {0x20b0, 0x20b2},
        {0x20d0, 0x20d9}, {0x2200, 0x2202}, {0x2280, 0x2282}, {0x2285, 0x2286}, {0x22a0, 0x22a2},
    };
    for (const auto& r : idle) {
        image.fill(r.first, r.last - r.first + 1, 0x7f);
    }
    image.setU8(0x2024, 0);
    image.setU8(0x2025, 1);
    image.setU8(0x2027, 0);
    image.setU8(0x2028, 2);
    image.setU8(0x204e, 3);

    // The middle of a band truncates toward zero, as integer division does.
    const std::int32_t uMiddle = (limits.uLow + limits.uHigh) / 2;
    // For example, V limits 13600001 and 17400000 sum to 31000001, and halving gives 15500000.
    const std::int32_t vMiddle = (limits.vLow + limits.vHigh) / 2;
    storeFreq(image, 0x2030, limits.uLow);
    storeFreq(image, 0x2034, uMiddle);
    storeFreq(image, 0x2038, limits.uHigh);
    storeFreq(image, 0x20c0, limits.vLow);
    storeFreq(image, 0x20c4, vMiddle);
    storeFreq(image, 0x20c8, limits.vHigh);
    // 0x2208 repeats the V middle frequency stored at 0x20c4.
    storeFreq(image, 0x2208, vMiddle);

    codec::align4Store(1360, image.bytes(0x20cc, codec::kAlign4Width));
    codec::align4Store(1740, image.bytes(0x20ce, codec::kAlign4Width));
    setBytes(image, 0x2203, {0x0f, 0x0f, 0x08});
    image.fill(0x2210, 6, 0x3f);
}

CodeplugImage buildDefaultImage(const codec::BandLimits& limits, LangReader& lang,
                                std::chrono::year_month_day today) {
    // Any byte that no builder writes keeps what a default-constructed image holds.
    CodeplugImage image;
    buildRadioInfoDefaults(image, limits);
    buildAlignmentDefaults(image, limits);
    // The table builders run in this fixed order after radio information and alignment.
    // buildZoneDefaults, for one, sets the zone count to 1 with zone 0 a default zone.
    buildChannelDefaults(image, limits, lang);
    // Only the general settings take today's date.
    buildGeneralSettingsDefaults(image, limits, lang, today);
    buildKeyDefaults(image, limits, lang);
    buildNetworkDefaults(image, limits, lang);
    buildGpsDefaults(image, limits, lang);
    buildScanSettingsDefaults(image, limits, lang);
    buildZoneDefaults(image, limits, lang);
    buildDtmfDefaults(image, limits, lang);
    buildContactDefaults(image, limits, lang);
    buildRxGroupDefaults(image, limits, lang);
    buildQuickTextDefaults(image, limits, lang);
    buildDmrEmergencyDefaults(image, limits, lang);
    buildAnalogEmergencyDefaults(image, limits, lang);
    buildEncryptionKeyDefaults(image, limits, lang);
    buildLoneWorkerDefaults(image, limits, lang);
    buildScanListDefaults(image, limits, lang);
    buildTwoToneDefaults(image, limits, lang);
    buildFiveToneDefaults(image, limits, lang);
    return image;
}

}  // namespace dmrcps

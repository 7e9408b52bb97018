/*
 * Computes the byte offset of each table record in the image from its 0-based index. Every
 * function first checks the index against that table's capacity and throws std::out_of_range
 * naming the table and index. It then either adds size times index to a fixed base or, for tables
 * split across pages, goes through paged. Channel records 1024 and 1025 and their contact numbers
 * sit at fixed offsets of their own.
 */
#include "image/regions.h"

#include <stdexcept>
#include <string>

namespace dmrcps::regions {
namespace {

// An index equal to the capacity is already out of range; the message reads e.g. "channel record
// 1026".
void checkIndex(std::size_t i, std::size_t capacity, const char* table) {
    if (i >= capacity) {
        throw std::out_of_range(std::string(table) + " record " + std::to_string(i));
    }
}

// A table whose first `firstCount` records sit at `first` and whose others
// continue from `next`, `perPage` records to each later page.
std::size_t paged(std::size_t i, std::size_t first, std::size_t firstCount, std::size_t next,
                  std::size_t perPage, std::size_t size) {
    if (i < firstCount) {
        return first + size * i;
    }
    const std::size_t j = i - firstCount;
    // Channel i = 200: j = 116, page 116 / 85 = 1, slot 31, so 0xf000 + 0x1000 + 31 * 48 =
    // 0x105d0.
    return next + 0x1000 * (j / perPage) + size * (j % perPage);
}

}  // namespace

std::size_t channelOffset(std::size_t i) {
    checkIndex(i, kChannelRecords, "channel");
    // Checked against kChannelRecords, so the two uncounted records 1024 and 1025 are accepted and
    // placed at fixed offsets outside the paged layout; 1026 throws.
    if (i == 1024) {
        return 0x1bf9f;
    }
    if (i == 1025) {
        return 0x1bfcf;
    }
    return paged(i, 0x3010, 84, 0xf000, 85, kChannelSize);
}

std::size_t channelNameOffset(std::size_t i) {
    // Only the 1024 counted channels have names: index 1024 throws here although channelOffset
    // accepts it.
    checkIndex(i, kChannelCapacity, "channel name");
    return paged(i, 0x4000, 372, 0x1c000, 372, kChannelNameSize);
}

std::size_t oneTouchOffset(std::size_t i) {
    checkIndex(i, kOneTouchCount, "one-touch");
    return 0x5300 + kOneTouchSize * i;
}

std::size_t keyContactSlotOffset(std::size_t i) {
    checkIndex(i, kKeyContactSlots, "key contact slot");
    // Each slot is two bytes.
    return 0x1e800 + 2 * i;
}

std::size_t gpsOffset(std::size_t i) {
    checkIndex(i, kGpsCapacity, "GPS");
    return 0x5500 + kGpsSize * i;
}

std::size_t zoneOffset(std::size_t i) {
    checkIndex(i, kZoneCapacity, "zone");
    // Fourteen 274-byte zones per page; i = 30 gives j = 16, page 1, slot 2, so 0x2c224.
    return paged(i, 0x6010, 14, 0x2b000, 14, kZoneSize);
}

std::size_t contactOffset(std::size_t k) {
    checkIndex(k, kContactCapacity, "contact");
    // 170 records of 24 bytes fill 4080 bytes of each page; k = 799 gives page 4, slot 119, so
    // 0x23b28.
    return 0x1f000 + 0x1000 * (k / 170) + kContactSize * (k % 170);
}

std::size_t rxGroupOffset(std::size_t i) {
    checkIndex(i, kRxGroupCapacity, "RX group list");
    // The first 14 records (1526 bytes) stay below the DMR emergency table at 0x8620; i = 14
    // starts at 0xc000.
    return i < 14 ? 0x8010 + kRxGroupSize * i : 0xc000 + kRxGroupSize * (i - 14);
}

std::size_t dmrEmergencyOffset(std::size_t i) {
    checkIndex(i, kDmrEmergencyCapacity, "DMR emergency system");
    return 0x8620 + kDmrEmergencySize * i;
}

std::size_t analogEmergencyOffset(std::size_t i) {
    checkIndex(i, kAnalogEmergencyCapacity, "analog emergency system");
    return 0x8700 + kAnalogEmergencySize * i;
}

std::size_t encryptionKeyOffset(std::size_t i) {
    checkIndex(i, kEncryptionKeyCapacity, "encryption key");
    return 0x8800 + kEncryptionKeySize * i;
}

std::size_t twoToneSystemOffset(std::size_t i) {
    checkIndex(i, kTwoToneSystemCapacity, "2-tone system");
    return 0x9010 + kTwoToneSystemSize * i;
}

std::size_t twoToneListOffset(std::size_t i) {
    checkIndex(i, kTwoToneListCapacity, "2-tone list entry");
    return 0x9400 + kTwoToneListSize * i;
}

std::size_t quickTextOffset(std::size_t i) {
    checkIndex(i, kQuickTextCapacity, "quick text");
    return 0xa010 + kQuickTextSize * i;
}

std::size_t scanListOffset(std::size_t i) {
    checkIndex(i, kScanListCapacity, "scan list");
    // Records start one byte past the count byte at kScanListCount.
    return 0xb001 + kScanListSize * i;
}

std::size_t dtmfSystemOffset(std::size_t i) {
    checkIndex(i, kDtmfSystemCapacity, "DTMF system");
    return 0xe010 + kDtmfSystemSize * i;
}

std::size_t phoneListOffset(std::size_t i) {
    checkIndex(i, kPhoneListCapacity, "phone list entry");
    return 0xe210 + kPhoneListSize * i;
}

std::size_t channelContactOffset(std::size_t i) {
    checkIndex(i, kChannelRecords, "channel contact");
    // Two bytes per channel; the two uncounted channels have fixed slots of their own.
    if (i == 1024) {
        return 0x1effa;
    }
    if (i == 1025) {
        return 0x1effc;
    }
    return 0x1e000 + 2 * i;
}

std::size_t fiveToneContactOffset(std::size_t i) {
    checkIndex(i, kFiveToneContactCapacity, "5-tone contact");
    // 92 records of 44 bytes take 4048 bytes of each page.
    return paged(i, 0x26010, 92, 0x27000, 92, kFiveToneContactSize);
}

std::size_t fiveToneStatusOffset(std::size_t i) {
    checkIndex(i, kFiveToneStatusCapacity, "5-tone status");
    // i = 150 gives 0x2a000 + 50 * 40 = 0x2a7d0.
    return i < 100 ? 0x29010 + kFiveToneStatusSize * i : 0x2a000 + kFiveToneStatusSize * (i - 100);
}

std::size_t encoderSequenceOffset(std::size_t i) {
    checkIndex(i, kEncoderSequenceCapacity, "encoder sequence");
    // These records, like the other 5-tone page tables below, sit at fixed bases after the count
    // bytes at 0x25000..0x25006.
    return 0x25020 + kEncoderSequenceSize * i;
}

std::size_t encoderTelegramOffset(std::size_t i) {
    checkIndex(i, kEncoderTelegramCapacity, "encoder telegram");
    return 0x25330 + kEncoderTelegramSize * i;
}

std::size_t decodeDefinitionOffset(std::size_t i) {
    checkIndex(i, kDecodeDefinitionCapacity, "decode definition");
    return 0x254a0 + kDecodeDefinitionSize * i;
}

std::size_t autoAcknowledgeOffset(std::size_t i) {
    checkIndex(i, kAutoAcknowledgeCapacity, "auto acknowledge");
    return 0x258a0 + kAutoAcknowledgeSize * i;
}

std::size_t codeSystemOffset(std::size_t i) {
    checkIndex(i, kCodeSystemCapacity, "code system");
    return 0x258e0 + kCodeSystemSize * i;
}

std::size_t userSystemOffset(std::size_t i) {
    checkIndex(i, kUserSystemCapacity, "user system");
    return 0x25910 + kUserSystemSize * i;
}

std::size_t personalityOffset(std::size_t i) {
    checkIndex(i, kPersonalityCapacity, "personality");
    // 64 records of 16 bytes end at 0x25e10, inside the page that starts at kFiveTone.
    return 0x25a10 + kPersonalitySize * i;
}

}  // namespace dmrcps::regions

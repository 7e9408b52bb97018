#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/crc16.h"
#include "link/transport.h"
#include "service/block_transform.h"
#include "service/service_job.h"

namespace dmrcps {
class SettingsFile;
}

// Firmware upgrade: a firmware file and its companion settings file, and the
// procedure that sends it to the radio in numbered packets.
namespace dmrcps::service {

// A firmware must be longer than this; a shorter file is refused.
inline constexpr std::size_t kFirmwareMinimumExclusive = 0x10000;
// The model text when the companion file names none.
inline constexpr std::string_view kDefaultModelText = "DM";
// The section and keys of the companion file, and the key of the transform
// in setting.txt (section "setup") for firmware whose companion has none.
inline constexpr std::string_view kCompanionSection = "BINSETTING";
inline constexpr std::string_view kModelTypeKey = "IDS_MODELTYPE";
inline constexpr std::string_view kTransformKeyName = "TransformKey";
inline constexpr std::uint8_t kFirmwareFill = 0x1A;

// The companion of fw.bin is fw.binini: the three letters go after the whole
// name.
std::filesystem::path companionPath(const std::filesystem::path& firmware);
// Firmware for a model whose text ends in "V1" or "v1" passes through the
// block transform.
bool modelNeedsTransform(std::string_view modelText);

struct Firmware {
    std::filesystem::path path;
    std::filesystem::path companion;
    std::string fileName;  // the name without extension, then ".bin"
    std::vector<std::uint8_t> bytes;
    std::string modelText;
    std::optional<TransformKey> key;  // present when the firmware needs it

    bool needsTransform() const { return modelNeedsTransform(modelText); }
};

enum class FirmwareError {
    None,
    NoCompanion,  // the companion file is missing
    Unreadable,   // the firmware cannot be read
    TooSmall,     // 65536 bytes or less
    NoKey,        // the firmware needs the transform and no key is configured
    BadKey,       // a key is configured but is not 32 hexadecimal digits
};

struct FirmwareLoad {
    std::optional<Firmware> firmware;
    FirmwareError error = FirmwareError::None;
};

// Reads the firmware and its companion. `settings` is the program's
// setting.txt (may be null), where the transform key is looked for when the
// companion has none. Nothing is sent anywhere: a firmware that needs the
// transform without a key is refused here, before any upgrade starts.
FirmwareLoad loadFirmware(const std::filesystem::path& path, const SettingsFile* settings);

// The language key of a refusal and a plain English text for it; the message
// goes with the path it concerns (the companion for NoCompanion, NoKey and
// BadKey, the firmware otherwise).
std::string_view firmwareErrorKey(FirmwareError error);
std::string_view firmwareErrorDescription(FirmwareError error);

// The header packet: block 0, the file name, a zero byte, the length in
// decimal, zeros to 128 bytes.
link::UpgradePacket firmwareHeaderPacket(std::string_view fileName, std::size_t length);

// The whole upgrade on the calling thread: open the link, read the radio's
// model and compare it with the firmware's (a mismatch stops before anything
// is sent), then the header, the data packets and the end. Status 15 with
// progress while sending, 17 when done, 14 (or 1 when the link cannot be
// opened) with the failed step. A cancel ends it after the current packet.
void runUpgrade(link::Transport& t, const Firmware& firmware, ServiceBlock& block);

}  // namespace dmrcps::service

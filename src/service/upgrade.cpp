/*
 * Loads a firmware file and its companion settings file, then sends the firmware to the radio.
 * loadFirmware checks the companion, reads the bytes, enforces a minimum size, reads the model
 * text and, for models ending in V1 or v1, a transform key. runUpgrade opens the link, compares
 * the radio's model reply with that text, starts the upgrade, sends a header packet with name and
 * length, sends the bytes in large packets followed by a tail of small ones, each transformed when
 * a key is present, and ends the transfer. Every failure names its Step on the ServiceBlock.
 */
#include "service/upgrade.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "link/exchanges.h"
#include "link/transfer.h"
#include "resources/settings_file.h"

namespace dmrcps::service {

using namespace link;

namespace {

constexpr std::size_t kModelReplySize = 1100;

}  // namespace

std::filesystem::path companionPath(const std::filesystem::path& firmware) {
    // "ini" is appended to the whole path without a dot, so "fw.bin" becomes "fw.binini".
    std::filesystem::path companion = firmware;
    companion += "ini";
    return companion;
}

bool modelNeedsTransform(std::string_view modelText) {
    // Only the last two characters count; a text shorter than two is compared whole, so "V1"
    // matches but "1" does not.
    const std::string_view suffix =
        modelText.size() < 2 ? modelText : modelText.substr(modelText.size() - 2);
    return suffix == "V1" || suffix == "v1";
}

FirmwareLoad loadFirmware(const std::filesystem::path& path, const SettingsFile* settings) {
    FirmwareLoad load;
    const std::filesystem::path companion = companionPath(path);
    std::error_code ec;
    // The companion is checked first, so a missing companion is reported even when the firmware
    // file itself is also missing.
    if (!std::filesystem::is_regular_file(companion, ec)) {
        load.error = FirmwareError::NoCompanion;
        return load;
    }
    std::ifstream in(path, std::ios::binary);
    // Opening the stream is not enough: the path must also be a regular file.
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
        load.error = FirmwareError::Unreadable;
        return load;
    }
    Firmware firmware;
    firmware.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        load.error = FirmwareError::Unreadable;
        return load;
    }
    // A size equal to the limit is refused too; the error text states the firmware must be longer
    // than 65536 bytes.
    if (firmware.bytes.size() <= kFirmwareMinimumExclusive) {
        load.error = FirmwareError::TooSmall;
        return load;
    }
    const SettingsFile profile(companion);
    firmware.path = path;
    firmware.companion = companion;
    // The name sent to the radio is always the stem plus ".bin", whatever the file's own
    // extension: "update.img" gives "update.bin".
    firmware.fileName = path.stem().string() + ".bin";
    firmware.modelText = profile.get(kCompanionSection, kModelTypeKey, kDefaultModelText);
    if (firmware.needsTransform()) {
        // The key comes from the companion file first, then from the program settings under
        // "setup"; an empty value in both counts as no key.
        std::string keyText = profile.get(kCompanionSection, kTransformKeyName);
        if (keyText.empty() && settings != nullptr) {
            keyText = settings->get("setup", kTransformKeyName);
        }
        if (keyText.empty()) {
            load.error = FirmwareError::NoKey;
            return load;
        }
        firmware.key = parseTransformKey(keyText);
        if (!firmware.key) {
            load.error = FirmwareError::BadKey;
            return load;
        }
    }
    // Only a load that passed every check gets its firmware set here.
    load.firmware = std::move(firmware);
    return load;
}

std::string_view firmwareErrorKey(FirmwareError error) {
    switch (error) {
        case FirmwareError::NoCompanion:
            return "IDS_NOT_FIND_UPGRADE_FILE";
        case FirmwareError::Unreadable:
            return "IDS_ERR_FILE_READ";
        case FirmwareError::TooSmall:
            return "IDS_ERR_FIRMWARE_SMALL";
        case FirmwareError::NoKey:
            return "IDS_ERR_NO_TRANSFORM_KEY";
        case FirmwareError::BadKey:
            return "IDS_ERR_BAD_TRANSFORM_KEY";
        case FirmwareError::None:
            break;
    }
    // FirmwareError::None has no key and gets an empty string.
    return {};
}

std::string_view firmwareErrorDescription(FirmwareError error) {
    switch (error) {
        case FirmwareError::NoCompanion:
            return "The firmware's settings file is missing:";
        case FirmwareError::Unreadable:
            return "The file can not be read:";
        case FirmwareError::TooSmall:
            return "The file is too small to be a firmware (it must be longer than 65536 bytes):";
        case FirmwareError::NoKey:
            return "This firmware needs the transform key. Put it as 32 hexadecimal digits in "
                   "section [BINSETTING] as TransformKey= of the firmware's settings file, or in "
                   "section [setup] of setting.txt:";
        case FirmwareError::BadKey:
            return "The transform key must be exactly 32 hexadecimal digits:";
        case FirmwareError::None:
            break;
    }
    return {};
}

UpgradePacket firmwareHeaderPacket(std::string_view fileName, std::size_t length) {
    const std::string size = std::to_string(length);
    // The name, a zero byte and the length must fit in the 128 bytes with a
    // zero after them; a longer name is cut.
    const std::size_t room = kUpgradeSmallData - 2 - size.size();
    // Example: a length of 70000 has five digits, so room is 128 - 2 - 5 = 121, and only the first
    // 121 bytes of the name are kept.
    std::vector<std::uint8_t> data(fileName.begin(),
                                   fileName.begin() + std::min(fileName.size(), room));
    data.push_back(0);
    data.insert(data.end(), size.begin(), size.end());
    // The header always goes out as packet number 0; data packets count from 1.
    return buildUpgradePacket(0, data, kUpgradeSmallData, 0);
}

namespace {

class Upgrade {
public:
    Upgrade(Transport& t, const Firmware& firmware, ServiceBlock& block)
        : t_(t), fw_(firmware), block_(block) {
        if (fw_.needsTransform() && fw_.key) {
            transform_.emplace(*fw_.key);
        }
    }

    void run();

private:
    bool checkModel();
    bool sendData();
    // Sends one data packet; false after a failure or a cancel.
    bool send(std::span<const std::uint8_t> piece, std::size_t size, std::uint64_t progressBytes);

    Transport& t_;
    const Firmware& fw_;
    ServiceBlock& block_;
    std::optional<BlockTransform> transform_;
    // The packet number wraps modulo 256 through its uint8_t cast. packets_ counts every attempt,
    // including a failing one, and gives the failure detail.
    std::uint8_t number_ = 1;
    int packets_ = 0;
};

bool Upgrade::checkModel() {
    std::vector<std::uint8_t> reply;
    if (linkReadModel(t_, reply) != kLinkOk) {
        block_.fail(status::kConnect, Step::Model);
        return false;
    }
    // The radio's reply sits in a zeroed buffer: a model text longer than the
    // reply is compared with zeros and fails.
    reply.resize(std::max(reply.size(), kModelReplySize), 0);
    const std::string& model = fw_.modelText;
    if (model.size() > reply.size() || !std::equal(model.begin(), model.end(), reply.begin())) {
        block_.fail(status::kWriteError, Step::ModelMismatch, model);
        return false;
    }
    return true;
}

bool Upgrade::send(std::span<const std::uint8_t> piece, std::size_t size,
                   std::uint64_t progressBytes) {
    std::vector<std::uint8_t> data(piece.begin(), piece.end());
    if (transform_) {
        transform_->apply(data);
    }
    const UpgradePacket packet = buildUpgradePacket(number_, data, size, kFirmwareFill);
    // The packet size, not the piece length, picks the send routine, so the short last piece still
    // goes out as a small packet with kFirmwareFill passed for the rest.
    const int result =
        size == kUpgradeLargeData ? linkSendPacket1K(t_, packet) : linkSendPacket128(t_, packet);
    ++packets_;
    if (result != kLinkOk) {
        block_.fail(status::kWriteError, Step::DataPacket, std::to_string(packets_));
        return false;
    }
    number_ = static_cast<std::uint8_t>(number_ + 1);
    block_.countUnit();
    const std::uint64_t length = fw_.bytes.size();
    // In the tail progressBytes counts whole 128-byte packets, so the last one can pass the file
    // length; min caps the result at 100.
    block_.setProgress(
        static_cast<int>(std::min<std::uint64_t>(progressBytes * 100 / length, 100)));
    block_.setStatus(status::kWriting);
    // The cancel is checked only after a packet has gone, so a cancel ends the transfer after the
    // current packet.
    if (block_.cancelRequested()) {
        block_.setCancelled();
        return false;
    }
    return true;
}

bool Upgrade::sendData() {
    const std::span<const std::uint8_t> file(fw_.bytes);
    // whole is the length rounded down to a multiple of the large packet size. Example: a
    // remainder of 300 bytes then goes as small pieces of 128, 128 and 44.
    const std::size_t whole = file.size() / kUpgradeLargeData * kUpgradeLargeData;
    std::size_t sent = 0;
    for (; sent < whole; sent += kUpgradeLargeData) {
        if (!send(file.subspan(sent, kUpgradeLargeData), kUpgradeLargeData,
                  sent + kUpgradeLargeData)) {
            return false;
        }
    }
    for (std::size_t at = sent; at < file.size(); at += kUpgradeSmallData) {
        const std::size_t n = std::min(kUpgradeSmallData, file.size() - at);
        if (!send(file.subspan(at, n), kUpgradeSmallData, at + kUpgradeSmallData)) {
            return false;
        }
    }
    return true;
}

void Upgrade::run() {
    if (!t_.open()) {
        block_.fail(status::kPortConn, Step::Open);
        return;
    }
    if (!checkModel()) {
        return;
    }
    // The end command's result is not checked; only linkStartUpgrade returning 1 decides whether
    // the upgrade goes on.
    linkEndCommand(t_);
    if (linkStartUpgrade(t_) != 1) {
        block_.fail(status::kWriteError, Step::StartUpgrade);
        return;
    }
    if (linkSendHeaderPacket(t_, firmwareHeaderPacket(fw_.fileName, fw_.bytes.size())) != kLinkOk) {
        block_.fail(status::kWriteError, Step::HeaderPacket);
        return;
    }
    // A cancel that arrives between the header and the data is honoured before any data packet is
    // sent.
    if (block_.cancelRequested()) {
        block_.setCancelled();
        return;
    }
    if (!sendData()) {
        return;
    }
    if (linkSendEndOfTransfer(t_) != 1) {
        // Every packet arrived; the radio's answer to the end is reported
        // rather than passed over.
        block_.fail(status::kWriteError, Step::EndOfTransfer);
        return;
    }
    t_.close();
    block_.setStatus(status::kWriteDone);
}

}  // namespace

void runUpgrade(Transport& t, const Firmware& firmware, ServiceBlock& block) {
    Upgrade(t, firmware, block).run();
    // close is called again here, so the link is closed on every way out of run, failures
    // included.
    t.close();
}

}  // namespace dmrcps::service

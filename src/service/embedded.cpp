/*
 * Edits the radio information block held in the codeplug image and carries it, and the embedded
 * voice, font and picture files, to and from the radio. InfoBlockModel maps texts, feature bits,
 * coded choices and the dedicated flag onto fixed image offsets. runInfoBlockRead fetches the
 * block in short-address pieces after the open, search and system-information handshake. A write
 * reads the memory areas the radio reports, writes the chosen parts of the block, then switches to
 * program mode and writes each file, trimmed to its area, in long-address pieces;
 * readEmbeddedFiles loads those files and turns the picture text into bytes first.
 */
#include "service/embedded.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "image/codecs.h"
#include "link/exchanges.h"
#include "link/transfer.h"

namespace dmrcps::service {

using namespace link;

namespace {

constexpr FeatureBit kEnabled[] = {
    {4020, 0x1090, 0}, {4021, 0x1090, 1}, {4022, 0x1090, 2}, {4032, 0x1090, 3}, {4023, 0x1091, 0},
    {4024, 0x1091, 1}, {4025, 0x1091, 2}, {4026, 0x1092, 0}, {4027, 0x1092, 1}, {4028, 0x1092, 2},
    {4029, 0x1093, 0}, {4030, 0x1093, 1}, {4031, 0x1093, 2},
};
constexpr FeatureBit kPresent[] = {
    {4040, 0x10A0, 0}, {4041, 0x10A0, 1}, {4042, 0x10A0, 2}, {4043, 0x10A1, 0},
    {4044, 0x10A1, 1}, {4045, 0x10A1, 2}, {4046, 0x10A2, 0}, {4047, 0x10A2, 1},
    {4048, 0x10A2, 2}, {4049, 0x10A3, 0}, {4050, 0x10A3, 1}, {4051, 0x10A3, 2},
};

constexpr std::size_t kLanguageByte = 0x10B0;
constexpr std::size_t kDedicatedByte = 0x10B3;
constexpr std::size_t kVolumeKnobByte = 0x10D0;
constexpr std::size_t kOledByte = 0x10D1;
constexpr std::uint8_t kOn = 0xA5;
constexpr std::uint8_t kOff = 0xA3;

// values holds the byte for each position up to count; entries beyond count are unused.
struct ChoiceCoding {
    std::size_t offset;
    std::array<std::uint8_t, 3> values;
    int count;
    // For Language, a byte of 0x00 matches neither 0xA3 nor 0xA5 and shows position 1.
    int otherPosition;  // what a byte without its own position shows
};

ChoiceCoding coding(InfoChoice choice) {
    switch (choice) {
        case InfoChoice::Language:
            return {kLanguageByte, {0xA3, 0xA5, 0}, 2, 1};
        case InfoChoice::VolumeKnob:
            return {kVolumeKnobByte, {0xA2, 0xA5, 0xA3}, 3, 1};
        case InfoChoice::Oled:
            break;
    }
    // Reached by Oled and by any value outside the enum.
    return {kOledByte, {0xA3, 0xA5, 0xA7}, 3, 2};
}

std::size_t textIndex(InfoText field) {
    return static_cast<std::size_t>(field);
}
constexpr std::size_t kTextOffsets[] = {0x1010, 0x1050, 0x1060, 0x1070, 0x10E0};
constexpr std::size_t kTextWidths[] = {64, 16, 16, 16, 32};

std::uint32_t le24(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Three bytes, low first: 0x00, 0x10, 0x02 give 0x021000.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16;
}

constexpr std::uint32_t kAreaReach = 0xFFFFF;
constexpr std::size_t kPictureHeader = 16;
constexpr std::size_t kFirstPartEnd = 0xC0;
constexpr std::array<std::uint32_t, 4> kShortAddresses{0x00, 0x40, 0x80, 0xC0};
constexpr std::uint8_t kProgramArea = 10;

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::size_t infoTextOffset(InfoText field) {
    return kTextOffsets[textIndex(field)];
}

std::size_t infoTextWidth(InfoText field) {
    return kTextWidths[textIndex(field)];
}

std::span<const FeatureBit> enabledFeatureBits() {
    return kEnabled;
}

std::span<const FeatureBit> presentFeatureBits() {
    return kPresent;
}

int infoChoicePositions(InfoChoice choice) {
    return coding(choice).count;
}

std::string InfoBlockModel::text(InfoText field) const {
    return codec::textLoad(image_.bytes(infoTextOffset(field), infoTextWidth(field)));
}

void InfoBlockModel::setText(InfoText field, std::string_view text) {
    codec::textStore(text, image_.bytes(infoTextOffset(field), infoTextWidth(field)));
}

bool InfoBlockModel::feature(const FeatureBit& bit) const {
    // Tests one bit of the image byte, e.g. bit 2 of 0x1090 for control 4022.
    return (image_.u8(bit.offset) >> bit.bit) & 1;
}

void InfoBlockModel::setFeature(const FeatureBit& bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << bit.bit);
    const std::uint8_t old = image_.u8(bit.offset);
    // Changes only the one bit, leaving the neighbours that other features use as they were.
    image_.setU8(bit.offset, static_cast<std::uint8_t>(on ? old | mask : old & ~mask));
}

int InfoBlockModel::choice(InfoChoice choice) const {
    const ChoiceCoding c = coding(choice);
    const std::uint8_t value = image_.u8(c.offset);
    for (int p = 0; p < c.count; ++p) {
        if (c.values[static_cast<std::size_t>(p)] == value) {
            return p;
        }
    }
    return c.otherPosition;
}

void InfoBlockModel::setChoice(InfoChoice choice, int position) {
    const ChoiceCoding c = coding(choice);
    // Positions outside 0..count-1 are ignored and the byte keeps its value.
    if (position < 0 || position >= c.count) {
        return;
    }
    image_.setU8(c.offset, c.values[static_cast<std::size_t>(position)]);
}

bool InfoBlockModel::dedicatedSoftware() const {
    // Any byte other than kOn, 0xA3 included, reads as off.
    return image_.u8(kDedicatedByte) == kOn;
}

void InfoBlockModel::setDedicatedSoftware(bool on) {
    image_.setU8(kDedicatedByte, on ? kOn : kOff);
}

InfoBlock InfoBlockModel::block() const {
    InfoBlock out{};
    const auto bytes = image_.bytes(kInfoBlockOffset, kInfoBlockSize);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

void InfoBlockModel::setBlock(const InfoBlock& block) {
    auto bytes = image_.bytes(kInfoBlockOffset, kInfoBlockSize);
    std::copy(block.begin(), block.end(), bytes.begin());
}

std::optional<MemoryArea> memoryArea(std::span<const std::uint8_t> reply) {
    // Start is bytes 0..2 and end bytes 4..6, so seven bytes are needed; byte 3 is not read.
    if (reply.size() < 7) {
        return std::nullopt;
    }
    MemoryArea area{le24(reply, 0), le24(reply, 4)};
    // An end below start becomes start, and an end further than 0xFFFFF past start is pulled back
    // to that reach.
    area.end = std::clamp(area.end, area.start, area.start + kAreaReach);
    return area;
}

PictureResult parsePictureText(std::string_view text) {
    PictureResult result;
    std::vector<std::uint8_t> buffer(kPictureCapacity, 0);
    std::size_t first = 0;  // bytes of the first line
    std::size_t rest = 0;   // bytes of the following lines
    bool firstLine = true;
    // The loop runs at least once, so empty text still yields the 16 zeroed header bytes.
    while (!text.empty() || firstLine) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Only five-character groups at offsets 0, 5, 10 ... count; a group not shaped "0xHH," is
        // skipped, and a tail shorter than five characters, such as a trailing '\r', is ignored.
        for (std::size_t at = 0; at + 5 <= line.size(); at += 5) {
            const std::string_view g = line.substr(at, 5);
            const int hi = codec::hexDigitValue(g[2]);
            const int lo = codec::hexDigitValue(g[3]);
            if (g[0] != '0' || (g[1] != 'x' && g[1] != 'X') || hi < 0 || lo < 0 || g[4] != ',') {
                continue;
            }
            std::size_t& count = firstLine ? first : rest;
            // Bytes from the first line fill the buffer from 0, those from later lines from
            // kPictureHeader: "0x01,0x02," then "0xFF," give bytes 1, 2 at 0..1 and 0xFF at 16.
            const std::size_t position = firstLine ? count : kPictureHeader + count;
            if (position >= buffer.size()) {
                result.tooLarge = true;
                return result;
            }
            buffer[position] = static_cast<std::uint8_t>(hi * 16 + lo);
            ++count;
        }
        firstLine = false;
    }
    // The size counts only the header and the following lines.
    buffer.resize(kPictureHeader + rest);
    result.bytes = std::move(buffer);
    return result;
}

EmbeddedFiles readEmbeddedFiles(EmbeddedWrite write, const std::filesystem::path& voice,
                                const std::filesystem::path& font,
                                const std::filesystem::path& picture) {
    EmbeddedFiles files;
    auto load = [&files](const std::filesystem::path& path,
                         std::optional<std::vector<std::uint8_t>>& into) {
        // After one file fails, the later ones are not read, and failedFile names the first
        // failure.
        if (path.empty() || files.error != EmbeddedFileError::None) {
            return;
        }
        into = readWholeFile(path);
        if (!into) {
            files.error = EmbeddedFileError::Unreadable;
            files.failedFile = path;
        }
    };
    load(voice, write.voice);
    load(font, write.font);
    load(picture, write.picture);
    if (write.picture && files.error == EmbeddedFileError::None) {
        // The picture file is text; its raw bytes are replaced by the parsed bytes only when they
        // fit.
        const std::string text(write.picture->begin(), write.picture->end());
        PictureResult parsed = parsePictureText(text);
        if (parsed.tooLarge) {
            files.error = EmbeddedFileError::PictureTooLarge;
            files.failedFile = picture;
        } else {
            write.picture = std::move(parsed.bytes);
        }
    }
    files.write = std::move(write);
    return files;
}

namespace {

// Open, search and system information mode; false after a failure.
bool handshake(Transport& t, ServiceBlock& block, int failure) {
    if (!t.open()) {
        block.fail(status::kPortConn, Step::Open);
        return false;
    }
    if (!linkSearch(t)) {
        block.fail(status::kConnect, Step::Search);
        return false;
    }
    if (linkEnterSystemInfo(t) != kLinkOk) {
        // The caller chooses the status for this step, so a read reports a read error and a write
        // a write error.
        block.fail(failure, Step::SystemInfo);
        return false;
    }
    return true;
}

class EmbeddedWriter {
public:
    EmbeddedWriter(Transport& t, const InfoBlock& info, const EmbeddedWrite& write,
                   ServiceBlock& block)
        : t_(t), info_(info), write_(write), block_(block) {}

    void run();

private:
    bool readAreas();
    bool writeInfo(std::uint32_t from, std::uint32_t to);
    // Writes `data` in 64-byte pieces from `address`; progress counts the
    // bytes written against the whole of `data`.
    bool writeFile(std::span<const std::uint8_t> data, std::uint32_t address, Step step);

    Transport& t_;
    const InfoBlock& info_;
    const EmbeddedWrite& write_;
    ServiceBlock& block_;
    MemoryArea voice_;
    MemoryArea font_;
    MemoryArea picture_;
};

bool EmbeddedWriter::readAreas() {
    const std::pair<std::uint8_t, MemoryArea*> items[] = {
        {kVoiceArea, &voice_}, {kFontArea, &font_}, {kPictureArea, &picture_}};
    std::vector<std::uint8_t> reply;
    for (const auto& [item, area] : items) {
        std::optional<MemoryArea> found;
        // The reply buffer is reused for each item; a short reply fails like a refused read.
        if (linkReadInfoItem(t_, item, reply) != kLinkOk || !(found = memoryArea(reply))) {
            block_.fail(status::kWriteError, Step::MemoryArea, std::to_string(item));
            return false;
        }
        *area = *found;
    }
    if (linkReadInfoItem(t_, kProgramArea, reply) != kLinkOk) {
        block_.fail(status::kWriteError, Step::MemoryArea, std::to_string(kProgramArea));
        return false;
    }
    return true;
}

bool EmbeddedWriter::writeInfo(std::uint32_t from, std::uint32_t to) {
    // Only the fixed short addresses inside [from, to) are sent: writeInfo(0, kFirstPartEnd)
    // writes the pieces at 0x00, 0x40 and 0x80.
    for (std::uint32_t address : kShortAddresses) {
        if (address < from || address >= to) {
            continue;
        }
        const auto piece = std::span<const std::uint8_t>(info_).subspan(address, kPieceSize);
        if (linkWriteMemory(t_, AddressForm::Short, address, piece) != kLinkOk) {
            block_.fail(status::kWriteError, Step::InfoBlock);
            return false;
        }
    }
    return true;
}

bool EmbeddedWriter::writeFile(std::span<const std::uint8_t> data, std::uint32_t address,
                               Step step) {
    for (std::size_t at = 0; at < data.size(); at += kPieceSize) {
        // The last piece may be shorter: 200 bytes go as 64, 64, 64 and 8, with progress 32, 64,
        // 96 and 100.
        const std::size_t n = std::min(kPieceSize, data.size() - at);
        if (linkWriteMemory(t_, AddressForm::Long, address + static_cast<std::uint32_t>(at),
                            data.subspan(at, n)) != kLinkOk) {
            block_.fail(status::kWriteError, step, std::to_string(at));
            return false;
        }
        block_.countUnit();
        block_.setProgress(static_cast<int>((at + n) * 100 / data.size()));
        block_.setStatus(status::kWriting);
        // Cancellation is checked only between pieces, so a piece already sent stays written.
        if (block_.cancelRequested()) {
            block_.setCancelled();
            return false;
        }
    }
    return true;
}

void EmbeddedWriter::run() {
    if (!handshake(t_, block_, status::kWriteError) || !readAreas()) {
        return;
    }
    // The info parts are written in system-information mode before the pre-mode sequence and
    // program mode, which the file writes need.
    if ((write_.firstPart && !writeInfo(0, kFirstPartEnd)) ||
        (write_.lastPart && !writeInfo(kFirstPartEnd, kInfoBlockSize))) {
        return;
    }
    linkPreModeSequence(t_);
    if (linkEnterProgramMode(t_) != kLinkOk) {
        block_.fail(status::kWriteError, Step::ProgramMode);
        return;
    }
    if (write_.voice && write_.voice->size() > kVoiceSkipped) {
        // The area bounds the file as a whole, its skipped head included.
        const std::size_t length = std::min(write_.voice->size(), voice_.size());
        if (length > kVoiceSkipped &&
            !writeFile(std::span<const std::uint8_t>(*write_.voice)
                           .subspan(kVoiceSkipped, length - kVoiceSkipped),
                       voice_.start, Step::VoicePack)) {
            return;
        }
    }
    if (write_.font) {
        const std::size_t length = std::min(write_.font->size(), font_.size());
        if (!writeFile(std::span<const std::uint8_t>(*write_.font).first(length), font_.start,
                       Step::FontLibrary)) {
            return;
        }
    }
    if (write_.picture) {
        const std::size_t length = std::min(write_.picture->size(), picture_.size());
        if (!writeFile(std::span<const std::uint8_t>(*write_.picture).first(length), picture_.start,
                       Step::PowerOnPicture)) {
            return;
        }
    }
    t_.close();
    block_.setStatus(status::kWriteDone);
}

}  // namespace

void runInfoBlockRead(Transport& t, InfoBlock& out, ServiceBlock& block) {
    if (!handshake(t, block, status::kReadError)) {
        t.close();
        return;
    }
    // Read into a copy: a failed read leaves the caller's block as it was.
    InfoBlock copy{};
    // Each piece goes to its own address's place in copy, so the block is assembled in address
    // order.
    for (std::uint32_t address : kShortAddresses) {
        if (linkReadMemory(t, AddressForm::Short, address,
                           std::span<std::uint8_t>(copy).subspan(address, kPieceSize)) != kLinkOk) {
            block.fail(status::kReadError, Step::InfoBlock);
            t.close();
            return;
        }
        block.countUnit();
        block.setProgress(static_cast<int>((address + kPieceSize) * 100 / kInfoBlockSize));
        block.setStatus(status::kReading);
    }
    t.close();
    out = copy;
    block.setStatus(status::kReadDone);
}

void runEmbeddedWrite(Transport& t, const InfoBlock& info, const EmbeddedWrite& write,
                      ServiceBlock& block) {
    EmbeddedWriter(t, info, write, block).run();
    // Closes the link whichever way run() ended, including after a failure or cancellation.
    t.close();
}

}  // namespace dmrcps::service

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/codeplug_image.h"
#include "link/transport.h"
#include "service/service_job.h"

// The radio information block (image 0x1010..0x110F, the radio's short
// address memory) and the embedded data files written beside it: voice
// pack, font library and power-on picture.
namespace dmrcps::service {

inline constexpr std::size_t kInfoBlockOffset = 0x1010;
inline constexpr std::size_t kInfoBlockSize = 0x100;
using InfoBlock = std::array<std::uint8_t, kInfoBlockSize>;

// --- What the form edits ---

enum class InfoText { ModelCode, SerialNumber, Version, DealerCode, HardwareId };
// Image offset and width of a text field.
std::size_t infoTextOffset(InfoText field);
std::size_t infoTextWidth(InfoText field);

// A feature check box: its control number, byte and bit.
struct FeatureBit {
    int control;
    std::size_t offset;
    int bit;
};
// The enabled features (4020..4032) and the features the radio has
// (4040..4051), in the order the form shows them.
std::span<const FeatureBit> enabledFeatureBits();
std::span<const FeatureBit> presentFeatureBits();

// Byte-coded choices: language permission (0xA3, 0xA5), volume knob (0xA2,
// 0xA5, 0xA3) and OLED model (0xA3, 0xA5, 0xA7). A byte without its own
// position shows the position the radio treats it as.
enum class InfoChoice { Language, VolumeKnob, Oled };
int infoChoicePositions(InfoChoice choice);

class InfoBlockModel {
public:
    explicit InfoBlockModel(CodeplugImage& image) : image_(image) {}

    std::string text(InfoText field) const;
    void setText(InfoText field, std::string_view text);
    bool feature(const FeatureBit& bit) const;
    void setFeature(const FeatureBit& bit, bool on);
    int choice(InfoChoice choice) const;
    void setChoice(InfoChoice choice, int position);
    // "Dedicated programming software": ticked only for 0xA5.
    bool dedicatedSoftware() const;
    void setDedicatedSoftware(bool on);

    InfoBlock block() const;
    void setBlock(const InfoBlock& block);

private:
    CodeplugImage& image_;
};

// --- Memory areas and files ---

// A memory area the radio reports (items 6, 7 and 14): start and end are the
// 24-bit addresses of its bytes 0..2 and 4..6; an end below the start gives a
// one-byte area, an end beyond one megabyte after the start is limited.
struct MemoryArea {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::size_t size() const { return static_cast<std::size_t>(end - start) + 1; }
};
std::optional<MemoryArea> memoryArea(std::span<const std::uint8_t> reply);

inline constexpr std::uint8_t kVoiceArea = 6;
inline constexpr std::uint8_t kFontArea = 7;
inline constexpr std::uint8_t kPictureArea = 14;
// The first bytes of a voice pack stay on the computer.
inline constexpr std::size_t kVoiceSkipped = 4096;
inline constexpr std::size_t kPictureCapacity = 65536;

// The power-on picture from its text: each line is read in groups of five
// characters from its start, and a group "0xHH," (two hexadecimal digits)
// gives one byte; other groups give nothing. The first line's bytes go from
// position 0, the following lines' from position 16; the picture is 16 bytes
// plus those of the following lines. A text that gives more than the 65536
// bytes a picture holds is refused.
struct PictureResult {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
};
PictureResult parsePictureText(std::string_view text);

// What a write sends.
struct EmbeddedWrite {
    bool firstPart = false;  // info block bytes 0x00..0xBF
    bool lastPart = false;   // info block bytes 0xC0..0xFF
    std::optional<std::vector<std::uint8_t>> voice;
    std::optional<std::vector<std::uint8_t>> font;
    std::optional<std::vector<std::uint8_t>> picture;  // already built from its text

    bool empty() const { return !firstPart && !lastPart && !voice && !font && !picture; }
};

enum class EmbeddedFileError { None, Unreadable, PictureTooLarge };
struct EmbeddedFiles {
    EmbeddedWrite write;
    EmbeddedFileError error = EmbeddedFileError::None;
    std::filesystem::path failedFile;
};
// Reads the chosen files (an empty path: not chosen) into `write`, before
// anything is sent.
EmbeddedFiles readEmbeddedFiles(EmbeddedWrite write, const std::filesystem::path& voice,
                                const std::filesystem::path& font,
                                const std::filesystem::path& picture);

// --- Procedures ---

// Reads the information block. Status 16 with `out` filled, else 1, 2 or 12
// with the failed step (`out` is then untouched).
void runInfoBlockRead(link::Transport& t, InfoBlock& out, ServiceBlock& block);

// Writes the chosen parts of `info` and the files. Status 15 while a file is
// written (progress of that file), 17 when done, else 1, 2 or 14 with the
// failed step; a cancel ends it after the current piece.
void runEmbeddedWrite(link::Transport& t, const InfoBlock& info, const EmbeddedWrite& write,
                      ServiceBlock& block);

}  // namespace dmrcps::service

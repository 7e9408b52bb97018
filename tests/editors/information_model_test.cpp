/*
 * Tests the information editor over a new document built with a two-section settings file.
 * modelNames reads the consecutive display keys of a section. load reports the identity texts and
 * both model lists with their selected entries. setSerialNumber writes one fixed-width field.
 * changeModel rewrites only the band frequency fields and leaves every other byte alone.
 */
#include "editors/information_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "document/cdmr_doc.h"
#include "image/codecs.h"
#include "image/regions.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"
#include "test_support.h"

namespace dmrcps {
namespace {

using namespace std::chrono;
using test::TempDir;
using test::writeFile;

// Each section lists two models, each with a display name and a value. The tests expect the second
// entry of each section to give the bands 430–440 MHz and 144–146 MHz.
constexpr const char* kSettings =
    "[modelU]\n"
    "fdisp0=400-480MHz\nvalue0=00000040000000480000000000000000\n"
    "fdisp1=430-440MHz\nvalue1=00000043000000440000000000000000\n"
    "[modelV]\n"
    "fdisp0=136-174MHz\nvalue0=00006013000040170000000000000000\n"
    "fdisp1=144-146MHz\nvalue1=00004014000060140000000000000000\n";

class InformationModelTest : public ::testing::Test {
protected:
    // dir_ is declared before settings_, so it already exists when settings_ is built from its
    // path.
    InformationModelTest() : settings_(dir_ / "setting.txt") {
        writeFile(dir_ / "setting.txt", kSettings);
        doc_.newDocument(settings_, lang_, year_month_day{year{2026}, month{3}, day{5}});
    }
    TempDir dir_;
    SettingsFile settings_;
    LangReader lang_;
    CDMRDoc doc_;
};

// modelNames reads the display keys from index 0 upward and stops at the first gap.
TEST(ModelNames, StopAtTheFirstMissingKey) {
    TempDir dir;
    struct Case {
        const char* content;
        std::vector<std::string> expected;
    };
    // Writes 18 consecutive keys to show that the list stops at 16 names.
    std::string sixteenPlus = "[modelU]\n";
    for (int i = 0; i < 18; ++i) {
        sixteenPlus += "fdisp" + std::to_string(i) + "=M" + std::to_string(i) + "\n";
    }
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back("M" + std::to_string(i));
    }
    // With fdisp0 missing, nothing is listed, and a section other than the one asked for yields no
    // names.
    const std::vector<Case> cases = {
        {"[modelU]\nfdisp0=A\nfdisp2=C\n", {"A"}},  // fdisp1 missing
        {"[modelU]\nfdisp0=A\nfdisp1=B\n", {"A", "B"}},
        {"[modelU]\nfdisp1=B\n", {}},
        {"[modelV]\nfdisp0=A\n", {}},
        // The value is read with a 30-byte buffer.
        {"[modelU]\nfdisp0=0123456789012345678901234567890123\n",
         {"01234567890123456789012345678"}},
        {sixteenPlus.c_str(), sixteen},
    };
    for (const Case& c : cases) {
        writeFile(dir / "setting.txt", c.content);
        // The file is rewritten for each case and read through a new SettingsFile each time.
        EXPECT_EQ(modelNames(SettingsFile(dir / "setting.txt"), "modelU"), c.expected) << c.content;
    }
}

TEST_F(InformationModelTest, LoadShowsTheIdentityFieldsAndTheModels) {
    CodeplugImage& image = doc_.image();
    // Each field is zero-filled before the text is stored, so the text that load reads ends at
    // zero bytes.
    image.fill(regions::kModelCode, regions::kModelCodeSize, 0);
    codec::textStore("KT-1", image.bytes(regions::kModelCode, regions::kModelCodeSize));
    image.fill(regions::kSerialNumber, 16, 0);
    codec::textStore("SN42", image.bytes(regions::kSerialNumber, 16));
    image.fill(regions::kFirmwareVersion, 16, 0);
    codec::textStore("V2.01", image.bytes(regions::kFirmwareVersion, 16));
    stampSaveDate(image, year_month_day{year{2026}, month{3}, day{5}});

    InformationModel model(doc_, settings_);
    const InformationForm form = model.load(false);
    EXPECT_EQ(form.modelCode, "KT-1");
    EXPECT_EQ(form.serialNumber, "SN42");
    EXPECT_EQ(form.firmwareVersion, "V2.01");
    EXPECT_EQ(form.lastProgrammed, "2026-03-05");
    EXPECT_EQ(form.modelsU, (std::vector<std::string>{"400-480MHz", "430-440MHz"}));
    EXPECT_EQ(form.modelsV, (std::vector<std::string>{"136-174MHz", "144-146MHz"}));
    // A new document selects the first model of each section.
    EXPECT_EQ(form.modelU, 0);
    EXPECT_EQ(form.modelV, 0);
    EXPECT_FALSE(form.serialEditable);
    // Only the load argument decides whether the serial number can be edited.
    EXPECT_TRUE(model.load(true).serialEditable);
}

TEST_F(InformationModelTest, SerialNumberIsStoredZeroPadded) {
    CodeplugImage& image = doc_.image();
    // The 0xFF fill makes the zero padding written by setSerialNumber visible.
    image.fill(regions::kSerialNumber, 16, 0xFF);
    // A marker in the byte after the field shows that the write stays within 16 bytes.
    image.setU8(regions::kSerialNumber + 16, 0x5A);  // the next field stays
    InformationModel model(doc_, settings_);
    model.setSerialNumber("AB12");
    const auto field = image.bytes(regions::kSerialNumber, 16);
    EXPECT_EQ(std::string(field.begin(), field.begin() + 4), "AB12");
    for (std::size_t i = 4; i < 16; ++i) {
        EXPECT_EQ(field[i], 0) << i;
    }
    EXPECT_EQ(image.u8(regions::kSerialNumber + 16), 0x5A);
    // Longer than the field: cut to 16 bytes.
    model.setSerialNumber("0123456789ABCDEFGHIJ");
    // A 20-character serial is cut to its first 16 characters.
    EXPECT_EQ(model.load(false).serialNumber, "0123456789ABCDEF");
}

TEST_F(InformationModelTest, ConfirmedModelRewritesOnlyTheSixBandFields) {
    InformationModel model(doc_, settings_);
    // A change is reported only when either index differs from the current model.
    EXPECT_FALSE(model.isModelChange(0, 0));
    EXPECT_TRUE(model.isModelChange(1, 0));
    EXPECT_TRUE(model.isModelChange(0, 1));

    // A copy of the whole image, taken before the change, to compare against afterwards.
    const CodeplugImage before = doc_.image();
    model.changeModel(1, 1);
    EXPECT_EQ(doc_.modelIndexU(), 1);
    EXPECT_EQ(doc_.modelIndexV(), 1);
    EXPECT_EQ(doc_.bandLimits(), (codec::BandLimits{43000000, 44000000, 14400000, 14600000}));

    // The six band fields are each kFreqWidth bytes wide. ASSERT_EQ below stops at the first byte
    // that changed outside them.
    const std::set<std::size_t> bandFields = {regions::kRadioLowest, regions::kRadioHighest,
                                              regions::kBandULow,    regions::kBandUHigh,
                                              regions::kBandVLow,    regions::kBandVHigh};
    const CodeplugImage& after = doc_.image();
    for (std::size_t i = 0; i < kImageSize; ++i) {
        const bool inBand = std::any_of(bandFields.begin(), bandFields.end(), [i](std::size_t f) {
            return i >= f && i < f + codec::kFreqWidth;
        });
        if (!inBand) {
            ASSERT_EQ(after.u8(i), before.u8(i)) << "offset " << i;
        }
    }
    const auto text = [&after](std::size_t offset) {
        return codec::freqLoadText(after.bytes(offset, codec::kFreqWidth));
    };
    // The radio's limits span both bands: the lowest is the V low of 144 MHz and the highest is
    // the U high of 440 MHz.
    EXPECT_EQ(text(regions::kRadioLowest), "144.00000");
    EXPECT_EQ(text(regions::kRadioHighest), "440.00000");
    EXPECT_EQ(text(regions::kBandULow), "430.00000");
    EXPECT_EQ(text(regions::kBandUHigh), "440.00000");
    EXPECT_EQ(text(regions::kBandVLow), "144.00000");
    EXPECT_EQ(text(regions::kBandVHigh), "146.00000");
    EXPECT_FALSE(model.isModelChange(1, 1));
}

TEST_F(InformationModelTest, BandListsShowTheBandTheImageHolds) {
    // A file made elsewhere holds a U band no model of this settings file has.
    CodeplugImage& image = doc_.image();
    // Writes a 440–520 MHz U band, which neither U model in kSettings lists, and a V band that
    // matches the second V model.
    codec::freqStore(52000000, image.bytes(regions::kBandUHigh, codec::kFreqWidth));
    codec::freqStore(44000000, image.bytes(regions::kBandULow, codec::kFreqWidth));
    codec::freqStore(14600000, image.bytes(regions::kBandVHigh, codec::kFreqWidth));
    codec::freqStore(14400000, image.bytes(regions::kBandVLow, codec::kFreqWidth));
    doc_.normalise();  // as after an open or a read
    InformationModel model(doc_, settings_);
    InformationForm form = model.load(false);
    // load appends the image's own U band as a third entry and selects it (index 2). The V band
    // matches an existing entry, so V selects index 1.
    EXPECT_EQ(form.modelsU, (std::vector<std::string>{"400-480MHz", "430-440MHz", "440-520MHz"}));
    EXPECT_EQ(form.modelU, 2);
    EXPECT_EQ(form.modelsV, (std::vector<std::string>{"136-174MHz", "144-146MHz"}));
    EXPECT_EQ(form.modelV, 1);
    // The current selection, which includes the appended entry, counts as no change.
    EXPECT_FALSE(model.isModelChange(2, 1));

    // Choosing a listed model replaces the image's own band; the extra entry goes.
    ASSERT_TRUE(model.isModelChange(0, 1));
    // Once a listed U model is chosen, the image no longer holds the extra band, so the appended
    // entry drops out of the list.
    model.changeModel(0, 1);
    form = model.load(false);
    EXPECT_EQ(form.modelsU, (std::vector<std::string>{"400-480MHz", "430-440MHz"}));
    EXPECT_EQ(form.modelU, 0);
    EXPECT_EQ(form.modelV, 1);
}

}  // namespace
}  // namespace dmrcps

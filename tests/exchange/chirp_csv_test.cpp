/*
 * Tests CHIRP CSV channel import and export against a codeplug image. Rows are built from a Row
 * template written out in kHeader's column order and fed through importChirpChannels with the
 * document's band limits and language. Each resulting ChannelImport is checked: either a
 * whole-file error, or rows taken (with their notes) and rows skipped (with their line numbers and
 * reason keys). The channel records written are checked too. Options pick the first channel to
 * overwrite (from) and the scan list to join. Export goes through writeChirpChannels, and its text
 * is imported again to show a round trip.
 */
#include "exchange/chirp_csv.h"

#include <gtest/gtest.h>

#include <sstream>

#include "codeplug/scan_lists.h"
#include "editors/channel_models_fixture.h"

namespace dmrcps::test {
namespace {

// Twenty columns; Row::text fills all of them, leaving Comment and the three call-sign columns
// empty.
const std::string kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL\n";

// One row in the column order of kHeader.
struct Row {
    std::string name = "CH";
    std::string freq = "146.520000";
    // An empty duplex is simplex, so the default row transmits on its 146.52 receive frequency.
    std::string duplex;
    std::string offset = "0.000000";
    // While tone is empty, the tone, DTCS and cross fields are not applied: rows keeping the
    // default 88.5 still import with no tones.
    std::string tone;
    std::string rtone = "88.5";
    std::string ctone = "88.5";
    std::string dtcs = "023";
    std::string polarity = "NN";
    std::string rxdtcs = "023";
    std::string cross = "Tone->Tone";
    std::string mode = "FM";
    std::string skip;
    std::string power = "5.0W";

    // Location is always 0 and TStep always 5.00, so only the fields above vary between rows.
    std::string text() const {
        return "0," + name + "," + freq + "," + duplex + "," + offset + "," + tone + "," + rtone +
               "," + ctone + "," + dtcs + "," + polarity + "," + rxdtcs + "," + cross + "," + mode +
               ",5.00," + skip + "," + power + ",,,,\n";
    }
};

class ChirpCsvTest : public ChannelModelsTest {
protected:
    // Imports into the fixture image; default options are used unless a test passes its own.
    ChannelImport import(const std::string& text, ChannelImportOptions options = {}) {
        std::istringstream in(text);
        return importChirpChannels(image(), doc_.bandLimits(), lang_, in, options);
    }
    ChannelImport importRows(std::initializer_list<Row> rows, ChannelImportOptions options = {}) {
        std::string text = kHeader;
        for (const Row& r : rows) {
            text += r.text();
        }
        return import(text, options);
    }
};

struct Case {
    const char* what;
    Row row;
    const char* rx;
    const char* tx;
    const char* rxTone;
    const char* txTone;
    // Expected bandwidth is 1 for FM rows and 0 for NFM rows.
    unsigned bandwidth;
    bool rxOnly;
};

TEST_F(ChirpCsvTest, RowsMapToTheChannelFields) {
    auto row = [](auto edit) {
        Row r;
        edit(r);
        return r;
    };
    const Case cases[] = {
        {"repeater with a minus offset", row([](Row& r) {
             r.freq = "145.600000";
             r.duplex = "-";
             r.offset = "0.600000";
             r.tone = "Tone";
             r.rtone = "88.5";
         }),
         "145.60000", "145.00000", "", "88.5", 1, false},
        {"plus offset", row([](Row& r) {
             r.freq = "439.200000";
             r.duplex = "+";
             r.offset = "7.6";
         }),
         "439.20000", "446.80000", "", "", 1, false},
        {"split", row([](Row& r) {
             r.freq = "439.000000";
             r.duplex = "split";
             r.offset = "145.512500";
         }),
         "439.00000", "145.51250", "", "", 1, false},
        {"receive only", row([](Row& r) { r.duplex = "off"; }), "146.52000", "146.52000", "", "", 1,
         true},
        {"TSQL", row([](Row& r) {
             r.tone = "TSQL";
             r.ctone = "100.0";
         }),
         "146.52000", "146.52000", "100.0", "100.0", 1, false},
        {"DTCS with polarity", row([](Row& r) {
             r.tone = "DTCS";
             r.dtcs = "23";
             r.polarity = "NR";
         }),
         "146.52000", "146.52000", "D023I", "D023N", 1, false},
        {"Cross Tone->Tone", row([](Row& r) {
             r.tone = "Cross";
             r.rtone = "67.0";
             r.ctone = "254.1";
         }),
         "146.52000", "146.52000", "254.1", "67.0", 1, false},
        {"Cross Tone->DTCS", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "Tone->DTCS";
             r.rtone = "67.0";
             r.rxdtcs = "754";
         }),
         "146.52000", "146.52000", "D754N", "67.0", 1, false},
        {"Cross DTCS->Tone", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "DTCS->Tone";
             r.dtcs = "125";
             r.polarity = "RN";
             r.ctone = "123.0";
         }),
         "146.52000", "146.52000", "123.0", "D125I", 1, false},
        {"Cross ->DTCS", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "->DTCS";
             r.rxdtcs = "031";
         }),
         "146.52000", "146.52000", "D031N", "", 1, false},
        {"Cross DTCS->", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "DTCS->";
             r.dtcs = "032";
         }),
         "146.52000", "146.52000", "", "D032N", 1, false},
        {"Cross ->Tone", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "->Tone";
             r.ctone = "77.0";
         }),
         "146.52000", "146.52000", "77.0", "", 1, false},
        {"Cross DTCS->DTCS", row([](Row& r) {
             r.tone = "Cross";
             r.cross = "DTCS->DTCS";
             r.dtcs = "023";
             r.rxdtcs = "754";
             r.polarity = "RR";
         }),
         "146.52000", "146.52000", "D754I", "D023I", 1, false},
        {"NFM", row([](Row& r) { r.mode = "NFM"; }), "146.52000", "146.52000", "", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // from = 1 writes the single row into the first channel, so channel(0) is the one checked.
        const ChannelImport result = importRows({c.row}, {.from = 1, .scanList = 0});
        // The message key is only streamed when the assertion fails, that is, when an error is
        // present.
        ASSERT_FALSE(result.error) << result.error->messageKey;
        ASSERT_EQ(result.taken.size(), 1u);
        const ChannelRecord ch = channel(0);
        EXPECT_EQ(ch.rxFrequency(), c.rx);
        EXPECT_EQ(ch.txFrequency(), c.tx);
        EXPECT_EQ(ch.rxTone(), c.rxTone);
        EXPECT_EQ(ch.txTone(), c.txTone);
        EXPECT_EQ(ch.bandwidth(), c.bandwidth);
        EXPECT_EQ(ch.rxOnly(), c.rxOnly);
        EXPECT_EQ(ch.channelType(), kChannelAnalog);
    }
}

TEST_F(ChirpCsvTest, RowsTheRadioCannotHoldAreSkippedWithReasonAndLine) {
    const struct {
        Row row;
        const char* reason;
    } cases[] = {
        {[] {
             Row r;
             r.freq = "600.000000";
             return r;
         }(),
         "IDS_CHIRP_OUT_OF_BAND"},
        {[] {
             Row r;
             r.freq = "300.000000";
             return r;
         }(),
         "IDS_CHIRP_OUT_OF_BAND"},
        {[] {
             Row r;
             r.duplex = "split";
             r.offset = "50.0";
             // A split transmit frequency of 50.0 is out of band even though the receive frequency
             // is fine.
             return r;
         }(),
         "IDS_CHIRP_OUT_OF_BAND"},
        {[] {
             Row r;
             r.mode = "AM";
             return r;
         }(),
         "IDS_CHIRP_MODE"},
        {[] {
             Row r;
             r.mode = "DV";
             return r;
         }(),
         "IDS_CHIRP_MODE"},
        {[] {
             Row r;
             r.tone = "Tone";
             r.rtone = "69.4";
             return r;
         }(),
         "IDS_CHIRP_TONE"},
        {[] {
             Row r;
             r.tone = "DTCS";
             r.dtcs = "024";
             return r;
         }(),
         "IDS_CHIRP_TONE"},
        {[] {
             Row r;
             r.tone = "DTCS";
             r.polarity = "NX";
             return r;
         }(),
         "IDS_CHIRP_TONE"},
        {[] {
             Row r;
             r.tone = "TSQL-R";
             return r;
         }(),
         "IDS_CHIRP_TONE_MODE"},
        {[] {
             Row r;
             r.tone = "Cross";
             r.cross = "Tone->Bogus";
             return r;
         }(),
         "IDS_CHIRP_TONE_MODE"},
        {[] {
             Row r;
             r.freq = "146.52abc";
             return r;
         }(),
         "IDS_CHIRP_BAD_FREQUENCY"},
        {[] {
             Row r;
             // A non-zero sixth decimal is refused rather than rounded, while 146.520000 imports.
             r.freq = "146.520005";
             return r;
         }(),
         "IDS_CHIRP_BAD_FREQUENCY"},
        {[] {
             Row r;
             r.duplex = "x";
             return r;
         }(),
         "IDS_CHIRP_BAD_DUPLEX"},
    };
    std::string text = kHeader + Row{}.text();
    for (const auto& c : cases) {
        text += c.row.text();
    }
    // A quote inside an unquoted field makes this last line malformed; it is skipped rather than
    // ending the import.
    text += "0,bad\"quote,146.5,,0,,88.5,88.5,023,NN,023,Tone->Tone,FM,5,,,\n";
    const ChannelImport result = import(text);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.taken.size(), 1u);
    ASSERT_EQ(result.skipped.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Skips are reported in file order with 1-based line numbers, so case i is line i + 3.
        EXPECT_EQ(result.skipped[i].line, i + 3);
        EXPECT_EQ(result.skipped[i].reasonKey, cases[i].reason) << "line " << i + 3;
    }
    EXPECT_EQ(result.skipped.back().line, std::size(cases) + 3);
    EXPECT_EQ(result.skipped.back().reasonKey, "IDS_CSV_MALFORMED");
}

TEST_F(ChirpCsvTest, PowerTakesTheNearestLevel) {
    // Watts map to the nearest of three levels 0–2, so 2.8W gives 1 and 0.5W and 50W clamp to the
    // ends; Low, Mid and High map directly.
    const std::pair<const char*, unsigned> cases[] = {{"5.0W", 2}, {"1W", 0},  {"2.8W", 1},
                                                      {"0.5W", 0}, {"50W", 2}, {"Low", 0},
                                                      {"High", 2}, {"Mid", 1}};
    for (const auto& [text, level] : cases) {
        Row r;
        r.power = text;
        ASSERT_FALSE(importRows({r}, {.from = 1}).error);
        EXPECT_EQ(channel(0).powerLevel(), level) << text;
    }
    Row odd;
    odd.power = "Turbo";
    // An unknown power text does not skip the row; it is taken with a note explaining why.
    const ChannelImport result = importRows({odd}, {.from = 1});
    ASSERT_EQ(result.taken.size(), 1u);
    ASSERT_EQ(result.taken[0].notes.size(), 1u);
    EXPECT_EQ(result.taken[0].notes[0].reasonKey, "IDS_CHIRP_POWER_UNKNOWN");
}

TEST_F(ChirpCsvTest, NamesAreCutAsTheFieldHoldsThemAndNeverRepeated) {
    makeChannels(2);  // N1, N2
    Row longName;
    longName.name = "ABCDEFGHIJKLMNOPQRST";
    Row taken;
    taken.name = "N1";
    Row empty;
    empty.name = "";
    // Without from, the rows go after the two existing channels, into indices 2 to 4.
    const ChannelImport result = importRows({longName, taken, empty});
    ASSERT_EQ(result.taken.size(), 3u);
    EXPECT_EQ(channels().count(), 5u);
    // Twenty letters are cut to the 11 the channel name field holds, with a note.
    EXPECT_EQ(channel(2).name(), "ABCDEFGHIJK");
    EXPECT_EQ(result.taken[0].notes.at(0).reasonKey, "IDS_CHIRP_NAME_CUT");
    // A name already in use is replaced by a different, non-empty name instead of being stored
    // twice.
    EXPECT_NE(channel(3).name(), "N1");
    EXPECT_FALSE(channel(3).name().empty());
    EXPECT_EQ(result.taken[1].notes.at(0).reasonKey, "IDS_CHIRP_NAME_TAKEN");
    // An empty name is also given a generated, non-empty one.
    EXPECT_FALSE(channel(4).name().empty());
    EXPECT_EQ(channel(0).name(), "N1");
}

TEST_F(ChirpCsvTest, ReplacingFromAChannelKeepsTheOthersAndGrowsTheCount) {
    makeChannels(3);
    channel(1).setChannelType(kChannelDigital);
    Row a;
    a.name = "A";
    Row b;
    b.name = "B";
    Row c;
    c.name = "C";
    // from is 1-based: from = 2 starts overwriting at index 1, leaving channel 0 untouched.
    const ChannelImport result = importRows({a, b, c}, {.from = 2, .scanList = 0});
    ASSERT_FALSE(result.error);
    // The three rows fill indices 1 to 3, so the count grows from 3 to 4.
    EXPECT_EQ(channels().count(), 4u);
    EXPECT_EQ(channel(0).name(), "N1");
    EXPECT_EQ(channel(1).name(), "A");
    // An overwritten digital channel becomes analog.
    EXPECT_EQ(channel(1).channelType(), kChannelAnalog);
    EXPECT_EQ(channel(3).name(), "C");
    // The index reported for a taken row is 0-based.
    EXPECT_EQ(result.taken[2].index, 3u);
}

TEST_F(ChirpCsvTest, RowsNotSkippedJoinTheScanList) {
    Row scanned;
    scanned.name = "S1";
    Row skipped;
    skipped.name = "S2";
    skipped.skip = "S";
    // With default options, the imported rows go after the fixture's one channel and rows without
    // a skip mark join scan list 1.
    ASSERT_FALSE(importRows({scanned, skipped}).error);
    const ScanListRecord list = ScanListTable(image()).at(0);
    ASSERT_EQ(list.entryCount(), 2u);
    // Entries are 1-based channel numbers: S1 sits at index 1, so it is channel 2.
    EXPECT_EQ(list.entry(1), 2u);  // channel 2, after the default channel 1
    EXPECT_EQ(channel(1).scanList(), 1u);
    // The S in the Skip column keeps S2 off the list.
    EXPECT_EQ(channel(2).scanList(), 0u);
}

TEST_F(ChirpCsvTest, RefusalsLeaveTheImageAsItWas) {
    // A full copy of the image, compared at the end to show that no refusal writes anything.
    const CodeplugImage before = image();
    Row out;
    out.freq = "900.0";
    const std::pair<std::string, const char*> cases[] = {
        {"a,b,c\n1,2,3\n", "IDS_CHIRP_NOT_CHANNELS"},
        {"", "IDS_CHIRP_NOT_CHANNELS"},
        {kHeader + out.text(), "IDS_CHIRP_EMPTY"},
    };
    for (const auto& [text, key] : cases) {
        const ChannelImport result = import(text);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->messageKey, key);
    }
    // With the fixture holding one channel, from = 3 is out of range.
    EXPECT_EQ(importRows({Row{}}, {.from = 3}).error->messageKey, "IDS_CHIRP_FROM_RANGE");
    // scanList 2 names no scan list in the fixture image.
    EXPECT_EQ(importRows({Row{}}, {.scanList = 2}).error->messageKey, "IDS_CHIRP_NO_SCANLIST");
    EXPECT_TRUE(image() == before);
}

TEST_F(ChirpCsvTest, AnExportedFileImportsBackToTheSameChannels) {
    std::string text = kHeader;
    // Each row picks tone mode, rToneFreq, cToneFreq, polarity and cross mode; empty entries keep
    // the Row defaults.
    const char* tones[][5] = {{"", "", "", "NN", ""},
                              {"Tone", "88.5", "", "NN", ""},
                              {"TSQL", "", "100.0", "NN", ""},
                              {"DTCS", "", "", "RN", ""},
                              {"Cross", "67.0", "", "NR", "Tone->DTCS"},
                              {"Cross", "", "77.0", "NN", "->Tone"}};
    int n = 0;
    for (const auto& t : tones) {
        Row r;
        r.name = "R" + std::to_string(n);
        // n cycles the rows through both bands, all three duplex kinds, FM and NFM, two power
        // texts and one skipped row (n == 2), so the round trip covers each.
        r.freq = n % 2 ? "438.500000" : "145.600000";
        r.duplex = n % 3 == 0 ? "-" : (n % 3 == 1 ? "split" : "off");
        r.offset = n % 3 == 1 ? "145.000000" : "0.600000";
        r.tone = t[0];
        if (*t[1]) {
            r.rtone = t[1];
        }
        if (*t[2]) {
            r.ctone = t[2];
        }
        r.polarity = t[3];
        if (*t[4]) {
            r.cross = t[4];
        }
        r.dtcs = "125";
        r.rxdtcs = "754";
        r.mode = n % 2 ? "NFM" : "FM";
        r.power = n % 3 == 0 ? "1.0W" : "5.0W";
        r.skip = n == 2 ? "S" : "";
        text += r.text();
        ++n;
    }
    ASSERT_EQ(import(text, {.from = 1}).taken.size(), 6u);
    // The mid power level cannot come from the 1.0W and 5.0W texts, so it is set here to be
    // carried through the export.
    channel(0).setPowerLevel(1);
    const CodeplugImage first = image();

    std::ostringstream exported;
    EXPECT_EQ(writeChirpChannels(image(), exported), 6u);
    // Into a fresh copy of the image the import started from.
    for (std::size_t i = 0; i < 6; ++i) {
        // Tones are cleared and names changed before re-importing, so matching values can only
        // come from the exported text, and the R names meet no channel still holding them.
        channel(i).setRxTone("");
        channel(i).setTxTone("");
        channel(i).setName("X" + std::to_string(i), lang_);
    }
    const ChannelImport again = import(exported.str(), {.from = 1});
    ASSERT_EQ(again.taken.size(), 6u);
    EXPECT_EQ(again.skippedCount, 0u);
    for (std::size_t i = 0; i < 6; ++i) {
        // ChannelRecord is built from a non-const image, hence the cast; the snapshot is only
        // read.
        const ChannelRecord was(const_cast<CodeplugImage&>(first), i);
        const ChannelRecord now = channel(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(now.name(), was.name());
        EXPECT_EQ(now.rxFrequency(), was.rxFrequency());
        EXPECT_EQ(now.txFrequency(), was.txFrequency());
        EXPECT_EQ(now.rxOnly(), was.rxOnly());
        EXPECT_EQ(now.rxTone(), was.rxTone());
        EXPECT_EQ(now.txTone(), was.txTone());
        EXPECT_EQ(now.bandwidth(), was.bandwidth());
        EXPECT_EQ(now.powerLevel(), was.powerLevel());
        EXPECT_EQ(now.scanList(), was.scanList());
    }
}

TEST_F(ChirpCsvTest, DigitalChannelsAreNotExported) {
    makeChannels(3);
    channel(1).setChannelType(kChannelDigital);
    std::ostringstream exported;
    // Only the two analog channels are written, and the count returned says so.
    EXPECT_EQ(writeChirpChannels(image(), exported), 2u);
    EXPECT_EQ(exported.str().find("N2"), std::string::npos);
    // The header line is written even though channels were left out.
    EXPECT_TRUE(exported.str().starts_with("Location,Name,Frequency,"));
}

TEST_F(ChirpCsvTest, FilesWithByteOrderMarkOrCrlfRead) {
    // Columns in another order, Power last: a carriage return left behind
    // would spoil it.
    const std::string text =
        "Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,Power\n"
        "Here,146.520000,,0.000000,,88.5,88.5,023,NN,FM,High\n";
    std::string crlf = text;
    // Each search starts two places after the last match, past the inserted \r and its \n, so
    // every line ending becomes \r\n once.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) {
        crlf.insert(at, "\r");
    }
    // The second file starts with a UTF-8 byte order mark.
    for (const std::string& file : {crlf, "\xef\xbb\xbf" + text}) {
        writeFile(dir_ / "in.csv", file);
        const ChannelImport result =
            importChirpFile(image(), doc_.bandLimits(), lang_, dir_ / "in.csv", {.from = 1});
        ASSERT_FALSE(result.error);
        ASSERT_EQ(result.taken.size(), 1u);
        EXPECT_EQ(channel(0).name(), "Here");
        // High gives level 2, so the Power value was read without a stray \r.
        EXPECT_EQ(channel(0).powerLevel(), 2u);
    }
    const ChannelImport missing =
        importChirpFile(image(), doc_.bandLimits(), lang_, dir_ / "none.csv", {});
    ASSERT_TRUE(missing.error);
    // A file that cannot be opened is a whole-file error, not an empty import.
    EXPECT_EQ(missing.error->messageKey, "IDS_ERR_FILE_READ");
}

}  // namespace
}  // namespace dmrcps::test

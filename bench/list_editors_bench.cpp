// The key, quick text and emergency editors over a full image (1024 digital
// channels on group contacts, 16 keys, 20 quick texts of 128 bytes, 8 DMR
// emergency systems): what each window computes when it opens. A frame of
// the screen is 16 ms; each must fit well inside one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "codeplug/channels.h"
#include "codeplug/contacts.h"
#include "codeplug/emergency_systems.h"
#include "codeplug/encryption_keys.h"
#include "codeplug/quick_texts.h"
#include "document/cdmr_doc.h"
#include "editors/analog_emergency_model.h"
#include "editors/dmr_emergency_model.h"
#include "editors/encrypt_key_model.h"
#include "editors/quick_text_model.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The document every benchmark in this file reads: every contact in use, every channel digital,
// named and given a contact, and each add loop run until it reports no more room.
struct FullListsDocument {
    LangReader lang;
    CDMRDoc doc;

    // The language file is opened before newDocument and before every setter that takes lang, and
    // doc.normalise() runs last, once every table is filled.
    FullListsDocument() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        CodeplugImage& image = doc.image();
        const ContactTable contacts(image);
        // Every contact slot is put in use with call id k + 1, so ids run from 1 to the capacity
        // with no repeat, and all share call type 4.
        for (std::size_t k = 0; k < contacts.capacity(); ++k) {
            contacts.setInUse(k, true);
            const ContactRecord c = contacts.at(k);
            c.setName("Contact " + std::to_string(k + 1), lang);
            c.setCallId(static_cast<std::uint32_t>(k + 1));
            c.setCallType(4);
        }
        // The contact count is recomputed once, after the loop, rather than per record.
        recountContacts(image);
        const ChannelTable table(image);
        // Reset under a count of 1 (each default name then looks at one
        // channel), then name every channel.
        table.setCount(1);
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            resetChannelAtULow(image, i, doc.bandLimits(), lang);
        }
        // The count is raised to capacity only after the resets, so the naming loop below works on
        // records that are all part of the table.
        table.setCount(table.capacity());
        for (std::size_t i = 0; i < table.capacity(); ++i) {
            const ChannelRecord ch = table.at(i);
            ch.setName("Channel " + std::to_string(i + 1), lang);
            ch.setChannelType(kChannelDigital);
            // Contact numbers cycle through 1 to 800: i = 0 gives 1, i = 799 gives 800, i = 800
            // gives 1 again.
            ch.setContact(static_cast<unsigned>(1 + i % 800));
        }
        // Each add call returns false once no record can be added, so these empty-bodied loops
        // fill the table to whatever the add function allows.
        while (addEncryptionKeyRecord(image, lang)) {
        }
        while (addQuickTextRecord(image, lang)) {
        }
        const QuickTextTable texts(image);
        for (std::size_t i = 0; i < texts.capacity(); ++i) {
            // Each text is 127 'x' followed by one digit from i % 10, 128 characters in all; i =
            // 13 ends in "x3".
            texts.at(i).setText(std::string(127, 'x') + std::to_string(i % 10), lang);
        }
        while (appendDmrEmergency(image, lang)) {
        }
        const DmrEmergencyTable systems(image);
        for (std::size_t i = 0; i < systems.capacity(); ++i) {
            // System i reverts to channel 1000 + i, so eight systems use channels 1000 to 1007,
            // inside the 1024 channels set up above.
            systems.at(i).setAlarmType(2);
            systems.at(i).setRevertChannel(static_cast<unsigned>(1000 + i));
        }
        doc.normalise();
    }
};

// The function-local static is built on the first call and shared by every benchmark here, so the
// setup above is never inside a timed loop.
FullListsDocument& fullDocument() {
    static FullListsDocument full;
    return full;
}

void BM_EncryptKeysOpen(benchmark::State& state) {
    FullListsDocument& full = fullDocument();
    for (auto _ : state) {
        // The model is built inside the loop, so its construction is part of every timed
        // iteration, followed by reading every cell as a painted table would.
        EncryptKeyModel model(full.doc, full.lang);
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < EncryptKeyModel::kColumnCount; ++column) {
                benchmark::DoNotOptimize(model.cellText(row, column));
            }
        }
    }
}
BENCHMARK(BM_EncryptKeysOpen)->Unit(benchmark::kMicrosecond);

void BM_QuickTextsOpen(benchmark::State& state) {
    FullListsDocument& full = fullDocument();
    for (auto _ : state) {
        QuickTextModel model(full.doc, full.lang);
        for (int row = 0; row < model.rowCount(); ++row) {
            benchmark::DoNotOptimize(model.cellText(row, QuickTextModel::kText));
        }
    }
}
BENCHMARK(BM_QuickTextsOpen)->Unit(benchmark::kMicrosecond);

// The upkeep over all eight systems and the revert list of 1024 channels.
void BM_DmrEmergencyOpen(benchmark::State& state) {
    FullListsDocument& full = fullDocument();
    for (auto _ : state) {
        DmrEmergencyModel model(full.doc, full.lang);
        // Row 7 is the last of eight systems; selecting it and loading are both timed.
        model.selectRow(7);
        benchmark::DoNotOptimize(model.load());
    }
}
BENCHMARK(BM_DmrEmergencyOpen)->Unit(benchmark::kMicrosecond);

void BM_AnalogEmergencyOpen(benchmark::State& state) {
    FullListsDocument& full = fullDocument();
    for (auto _ : state) {
        AnalogEmergencyModel model(full.doc, full.lang);
        benchmark::DoNotOptimize(model.load());
    }
}
BENCHMARK(BM_AnalogEmergencyOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

// The DMR user database import over a generated file of 300,000 rows (about
// the size of the public database): read line by line, filtered by one
// country of twelve, the matching rows added as private contacts up to the
// free slots. It should stay well under 2 s and its memory should not grow
// with the file; the counter peak_rss_growth_kB is how far the process's peak
// resident size rose during the runs. Also a channel import of 1000 rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/cdmr_doc.h"
#include "exchange/chirp_csv.h"
#include "exchange/user_database.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

constexpr int kRows = 300000;

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Setup {
    LangReader lang;
    CDMRDoc doc;
    std::filesystem::path folder;

    Setup() {
        const std::filesystem::path data = std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
        lang.open(data / "lang_en.lng");
        doc.newDocument(SettingsFile(data / "no-settings.txt"), lang,
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        doc.normalise();
        folder = std::filesystem::temp_directory_path() /
                 ("dmrcps-userdb-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

std::filesystem::path writeDatabase(const std::filesystem::path& folder) {
    static const char* const kCountries[] = {
        "United States", "Germany",     "United Kingdom", "Italy",  "Spain",     "France",
        "Netherlands",   "Switzerland", "Brazil",         "Canada", "Australia", "Japan"};
    const auto path = folder / "users.csv";
    std::ofstream out(path, std::ios::binary);
    out << "RADIO_ID,CALLSIGN,FIRST_NAME,LAST_NAME,CITY,STATE,COUNTRY,REMARKS\r\n";
    for (int i = 0; i < kRows; ++i) {
        out << 1000000 + i * 7 << ",K" << i << "ABC,\"First" << i % 997 << "\",Last" << i % 991
            << ",City " << i % 500 << ",State," << kCountries[i % 12] << ",DMR\r\n";
    }
    return path;
}

void UserDatabaseImport300k(benchmark::State& state) {
    Setup setup;
    const auto path = writeDatabase(setup.folder);
    const CodeplugImage start = setup.doc.image();
    UserFilter filter;
    filter.countries = {"Switzerland"};
    std::size_t taken = 0;
    const long before = peakRssKb();
    for (auto _ : state) {
        CodeplugImage image = start;
        const UserImport result = importUserDatabaseFile(image, setup.lang, path, filter);
        taken = result.taken.size();
        benchmark::DoNotOptimize(image);
    }
    state.counters["taken"] = static_cast<double>(taken);
    state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - before);
}
BENCHMARK(UserDatabaseImport300k)->Unit(benchmark::kMillisecond)->UseRealTime();

void ChannelCsvImport1000(benchmark::State& state) {
    Setup setup;
    const auto path = setup.folder / "channels.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
               "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n";
        for (int i = 0; i < 1000; ++i) {
            out << i << ",R" << i << "," << 430 + i % 40 << ".012500,-,7.600000,TSQL,88.5,100.0,"
                << "023,NN,023,Tone->Tone,NFM,12.50,S,5.0W,\r\n";
        }
    }
    const CodeplugImage start = setup.doc.image();
    for (auto _ : state) {
        CodeplugImage image = start;
        const ChannelImport result = importChirpFile(image, setup.doc.bandLimits(), setup.lang,
                                                     path, {.from = 1, .scanList = 0});
        benchmark::DoNotOptimize(result.taken.size());
    }
}
BENCHMARK(ChannelCsvImport1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

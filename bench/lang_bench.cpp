// Lookups in a language file of realistic size: ~1500 texts in [String],
// dialog texts in [Resource] and a set of option-list sections.
//
//   dmrcps_bench --benchmark_filter=Lang --benchmark_min_time=0.2
//
// Each iteration is one lookup, so the time per iteration is the time per
// lookup.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/lang_reader.h"
#include "resources/language.h"

namespace dmrcps {
namespace {

constexpr int kStringKeys = 1500;
constexpr int kResourceKeys = 400;
constexpr int kOptionSections = 8;
constexpr int kOptionItems = 16;

std::string optionSection(int i) {
    return "DCh_Option" + std::to_string(i);
}
std::string stringKey(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IDS_TEXT_%04d", i);
    return name;
}

// The language file lives for the whole benchmark run.
class LangFixture {
public:
    LangFixture() {
        char folder[] = "/tmp/dmrcps-bench-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            std::abort();
        }
        folder_ = folder;
        std::ofstream out(folder_ / "lang_en.lng", std::ios::binary);
        out << "; benchmark language file\r\n[String]\r\n";
        for (int i = 0; i < kStringKeys; ++i) {
            out << stringKey(i) << "=Text number " << i
                << " with a few words\\nand a second line\r\n";
        }
        out << "\r\n[Resource]\r\n";
        for (int i = 0; i < kResourceKeys; ++i) {
            out << 1000 + i << "=Control " << i << "\r\n";
        }
        for (int s = 0; s < kOptionSections; ++s) {
            out << "\r\n[" << optionSection(s) << "]\r\n";
            for (int i = 0; i < kOptionItems; ++i) {
                out << i << "=Option " << i << "\r\n";
            }
        }
        out.close();
        if (!reader_.open(folder_ / "lang_en.lng")) {
            std::abort();
        }
    }
    ~LangFixture() {
        reader_.close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    LangReader& reader() { return reader_; }

private:
    std::filesystem::path folder_;
    LangReader reader_;
};

LangFixture& fixture() {
    static LangFixture f;
    return f;
}

// (a) An editor filling its option lists: keys "0".."15" of one section in turn.
void BM_LangRunInOneSection(benchmark::State& state) {
    LangReader& reader = fixture().reader();
    const std::string section = optionSection(kOptionSections - 1);
    std::vector<std::string> keys;
    for (int i = 0; i < kOptionItems; ++i) {
        keys.push_back(std::to_string(i));
    }
    char buffer[LangReader::kBufferSize];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.getString(section.c_str(), keys[i].c_str(), buffer));
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LangRunInOneSection);

// (b) A dialog being set up: texts from [String], [Resource] and option lists
// one after another, so most lookups change section.
void BM_LangSpreadOverSections(benchmark::State& state) {
    LangReader& reader = fixture().reader();
    struct Lookup {
        std::string section;
        std::string key;
    };
    std::vector<Lookup> lookups;
    for (int i = 0; i < 64; ++i) {
        lookups.push_back({"String", stringKey((i * 397) % kStringKeys)});
        lookups.push_back({"Resource", std::to_string(1000 + (i * 37) % kResourceKeys)});
        lookups.push_back({optionSection(i % kOptionSections), std::to_string(i % kOptionItems)});
    }
    char buffer[LangReader::kBufferSize];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            reader.getString(lookups[i].section.c_str(), lookups[i].key.c_str(), buffer));
        i = (i + 1) % lookups.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LangSpreadOverSections);

// (c) Message and label texts through langText, keys spread over [String].
void BM_LangText(benchmark::State& state) {
    LangReader& reader = fixture().reader();
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) {
        keys.push_back(stringKey((i * 397) % kStringKeys));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = langText(reader, keys[i]);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LangText);

}  // namespace
}  // namespace dmrcps

// Opening any file: the data file reader, the whole-image normalisation and
// a deletion from a list chosen by the input, all on untrusted bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "document/cdmr_doc.h"
#include "document/upkeep.h"
#include "resources/lang_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dmrcps;
    if (size == 0) {
        return 0;
    }
    static const std::string path = "/tmp/dmrcps-fuzz-" + std::to_string(getpid()) + ".data";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        CDMRDoc doc;
        doc.load(path);
    }

    // The input repeated over the whole image, so short inputs reach every table.
    CDMRDoc doc;
    auto bytes = doc.image().all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = data[i % size];
    }
    doc.normalise();
    static LangReader lang;  // closed: empty texts
    const auto list =
        static_cast<DeletableList>(data[0] % (static_cast<int>(DeletableList::FiveToneStatus) + 1));
    const std::size_t k = size > 1 ? data[1] : 0;
    deleteEntry(doc.image(), list, k, doc.bandLimits(), lang);
    return 0;
}

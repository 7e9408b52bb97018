// Any text as a DMR user database file, imported into the default image with
// and without filters.
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include "document/cdmr_doc.h"
#include "exchange/user_database.h"
#include "resources/lang_reader.h"
#include "resources/settings_file.h"

namespace {

using namespace dmrcps;

// The reader is opened once and shared by every run. The result of open is ignored.
LangReader& english() {
    static LangReader lang;
    static const bool opened = lang.open(DMRCPS_SOURCE_DIR "/Data/lang_en.lng");
    (void)opened;
    return lang;
}

// The image is built and normalised on the first call only. It is returned by const reference, so
// each run must copy it before importing.
const CodeplugImage& defaultImage() {
    static const CodeplugImage image = [] {
        CDMRDoc doc;
        doc.newDocument(SettingsFile(std::filesystem::path()), english(),
                        std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1},
                                                    std::chrono::day{1}});
        doc.normalise();
        return doc.image();
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // This second filter uses every option at once: country, callsign prefix, ID ranges, a limit
    // of 5 and a different contact name form. Inputs can then reach the filtering paths as well as
    // the plain import.
    UserFilter filtered;
    filtered.countries = {"Germany"};
    filtered.prefixes = {"DL"};
    addIdFilters("2620000-2629999,310", filtered);
    filtered.limit = 5;
    filtered.nameForm = ContactNameForm::CallsignFirstLast;
    // The unfiltered pass and the filtered pass each import into their own copy of the default
    // image, so neither pass sees the other's contacts.
    for (const UserFilter& filter : {UserFilter{}, filtered}) {
        CodeplugImage image = defaultImage();
        // A new stream is made for each pass, because the first import reads the text to its end.
        std::istringstream in(text);
        importUserDatabase(image, english(), in, filter);
    }
    return 0;
}

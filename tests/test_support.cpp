/*
 * Helpers shared by the tests. TempDir makes a folder with mkdtemp and removes it with everything
 * inside when destroyed. writeFile and readFile move whole files in binary mode, and sourceDataDir
 * gives the Data folder of the source tree.
 */
#include "test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dmrcps::test {

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer the string provides.
    std::string pattern = (std::filesystem::temp_directory_path() / "dmrcps-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // Every call below reports through ec, so a failed cleanup never throws from the destructor.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable again first.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // One check after the write covers both a failed open and a failed write, since either leaves
    // the stream failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file yields an empty string instead of an exception.
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path sourceDataDir() {
    // DMRCPS_SOURCE_DIR comes from the build, and the returned path is not checked to exist.
    return std::filesystem::path(DMRCPS_SOURCE_DIR) / "Data";
}

}  // namespace dmrcps::test

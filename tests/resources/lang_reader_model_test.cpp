// The reader scans its mapped bytes with shortcuts (it jumps from '[' to '['
// and compares keys where lines start). This test holds it against a plain
// model of the file syntax on many small random files, so a shortcut that
// changes what is found shows up here.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "resources/lang_reader.h"
#include "test_support.h"

namespace dmrcps {
namespace {

// The syntax as written down for the language files, with no care for speed.
class ModelReader {
public:
    // Splits the content at each '\n' and records each line's byte offset. A lone '\r' does not
    // end a line here, so "a\rb" stays one line with an inner '\r', and only a single trailing
    // '\r' is dropped. Content that ends in '\n' adds no empty last line, because start reaches
    // size() and the loop stops.
    explicit ModelReader(const std::string& content) {
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t lf = content.find('\n', start);
            const std::size_t stop = lf == std::string::npos ? content.size() : lf;
            std::string text = content.substr(start, stop - start);
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
            }
            lines_.push_back({start, text});
            start = lf == std::string::npos ? content.size() : lf + 1;
        }
    }

    // Locates the header through findSection, which also moves cursor_, and then scans the
    // following lines until the next line that begins with '['. The first key whose trimmed text
    // matches with ASCII case folded wins, so a later duplicate key is never returned.
    std::string get(const std::string& section, const std::string& key) {
        const std::optional<std::size_t> header = findSection(section);
        if (!header) {
            return {};
        }
        for (std::size_t i = *header + 1; i < lines_.size(); ++i) {
            const std::string& text = lines_[i].text;
            if (text.empty() || text[0] == '#' || text[0] == ';') {
                continue;
            }
            if (text[0] == '[') {
                break;
            }
            const std::size_t eq = text.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            const std::string k = trim(text.substr(0, eq));
            // The size check must come first, because namesEqual walks only the length of key and
            // reads k at the same indices.
            if (k.size() != key.size() || !namesEqual(k, key)) {
                continue;
            }
            std::string v = trim(text.substr(eq + 1));
            // One pair of double quotes goes only when the trimmed value has at least two
            // characters. A lone "\"" comes back as it is, and "\"\"x\"\"" becomes "\"x\"".
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
                v = v.substr(1, v.size() - 2);
            }
            // The cut to 999 characters comes after the quotes are stripped, so a quoted run of
            // 1200 characters yields 999.
            return v.substr(0, 999);
        }
        return {};
    }

    // Uses the same section scan as get, but collects every trimmed key in file order, duplicates
    // included. A line such as "=x", whose key trims to nothing, is left out, and a missing
    // section gives an empty list.
    std::vector<std::string> keys(const std::string& section) {
        std::vector<std::string> out;
        const std::optional<std::size_t> header = findSection(section);
        if (!header) {
            return out;
        }
        for (std::size_t i = *header + 1; i < lines_.size(); ++i) {
            const std::string& text = lines_[i].text;
            if (text.empty() || text[0] == '#' || text[0] == ';') {
                continue;
            }
            if (text[0] == '[') {
                break;
            }
            const std::size_t eq = text.find('=');
            if (eq != std::string::npos && !trim(text.substr(0, eq)).empty()) {
                out.push_back(trim(text.substr(0, eq)));
            }
        }
        return out;
    }

    // Takes every line that starts with '[' and has its first ']' after at least one character,
    // and keeps the text between them. "[]" and "[no close" are left out, and text after the ']'
    // is ignored. This does not touch cursor_.
    std::vector<std::string> sections() const {
        std::vector<std::string> out;
        for (const auto& line : lines_) {
            const std::size_t close = line.text.find(']');
            if (!line.text.empty() && line.text[0] == '[' && close != std::string::npos &&
                close > 1) {
                out.push_back(line.text.substr(1, close - 1));
            }
        }
        return out;
    }

private:
    struct Line {
        std::size_t start;
        std::string text;
    };

    // Only space and tab count as blank, so a '\r' left inside a line survives trim.
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static std::string trim(const std::string& s) {
        std::size_t b = 0;
        std::size_t e = s.size();
        while (b < e && isBlank(s[b])) {
            ++b;
        }
        while (e > b && isBlank(s[e - 1])) {
            --e;
        }
        return s.substr(b, e - b);
    }
    // Only 'a' to 'z' fold, to upper case. A byte above 127 never falls in that range, whether
    // char is signed or not, so it compares exactly.
    static char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    // Compares only the first b.size() characters; a caller must make sure a is at least that
    // long.
    static bool namesEqual(const std::string& a, const std::string& b) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (fold(a[i]) != fold(b[i])) {
                return false;
            }
        }
        return true;
    }

    // The ']' must sit right after the name, at index name.size() + 1, and any text may follow it.
    // So "[A]x" matches "A", while "[Abc]" and "[A ]" do not.
    bool isHeader(const std::string& text, const std::string& name) const {
        return text.size() >= name.size() + 2 && text[0] == '[' && text[name.size() + 1] == ']' &&
               namesEqual(text.substr(1, name.size()), name);
    }

    // The first pass looks at headers at or after cursor_, and the second wraps round to those
    // before it. A hit moves cursor_ to that header's offset, and a miss leaves cursor_ as it was.
    // With two "[A]" headers, the one chosen therefore depends on where the last lookup landed.
    std::optional<std::size_t> findSection(const std::string& name) {
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < lines_.size(); ++i) {
                const bool inPass =
                    pass == 0 ? lines_[i].start >= cursor_ : lines_[i].start < cursor_;
                if (inPass && isHeader(lines_[i].text, name)) {
                    cursor_ = lines_[i].start;
                    return i;
                }
            }
        }
        return std::nullopt;
    }

    std::vector<Line> lines_;
    // Byte offset of the last header found; it starts at the beginning of the file.
    std::size_t cursor_ = 0;
};

// Walks zero-terminated names until at reaches length. The length excludes the list's closing
// zero, so no empty name is appended.
std::vector<std::string> splitList(const char* buffer, int length) {
    std::vector<std::string> out;
    for (int at = 0; at < length; at += static_cast<int>(std::strlen(buffer + at)) + 1) {
        out.emplace_back(buffer + at);
    }
    return out;
}

TEST(LangReaderModel, AgreesWithThePlainModelOnRandomFiles) {
    // A fixed seed makes every run build the same 600 files and queries, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    // The names cover case variants, padding, high bytes, the empty name and names holding '=',
    // '\r', '[', ']', '#' or ';'. Built into lines, these hit the syntax edges: a key "a=b", for
    // example, splits at its first '='.
    const std::vector<std::string> names = {"a",
                                            "A",
                                            "b",
                                            "ab",
                                            "aB ",
                                            " a",
                                            "\x81"
                                            "a",
                                            "\x81"
                                            "A",
                                            "\xC4\xE3",
                                            "a=b",
                                            "",
                                            "a\r",
                                            "[a",
                                            "a]",
                                            "#a",
                                            ";a"};
    const std::vector<std::string> blanks = {"", " ", "\t", " \t "};
    const std::vector<std::string> values = {"v", "\"q\"", "\"", "\" s \"", "", "x=y", "\"a"};
    // "\n" appears twice so a plain line feed is picked half the time. A lone "\r" joins two lines
    // into one in the model.
    const std::vector<std::string> ends = {"\n", "\r\n", "\n", "\r"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };

    test::TempDir dir;
    LangReader reader;
    char buffer[LangReader::kBufferSize];
    for (int file = 0; file < 600; ++file) {
        std::string content;
        const int lineCount = static_cast<int>(random() % 14);
        for (int i = 0; i < lineCount; ++i) {
            switch (random() % 7) {
                case 0:
                case 1:
                    // Header lines; a quarter of them carry a trailing 'x', which must not stop
                    // the header from counting.
                    content += "[" + pick(names) + "]" + (random() % 4 == 0 ? "x" : "");
                    break;
                case 2:
                case 3:
                case 4:
                    // Key lines with blanks around the key, the '=' and the value, so trimming is
                    // tested on both sides of each.
                    content += pick(blanks) + pick(names) + pick(blanks) + "=" + pick(blanks) +
                               pick(values) + pick(blanks);
                    break;
                case 5:
                    // Lines that start with '#' or ';' (comments), '[' (a bracket line that names
                    // no proper header) or a space.
                    content += std::string(1, "#;[ "[random() % 4]) + pick(names) + "=c";
                    break;
                default:
                    break;  // an empty line
            }
            // The last line gets a line end only half the time, so files without a final line end
            // are tested too.
            if (i + 1 < lineCount || random() % 2 == 0) {
                content += pick(ends);
            }
        }
        // Two file names alternate, so every open of the one reader replaces the file it had
        // before.
        const std::string path = "f" + std::to_string(file % 2) + ".lng";
        test::writeFile(dir / path, content);
        ASSERT_TRUE(reader.open(dir / path));
        ModelReader model(content);

        // A null section and a null key ask for the list of section names.
        const int listed = reader.getString(nullptr, nullptr, buffer);
        ASSERT_EQ(splitList(buffer, listed), model.sections()) << testing::PrintToString(content);
        for (int query = 0; query < 24; ++query) {
            const std::string section = pick(names);
            const std::string key = pick(names);
            // Empty section names are skipped, because the reader refuses them as bad arguments.
            if (section.empty()) {
                continue;
            }
            // One query in five lists the keys of a section, and the key picked is unused. Reader
            // and model each move their own cursor on every lookup. Running both through the same
            // sequence of calls keeps the cursors in step, so repeated section names resolve
            // alike.
            if (random() % 5 == 0) {
                const int length = reader.getString(section.c_str(), nullptr, buffer);
                ASSERT_EQ(splitList(buffer, length), model.keys(section))
                    << testing::PrintToString(content) << " section "
                    << testing::PrintToString(section);
                continue;
            }
            if (key.empty()) {
                continue;
            }
            // The reader's answer is compared over exactly the returned length.
            const int length = reader.getString(section.c_str(), key.c_str(), buffer);
            ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(length)),
                      model.get(section, key))
                << testing::PrintToString(content) << " section " << testing::PrintToString(section)
                << " key " << testing::PrintToString(key);
        }
    }
}

}  // namespace
}  // namespace dmrcps

/*
 * Converts a codeplug image to a YAML text and back. Export reads each table's records in use into
 * a Model of field texts, shows references by record name or #N, applies that model over a base
 * image and keeps every differing bit no field owns as raw hex runs. Import parses the text into a
 * Tree, with a fast reader for the exporter's own shape or yaml-cpp otherwise, checks it into a
 * Model and applies it over a base. The apply sets presence, then plain fields, then references
 * resolved against the resulting names, then raw bytes masked by the bits the fields own.
 * compareImages reports field-level and byte-level differences between two images.
 */
#include "exchange/text_form.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <variant>

#include "codeplug/field_tables.h"
#include "image/codecs.h"
#include "image/fields.h"

namespace dmrcps {

namespace {

// The text of an absent reference, both written and read; usableName refuses it as a name so that
// the two never clash.
constexpr std::string_view kNone = "none";

// --- Records by name ---

// The records in use of every table that a reference can name, with their
// names, so references read and resolve without walking the tables again.
class NameIndex {
public:
    // `byNumber` makes every reference show as #N; exportText uses it when the by-name model fails
    // to apply.
    explicit NameIndex(const CodeplugImage& image, bool byNumber = false)
        : image_(&image), byNumber_(byNumber) {}

    struct Entries {
        std::vector<std::size_t> inUse;
        std::vector<std::string> names;  // by position in inUse
    };

    // Builds a table's entry on first request and reuses it after that; names are never re-read,
    // so the index must not outlive changes to the image.
    const Entries& of(const TableFields& table) {
        auto [it, added] = cache_.try_emplace(&table);
        if (added) {
            it->second.inUse = table.recordsInUse(*image_);
            for (const std::size_t i : it->second.inUse) {
                it->second.names.push_back(radioName(table, i));
            }
        }
        return it->second;
    }

    // The text a reference shows: "none", the unique name, or "#N".
    std::string referenceText(const Field& f, unsigned stored) {
        // With a bias, stored values below it mean no record, and stored minus bias is the record
        // index. Example: with bias 1, stored 0 gives "none" and stored 3 gives index 2.
        if (f.bias > 0 && stored < f.bias) {
            return std::string(kNone);
        }
        const std::size_t index = stored - f.bias;
        const TableFields* target = tableOfList(*f.target);
        // A name is shown only when the record is in use, the name is usable and no other record
        // in use shares it; otherwise index 2 is shown as "#3".
        if (target && target->nameField && !byNumber_) {
            const Entries& e = of(*target);
            const auto pos = std::find(e.inUse.begin(), e.inUse.end(), index);
            if (pos != e.inUse.end()) {
                const std::string& name = e.names[static_cast<std::size_t>(pos - e.inUse.begin())];
                if (usableName(name) && std::count(e.names.begin(), e.names.end(), name) == 1) {
                    return name;
                }
            }
        }
        return "#" + std::to_string(index + 1);
    }

    // What a reference text names: the stored value, or why it names nothing.
    std::variant<unsigned, std::string> resolve(const Field& f, const std::string& text) {
        // Accepts three spellings: "none", "#N" with N counted from 1, or a record name. Each
        // becomes either a stored value or the message a TextError shows.
        if (text == kNone) {
            // Without a bias every stored value names a record, so none has no encoding.
            if (f.bias == 0) {
                return std::string("this reference cannot be none");
            }
            return 0u;
        }
        if (!text.empty() && text[0] == '#') {
            unsigned n = 0;
            const auto* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data() + 1, end, n);
            // N must be a whole decimal number from 1 such that N - 1 + bias fits the field.
            // Example: bias 1 and fieldMax 255 accept #1..#255 and store 1..255.
            if (ec != std::errc() || ptr != end || n == 0 || n - 1 + f.bias > fieldMax(f)) {
                return "an entry number #1..#" + std::to_string(fieldMax(f) + 1 - f.bias);
            }
            return n - 1 + f.bias;
        }
        const TableFields* target = tableOfList(*f.target);
        // Targets without a name field can be named by number only.
        if (!target || !target->nameField) {
            return std::string("an entry number like #1");
        }
        const Entries& e = of(*target);
        // Names are matched exactly against the records in use, and exactly one match is required,
        // so a shared name has to be written as #N.
        const auto found = std::count(e.names.begin(), e.names.end(), text);
        if (found == 0) {
            return "no " + std::string(target->recordWord) + " named '" + text + "'";
        }
        if (found > 1) {
            return std::to_string(found) + " " + std::string(target->recordWord) +
                   " records are named '" + text + "'; write the entry number (#N)";
        }
        const auto pos = std::find(e.names.begin(), e.names.end(), text) - e.names.begin();
        const std::size_t index = e.inUse[static_cast<std::size_t>(pos)];
        // A named record can still lie beyond what the field can store.
        if (index + f.bias > fieldMax(f)) {
            return std::string("an entry this field cannot point at");
        }
        return static_cast<unsigned>(index + f.bias);
    }

    // An empty name, "none" or a name starting with '#' would read back as something else, so such
    // names are never written.
    static bool usableName(const std::string& name) {
        return !name.empty() && name != kNone && name[0] != '#';
    }

private:
    // A name whose bytes have no text form reads as empty, which usableName then refuses.
    std::string radioName(const TableFields& table, std::size_t index) const {
        const Field& f = table.fields[*table.nameField];
        return fieldText(*image_, table.offset(index, f.part), f).value_or(std::string());
    }

    const CodeplugImage* image_;
    bool byNumber_;
    std::map<const TableFields*, Entries> cache_;
};

// A field counts as a reference only with both the codec and a target list.
bool isReference(const Field& f) {
    return f.codec == FieldCodec::Reference && f.target.has_value();
}

// Tables whose records sit in fixed slots marked by a bitmap or a flag byte; their records carry
// an explicit slot number in the text.
bool slotted(const TableFields& t) {
    return t.presence == Presence::BitmapClear || t.presence == Presence::BitmapSet ||
           t.presence == Presence::FlagByte;
}

// --- The text as data ---

// One value: a field, or one element of a repeated field.
struct Value {
    const Field* field = nullptr;
    // The 0-based position within a repeated field; line is the text line the value came from, 0
    // for values read from an image.
    std::size_t element = 0;
    std::string text;
    int line = 0;
};

struct Record {
    // For a slotted table the slot minus one, otherwise the record's position in the text's list.
    std::size_t index = 0;
    std::vector<Value> values;
    int line = 0;
};

struct Table {
    const TableFields* table = nullptr;
    std::vector<Record> records;
    int line = 0;
};

struct RawRun {
    // Image offset of the first byte; the bytes are laid over the image from there, except for the
    // bits fields own.
    std::size_t at = 0;
    std::vector<std::uint8_t> bytes;
    int line = 0;
};

struct Model {
    std::vector<Table> tables;
    std::vector<RawRun> raw;
};

// The text of one field of a record, or nothing when its bytes say nothing
// the import would take.
std::optional<std::string> valueText(const CodeplugImage& image, NameIndex& names,
                                     const TableFields& t, std::size_t index, const Field& f,
                                     std::size_t element) {
    // References become names or #N through `names`; other fields go through fieldText, which may
    // return nothing.
    const std::size_t base = t.offset(index, f.part);
    if (isReference(f)) {
        return names.referenceText(f, fieldValue(image, base, f, element));
    }
    return fieldText(image, base, f, element);
}

// A repeated reference lists its elements up to the last one set; the
// import fills the rest with none.
bool trimsTrailingNone(const Field& f) {
    // Only repeated references with a bias have a none value to trim.
    return f.count > 1 && isReference(f) && f.bias > 0;
}

// Builds the model of everything the text can show: every table fieldTables lists, each record in
// use, and each field's elements in order.
Model readModel(const CodeplugImage& image, bool referencesByNumber) {
    Model model;
    NameIndex names(image, referencesByNumber);
    for (const TableFields* t : fieldTables()) {
        Table table{t, {}, 0};
        for (const std::size_t i : t->recordsInUse(image)) {
            Record record{i, {}, 0};
            for (const Field& f : t->fields) {
                std::vector<Value> elements;
                for (std::size_t e = 0; e < f.count; ++e) {
                    auto text = valueText(image, names, *t, i, f, e);
                    if (!text) {
                        // An element the text cannot show: the whole field
                        // stays raw.
                        elements.clear();
                        break;
                    }
                    elements.push_back({&f, e, std::move(*text), 0});
                }
                // Example: ["A", "none", "none"] becomes ["A"], and an all-none list becomes a
                // single "none" so that the field still appears.
                if (trimsTrailingNone(f)) {
                    while (!elements.empty() && elements.back().text == kNone) {
                        elements.pop_back();
                    }
                    if (elements.empty()) {
                        elements.push_back({&f, 0, std::string(kNone), 0});
                    }
                }
                // A field emptied above is missing from the record, and its bytes are left to the
                // raw runs.
                record.values.insert(record.values.end(), elements.begin(), elements.end());
            }
            table.records.push_back(std::move(record));
        }
        model.tables.push_back(std::move(table));
    }
    return model;
}

// Gives "table[N]" with N the 1-based position in the list, not the slot; a Single table is just
// its name.
std::string recordPath(const Table& table, std::size_t position) {
    if (table.table->presence == Presence::Single) {
        return std::string(table.table->name);
    }
    return std::string(table.table->name) + "[" + std::to_string(position + 1) + "]";
}

// Marks the bits a field's value decides in `owned`.
void own(std::vector<std::uint8_t>& owned, const CodeplugImage& image, std::size_t base,
         const Field& f, std::size_t element) {
    // ORs into `owned` the bits fieldOwns reports for each byte of the element, so fields that
    // share a byte add up.
    const std::size_t at = base + element * f.stride + f.at;
    const auto bytes = image.bytes(at, f.byteLength());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        owned[at + i] |= fieldOwns(bytes, f, i);
    }
}

// The element suffix appears only on repeated fields, counted from 1.
std::string valuePath(const std::string& record, const Value& v) {
    std::string path = record + "." + std::string(v.field->name);
    if (v.field->count > 1) {
        path += "[" + std::to_string(v.element + 1) + "]";
    }
    return path;
}

// Applies the model over `image`: presence, the fields, the references, and
// last the raw bytes, which never change a bit a field of the text decides
// (`owned` collects those bits). The first fault is returned and the image
// is then in an unknown state (the caller works on a copy).
std::optional<TextError> applyModel(const Model& model, CodeplugImage& image,
                                    std::vector<std::uint8_t>& owned) {
    // owned starts all zero and is the output the caller reads after return.
    owned.assign(kImageSize, 0);
    for (const Table& table : model.tables) {
        const TableFields& t = *table.table;
        std::vector<std::size_t> inUse;
        for (const Record& r : table.records) {
            inUse.push_back(r.index);
        }
        // Presence is rewritten only for the tables in the model; tables absent from the text keep
        // the base image's records.
        t.setRecordsInUse(image, inUse);
        // The whole presence area is owned, so raw runs can never change which records are in use.
        for (std::size_t i = 0; i < t.presenceLength(); ++i) {
            owned[t.presenceAt + i] = 0xFF;
        }
        for (std::size_t p = 0; p < table.records.size(); ++p) {
            const Record& r = table.records[p];
            for (const Value& v : r.values) {
                // References wait until every table's fields, names included, have been written.
                if (isReference(*v.field)) {
                    continue;
                }
                const std::size_t base = t.offset(r.index, v.field->part);
                // setFieldText returns the expected form on failure, which becomes a message such
                // as "expected X, not 'Y'".
                if (auto reason = setFieldText(image, base, *v.field, v.text, v.element)) {
                    return TextError{v.line, valuePath(recordPath(table, p), v),
                                     "expected " + *reason + ", not '" + v.text + "'"};
                }
                own(owned, image, base, *v.field, v.element);
            }
        }
    }
    // References name records by what the tables now hold.
    NameIndex names(image);
    // All references resolve against one index built before any of them is written, so the names
    // they see do not depend on the order in which they are stored.
    std::vector<std::pair<std::size_t, std::pair<const Value*, unsigned>>> resolved;
    for (const Table& table : model.tables) {
        const TableFields& t = *table.table;
        for (std::size_t p = 0; p < table.records.size(); ++p) {
            const Record& r = table.records[p];
            for (const Value& v : r.values) {
                if (!isReference(*v.field)) {
                    continue;
                }
                auto stored = names.resolve(*v.field, v.text);
                if (const auto* reason = std::get_if<std::string>(&stored)) {
                    return TextError{v.line, valuePath(recordPath(table, p), v), *reason};
                }
                resolved.push_back(
                    {t.offset(r.index, v.field->part), {&v, std::get<unsigned>(stored)}});
            }
        }
    }
    // The second pass writes the resolved values and claims their bits.
    for (const auto& [base, value] : resolved) {
        const Value& v = *value.first;
        setFieldValue(image, base, *v.field, value.second, v.element);
        own(owned, image, base, *v.field, v.element);
    }
    for (const RawRun& run : model.raw) {
        const auto bytes = image.bytes(run.at, run.bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Owned bits keep the image's value and the rest take the raw byte. Example: owned
            // 0x0F, image 0x35 and raw 0xA8 give 0x05 | 0xA0 = 0xA5.
            const std::uint8_t keep = owned[run.at + i];
            bytes[i] = static_cast<std::uint8_t>((bytes[i] & keep) | (run.bytes[i] & ~keep));
        }
    }
    return std::nullopt;
}

// At least five hex digits after 0x, for example 0x03bff.
std::string addressText(std::size_t at) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%05zx", at);
    return buf;
}

// Runs of differing bytes; runs closer than a few bytes join.
template <class Differs>
std::vector<std::pair<std::size_t, std::size_t>> differingRuns(Differs differs) {
    // A run grows when the gap since its last byte is under kJoin bytes. Example: differences at
    // 10 and 13 give one run (10, 4); at 10 and 15 they give two, since 15 - 11 = 4.
    constexpr std::size_t kJoin = 4;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        if (!differs(i)) {
            continue;
        }
        if (!runs.empty() && i - (runs.back().first + runs.back().second) < kJoin) {
            runs.back().second = i + 1 - runs.back().first;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

// --- Reading the text ---

struct Refusal {
    // Thrown by refuse and parseTree and caught by importText, so reading stops at the first
    // fault.
    TextError error;
};

// The document as a tree of scalars, maps and lists, with the line each
// node starts on. The texts this program writes are read by a small reader
// of exactly that shape; anything else a person may write in YAML goes
// through yaml-cpp, whose general reader is many times slower.
struct Tree {
    // Null is also the kind of an empty value and of a YAML null such as ~.
    enum class Kind { Null, Scalar, Map, List };
    Kind kind = Kind::Null;
    std::string scalar;
    int line = 0;
    std::vector<Tree> keys;   // a map's keys, beside their values
    std::vector<Tree> items;  // a map's values, or a list's items

    bool isNull() const { return kind == Kind::Null; }
    // Returns the value of the first scalar key equal to `key`, or null; non-scalar keys never
    // match.
    const Tree* find(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].kind == Kind::Scalar && keys[i].scalar == key) {
                return &items[i];
            }
        }
        return nullptr;
    }
    // Compares every member, line numbers included, so plainReaderAgrees also checks that both
    // readers assign the same lines.
    bool operator==(const Tree&) const = default;
};

Tree fromYaml(const YAML::Node& node) {
    Tree t;
    const YAML::Mark mark = node.Mark();
    // yaml-cpp counts lines from 0; the tree counts from 1 and uses 0 where there is no mark.
    t.line = mark.is_null() ? 0 : mark.line + 1;
    if (node.IsScalar()) {
        t.kind = Tree::Kind::Scalar;
        t.scalar = node.Scalar();
    } else if (node.IsSequence()) {
        t.kind = Tree::Kind::List;
        for (const auto& item : node) {
            t.items.push_back(fromYaml(item));
        }
    } else if (node.IsMap()) {
        t.kind = Tree::Kind::Map;
        for (const auto& item : node) {
            t.keys.push_back(fromYaml(item.first));
            t.items.push_back(fromYaml(item.second));
        }
    }
    return t;
}

// The reader of the shape exportText writes: block maps and lists indented
// by spaces, "- key: value" list items, one-line [lists] and {maps}, plain
// and double-quoted scalars, whole-line comments. Nothing when the text
// leaves that shape.
class PlainReader {
public:
    // Splits the text into lines numbered from 1, drops a trailing CR, skips blank and whole-line
    // comment lines and records each line's indent. The loop runs up to size inclusive so that a
    // last line without a newline is kept.
    explicit PlainReader(std::string_view text) : text_(text) {
        std::size_t start = 0;
        int number = 1;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            // Control characters (a NUL ends the general reader's input) and
            // non-printing ones are the general reader's to judge.
            controls_ = controls_ || std::any_of(line.begin(), line.end(), [](char c) {
                            const auto b = static_cast<unsigned char>(c);
                            return b < 0x20 || b == 0x7f;
                        });
            // A line of spaces only gives npos and is skipped like a comment line.
            const std::size_t indent = line.find_first_not_of(' ');
            if (indent != std::string_view::npos && line[indent] != '#') {
                lines_.push_back({line, indent, number});
            }
            start = end + 1;
            ++number;
        }
    }

    std::optional<Tree> read() {
        try {
            // Any control character (a tab included), invalid UTF-8, an empty document or an
            // indented first line sends the text to yaml-cpp instead.
            if (lines_.empty() || lines_[0].indent != 0 || controls_ || !validUtf8(text_)) {
                return std::nullopt;
            }
            Tree root = block(0);
            // Lines left over after the root block mean the shape was not recognised.
            if (next_ != lines_.size()) {
                return std::nullopt;
            }
            return root;
        } catch (const Leave&) {
            return std::nullopt;
        }
    }

private:
    struct Line {
        std::string_view text;
        std::size_t indent;
        int number;
    };
    struct Leave {};

    // Leaving throws, so deep recursion unwinds straight to read, which turns it into no result.
    [[noreturn]] static void leave() { throw Leave{}; }

    // Keys are limited to letters, digits and underscore.
    static bool keyChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    }

    // A map or a list whose lines start at column `indent`.
    Tree block(std::size_t indent) {
        const Line& first = lines_[next_];
        // A block whose first line starts with "- " is a list, and items go on while lines at the
        // same indent start with "- ".
        if (first.text.substr(first.indent).starts_with("- ")) {
            Tree list{Tree::Kind::List, {}, first.number, {}, {}};
            while (next_ < lines_.size() && lines_[next_].indent == indent &&
                   lines_[next_].text.substr(indent).starts_with("- ")) {
                const Line& line = lines_[next_];
                const std::string_view rest = line.text.substr(indent + 2);
                // An item starting with a bracket, brace or quote is a value on that one line, as
                // in "  - {at: 0x00010, hex: 0a}"; anything else is the first entry of a map.
                if (!rest.empty() && (rest[0] == '{' || rest[0] == '[' || rest[0] == '"')) {
                    ++next_;
                    list.items.push_back(inlineValue(rest, line.number));
                } else {
                    // "- key: value", the map going on at indent + 2.
                    list.items.push_back(map(indent + 2, rest, line.number));
                }
            }
            return list;
        }
        return map(indent, first.text.substr(indent), first.number);
    }

    // A map whose first entry is `head` (on line `number`) and whose further
    // entries are the lines at `indent`.
    Tree map(std::size_t indent, std::string_view head, int number) {
        // The head line is consumed here. Further entries must sit at exactly `indent` and not
        // start a list item; a line that does ends the map.
        Tree m{Tree::Kind::Map, {}, number, {}, {}};
        ++next_;
        entry(m, head, number, indent);
        while (next_ < lines_.size() && lines_[next_].indent == indent &&
               !lines_[next_].text.substr(indent).starts_with("- ")) {
            const Line& line = lines_[next_++];
            entry(m, line.text.substr(indent), line.number, indent);
        }
        // A deeper line after the map has no owner and is refused, for example one indented below
        // an entry that already had its value on its own line.
        if (next_ < lines_.size() && lines_[next_].indent > indent) {
            leave();
        }
        return m;
    }

    void entry(Tree& m, std::string_view text, int number, std::size_t indent) {
        std::size_t k = 0;
        while (k < text.size() && keyChar(text[k])) {
            ++k;
        }
        // The key must be followed by ':' and then by the end of the line or a space, so "name:x"
        // is refused.
        if (k == 0 || k >= text.size() || text[k] != ':' ||
            (k + 1 < text.size() && text[k + 1] != ' ')) {
            leave();
        }
        m.keys.push_back({Tree::Kind::Scalar, std::string(text.substr(0, k)), number, {}, {}});
        // Skips ": "; a key at the end of its line has an empty rest.
        const std::string_view rest = k + 2 <= text.size() ? text.substr(k + 2) : "";
        if (!rest.empty()) {
            m.items.push_back(inlineValue(rest, number));
        } else if (next_ < lines_.size() && lines_[next_].indent > indent) {
            m.items.push_back(block(lines_[next_].indent));
        } else {
            // An empty value: where the general reader places it is its own
            // business.
            leave();
        }
    }

    // A value that fills the rest of a line.
    Tree inlineValue(std::string_view text, int number) {
        std::size_t at = 0;
        Tree value = flowValue(text, at, number, false);
        // Anything after the value, such as text after a closing bracket or quote, leaves the
        // shape.
        if (at != text.size()) {
            leave();
        }
        return value;
    }

    // Parses one value at `at` and moves past it: a flow list or map separated by ", ", a
    // double-quoted string or a plain scalar. `inFlow` makes ',', ']' and '}' end a plain scalar.
    Tree flowValue(std::string_view text, std::size_t& at, int number, bool inFlow) {
        if (at < text.size() && (text[at] == '[' || text[at] == '{')) {
            const bool isMap = text[at] == '{';
            const char close = isMap ? '}' : ']';
            Tree t{isMap ? Tree::Kind::Map : Tree::Kind::List, {}, number, {}, {}};
            ++at;
            // Empty brackets give an empty list or map, as exportText writes "[]" and "{}".
            if (at < text.size() && text[at] == close) {
                ++at;
                return t;
            }
            while (true) {
                if (isMap) {
                    const std::size_t k = at;
                    while (at < text.size() && keyChar(text[at])) {
                        ++at;
                    }
                    // A flow map key must be followed by exactly ": ".
                    if (at == k || text.substr(at, 2) != ": ") {
                        leave();
                    }
                    t.keys.push_back(
                        {Tree::Kind::Scalar, std::string(text.substr(k, at - k)), number, {}, {}});
                    at += 2;
                }
                t.items.push_back(flowValue(text, at, number, true));
                if (at < text.size() && text[at] == close) {
                    ++at;
                    return t;
                }
                if (text.substr(at, 2) != ", ") {
                    leave();
                }
                at += 2;
            }
        }
        if (at < text.size() && text[at] == '"') {
            return {Tree::Kind::Scalar, quoted(text, at), number, {}, {}};
        }
        const std::size_t start = at;
        while (at < text.size() &&
               !(inFlow && (text[at] == ',' || text[at] == ']' || text[at] == '}'))) {
            ++at;
        }
        const std::string_view plain = text.substr(start, at - start);
        // Plain scalars YAML might read as something other than text are left to yaml-cpp: those
        // holding ':', '#', quotes or brackets, those starting with '-' or '?', and those with
        // spaces at either end.
        if (plain.empty() || plain.find_first_of(":#'&*!|>%@`{}[]\t") != std::string_view::npos ||
            plain.front() == '-' || plain.front() == '?' || plain.front() == ' ' ||
            plain.back() == ' ') {
            leave();
        }
        // These four spellings are YAML nulls, which yaml-cpp also reads as null, so both trees
        // agree.
        if (plain == "~" || plain == "null" || plain == "Null" || plain == "NULL") {
            return {Tree::Kind::Null, {}, number, {}, {}};
        }
        return {Tree::Kind::Scalar, std::string(plain), number, {}, {}};
    }

    // Reads a double-quoted string from its opening quote and leaves `at` just past the closing
    // one. Only the escapes backslash-quote, backslash-backslash and backslash-x with two hex
    // digits are accepted, and an unterminated string leaves the shape.
    static std::string quoted(std::string_view text, std::size_t& at) {
        std::string out;
        for (++at; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '"') {
                ++at;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at >= text.size()) {
                leave();
            }
            switch (text[at]) {
                case '"':
                case '\\':
                    out += text[at];
                    break;
                case 'x': {
                    // Only what the writer escapes: control characters.
                    const int hi = at + 2 < text.size() ? codec::hexDigitValue(text[at + 1]) : -1;
                    const int lo = at + 2 < text.size() ? codec::hexDigitValue(text[at + 2]) : -1;
                    // hi no greater than 7 keeps the byte below 0x80, so \x1f gives byte 0x1F and
                    // \x80 is refused.
                    if (hi < 0 || lo < 0 || hi > 7) {
                        leave();
                    }
                    out += static_cast<char>(hi << 4 | lo);
                    at += 2;
                    break;
                }
                default:
                    leave();
            }
        }
        leave();
    }

    // Whether `text` is well-formed UTF-8 (the general reader replaces what
    // is not).
    static bool validUtf8(std::string_view text) {
        // The lead byte sets the sequence length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. A stray continuation byte or a cut-off sequence fails.
        for (std::size_t i = 0; i < text.size();) {
            const auto b = static_cast<unsigned char>(text[i]);
            const std::size_t length = b < 0x80           ? 1
                                       : (b >> 5) == 0x6  ? 2
                                       : (b >> 4) == 0xE  ? 3
                                       : (b >> 3) == 0x1E ? 4
                                                          : 0;
            if (length == 0 || i + length > text.size()) {
                return false;
            }
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                    return false;
                }
            }
            i += length;
        }
        return true;
    }

    std::string_view text_;
    std::vector<Line> lines_;
    // Index of the next unconsumed line; block, map and entry move it forward as they consume
    // lines.
    std::size_t next_ = 0;
    // Set by the constructor when any line holds a control character.
    bool controls_ = false;
};

// A text the plain reader declines is parsed in full by yaml-cpp, whose syntax errors become a
// Refusal carrying the line number.
Tree parseTree(std::string_view text) {
    if (auto plain = PlainReader(text).read()) {
        return *plain;
    }
    try {
        return fromYaml(YAML::Load(std::string(text)));
    } catch (const YAML::Exception& e) {
        throw Refusal{TextError{e.mark.is_null() ? 0 : e.mark.line + 1, "", e.msg}};
    }
}

[[noreturn]] void refuse(const Tree& node, std::string where, std::string message) {
    throw Refusal{TextError{node.line, std::move(where), std::move(message)}};
}

// A null value reads as an empty string; a list or map is refused where one value is expected.
std::string scalarOf(const Tree& node, const std::string& where) {
    if (node.isNull()) {
        return {};
    }
    if (node.kind != Tree::Kind::Scalar) {
        refuse(node, where, "expected a single value, not a list or a map");
    }
    return node.scalar;
}

// Turns a map into a Record whose index is `position` unless a slot key overrides it; values keep
// their source lines for error messages.
Record readRecord(const Tree& node, const TableFields& t, const std::string& where,
                  std::size_t position) {
    if (node.kind != Tree::Kind::Map) {
        refuse(node, where, "expected a map of field names to values");
    }
    Record record{position, {}, node.line};
    bool slotSeen = false;
    for (std::size_t n = 0; n < node.keys.size(); ++n) {
        const std::pair<const Tree&, const Tree&> item{node.keys[n], node.items[n]};
        const std::string key = scalarOf(item.first, where);
        // slot is a key only for slotted tables; for the others it is looked up as a field name.
        if (slotted(t) && key == "slot") {
            const std::string text = scalarOf(item.second, where + ".slot");
            std::size_t slot = 0;
            const auto* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, slot);
            // The slot must be a whole decimal number from 1 to the table's capacity; slot 3 gives
            // index 2.
            if (ec != std::errc() || ptr != end || slot == 0 || slot > t.capacity) {
                refuse(item.second, where + ".slot",
                       "expected a slot number 1.." + std::to_string(t.capacity) + ", not '" +
                           text + "'");
            }
            record.index = slot - 1;
            slotSeen = true;
            continue;
        }
        const Field* f = t.field(key);
        if (!f) {
            refuse(item.first, where,
                   "unknown field '" + key + "' of " + std::string(t.recordWord));
        }
        if (f->count == 1) {
            record.values.push_back(
                {f, 0, scalarOf(item.second, where + "." + key), item.second.line});
            continue;
        }
        // A repeated field is a list of its elements.
        const Tree& list = item.second;
        // A trimmable reference list may hold fewer elements than the field has; any other
        // repeated field needs exactly its count.
        if (list.kind != Tree::Kind::List || list.items.size() > f->count ||
            (!trimsTrailingNone(*f) && list.items.size() != f->count)) {
            refuse(list, where + "." + key,
                   "expected a list of " +
                       (trimsTrailingNone(*f) ? "at most " + std::to_string(f->count)
                                              : std::to_string(f->count)) +
                       " values");
        }
        // Missing trailing elements are filled with none, the reverse of the export's trimming.
        // Example: a field of 4 given ["A"] yields A, none, none, none.
        for (std::size_t e = 0; e < f->count; ++e) {
            if (e < list.items.size()) {
                const std::string path = where + "." + key + "[" + std::to_string(e + 1) + "]";
                record.values.push_back({f, e, scalarOf(list.items[e], path), list.items[e].line});
            } else {
                record.values.push_back({f, e, std::string(kNone), list.line});
            }
        }
    }
    // Slotted records must state their slot; no position is assumed for them.
    if (slotted(t) && !slotSeen) {
        refuse(node, where, "expected the record's slot number (slot: N)");
    }
    return record;
}

Table readTable(const Tree& node, const TableFields& t) {
    Table table{&t, {}, node.line};
    const std::string name(t.name);
    // A Single table's node is its one record, with no list around it.
    if (t.presence == Presence::Single) {
        table.records.push_back(readRecord(node, t, name, 0));
        return table;
    }
    if (node.kind != Tree::Kind::List) {
        refuse(node, name, "expected a list of " + std::string(t.recordWord) + " records");
    }
    if (node.items.size() > t.capacity) {
        refuse(node, name,
               "holds " + std::to_string(node.items.size()) + " records; the radio holds at most " +
                   std::to_string(t.capacity));
    }
    // Tables that are neither slotted nor Fixed must keep at least one record; slotted and Fixed
    // tables take an empty list.
    if (!slotted(t) && t.presence != Presence::Fixed && node.items.empty()) {
        refuse(node, name, "expected at least one record");
    }
    std::vector<std::size_t> seen;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        const std::string where = name + "[" + std::to_string(i + 1) + "]";
        Record r = readRecord(node.items[i], t, where, i);
        // Two records claiming the same slot are refused; in unslotted tables positions differ
        // anyway.
        if (std::find(seen.begin(), seen.end(), r.index) != seen.end()) {
            refuse(node.items[i], where, "slot " + std::to_string(r.index + 1) + " is given twice");
        }
        seen.push_back(r.index);
        table.records.push_back(std::move(r));
    }
    return table;
}

std::vector<RawRun> readRaw(const Tree& node) {
    if (node.kind != Tree::Kind::List) {
        refuse(node, "raw", "expected a list of {at: ADDRESS, hex: BYTES}");
    }
    std::vector<RawRun> runs;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        const Tree& item = node.items[i];
        const std::string where = "raw[" + std::to_string(i + 1) + "]";
        const Tree* atNode = item.find("at");
        const Tree* hexNode = item.find("hex");
        // Each item must be a map of exactly at and hex.
        if (item.kind != Tree::Kind::Map || !atNode || !hexNode || item.keys.size() != 2) {
            refuse(item, where, "expected {at: ADDRESS, hex: BYTES}");
        }
        const std::string at = scalarOf(*atNode, where + ".at");
        std::size_t address = 0;
        // The address may be decimal or 0x hexadecimal, for example 256 or 0x00100.
        const bool hexAddress = at.size() > 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
        const char* first = at.data() + (hexAddress ? 2 : 0);
        const auto* end = at.data() + at.size();
        const auto [ptr, ec] = std::from_chars(first, end, address, hexAddress ? 16 : 10);
        if (at.empty() || ec != std::errc() || ptr != end || address >= kImageSize) {
            refuse(*atNode, where + ".at",
                   "expected an address 0x00000..0x3bfff, not '" + at + "'");
        }
        const std::string hex = scalarOf(*hexNode, where + ".hex");
        auto bytes = codec::hexBytes(hex);
        if (hex.empty() || !bytes) {
            refuse(*hexNode, where + ".hex", "expected pairs of hexadecimal digits");
        }
        RawRun run{address, std::move(*bytes), item.line};
        // The run must end inside the image: four bytes at 0x3bffe are refused.
        if (run.bytes.size() > kImageSize - address) {
            refuse(item, where, "bytes past the end of the image (0x3c000)");
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// Parses the text and checks its top level: a map with the matching schema, then raw and table
// keys in any order. On import, tables the text leaves out keep the base's content.
Model readText(std::string_view text) {
    const Tree root = parseTree(text);
    if (root.kind != Tree::Kind::Map) {
        refuse(root, "", "expected a codeplug text: a map starting with 'schema: 1'");
    }
    const Tree* schema = root.find("schema");
    // The schema is compared as text against the decimal form of kTextFormSchema, so a value with
    // leading zeros does not match.
    if (!schema || scalarOf(*schema, "schema") != std::to_string(kTextFormSchema)) {
        refuse(schema ? *schema : root, "schema",
               "expected 'schema: " + std::to_string(kTextFormSchema) + "'");
    }
    Model model;
    for (std::size_t n = 0; n < root.keys.size(); ++n) {
        const std::pair<const Tree&, const Tree&> item{root.keys[n], root.items[n]};
        const std::string key = scalarOf(item.first, "");
        if (key == "schema") {
            continue;
        }
        if (key == "raw") {
            model.raw = readRaw(item.second);
            continue;
        }
        const auto tables = fieldTables();
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&key](const TableFields* f) { return f->name == key; });
        if (t == tables.end()) {
            refuse(item.first, key, "unknown table '" + key + "'");
        }
        model.tables.push_back(readTable(item.second, **t));
    }
    return model;
}

// --- Writing the text ---

// The text is written directly rather than through a YAML emitter: its shape
// is fixed, and a full image's 50,000 lines took a general emitter ten times
// longer than the rest of the export.

bool plainScalar(std::string_view v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '.' || c == '_';
    });
}

// Escapes exactly what quoted() decodes: a quote or backslash gets a backslash, and control
// characters and DEL become \xHH, so a tab is written \x09.
void appendQuoted(std::string& out, std::string_view v) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : v) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const Value& v) {
    // Text fields and references are always quoted, so a text such as null reads back as that
    // string rather than as a YAML null.
    if (v.field->codec == FieldCodec::Text || isReference(*v.field) || !plainScalar(v.text)) {
        appendQuoted(out, v.text);
    } else {
        out += v.text;
    }
}

// A record as a map indented by `indent`; the first line follows `lead`.
void appendRecord(std::string& out, const TableFields& t, const Record& r, std::string_view lead,
                  std::string_view indent) {
    bool first = true;
    // Writes `lead` before the first key and `indent` before each later one, so a list record
    // reads "  - slot: 3" and then "    name: ...".
    auto key = [&](std::string_view name) {
        out += first ? lead : indent;
        first = false;
        out += name;
        out += ": ";
    };
    if (slotted(t)) {
        key("slot");
        out += std::to_string(r.index + 1);
        out += '\n';
    }
    for (std::size_t k = 0; k < r.values.size(); ++k) {
        const Value& v = r.values[k];
        key(v.field->name);
        if (v.field->count == 1) {
            appendValue(out, v);
        } else {
            // The elements of a repeated field, as a flow list on one line.
            out += '[';
            // Consumes every consecutive value of the same field; --k then steps back one because
            // the outer loop increments k again.
            for (; k < r.values.size() && r.values[k].field == v.field; ++k) {
                if (r.values[k].element > 0) {
                    out += ", ";
                }
                appendValue(out, r.values[k]);
            }
            --k;
            out += ']';
        }
        out += '\n';
    }
    // A record without keys still needs a line, written as an empty flow map.
    if (first) {
        out += lead;
        out += "{}\n";
    }
}

}  // namespace

// Exports `image` as text relative to `base`. After the fields are applied over base, every bit
// that still differs and that no field owns is kept as a raw run.
std::string exportText(const CodeplugImage& image, const CodeplugImage& base) {
    // References go by name; should a name the text cannot show (its bytes
    // kept raw) collide with one it shows, they go by number instead.
    Model model = readModel(image, false);
    CodeplugImage applied = base;
    std::vector<std::uint8_t> owned;
    // If the by-name model fails to apply over base, it is rebuilt with every reference as #N and
    // applied again; a second failure is a logic error.
    if (applyModel(model, applied, owned)) {
        model = readModel(image, true);
        applied = base;
        if (const auto error = applyModel(model, applied, owned)) {
            throw std::logic_error("the text form cannot take its own export: " +
                                   error->describe());
        }
    }
    const auto all = image.all();
    const auto got = applied.all();
    for (const auto& [at, length] :
         differingRuns([&](std::size_t i) { return ((all[i] ^ got[i]) & ~owned[i]) != 0; })) {
        const auto bytes = image.bytes(at, length);
        model.raw.push_back({at, {bytes.begin(), bytes.end()}, 0});
    }

    std::string out = "# dmrcps codeplug text\nschema: " + std::to_string(kTextFormSchema) + "\n";
    for (const Table& table : model.tables) {
        const TableFields& t = *table.table;
        out += t.name;
        if (t.presence == Presence::Single) {
            out += ":\n";
            appendRecord(out, t, table.records.front(), "  ", "  ");
            continue;
        }
        // An empty list is written inline as [], which the plain reader accepts as a flow list.
        out += table.records.empty() ? ": []\n" : ":\n";
        for (const Record& r : table.records) {
            appendRecord(out, t, r, "  - ", "    ");
        }
    }
    if (!model.raw.empty()) {
        out += "raw:\n";
        for (const RawRun& run : model.raw) {
            out +=
                "  - {at: " + addressText(run.at) + ", hex: " + codec::hexText(run.bytes) + "}\n";
        }
    }
    return out;
}

std::string TextError::describe() const {
    std::string s;
    if (line > 0) {
        s = "line " + std::to_string(line) + ": ";
    }
    if (!where.empty()) {
        s += where + ": ";
    }
    return s + message;
}

// Reports whether the plain reader, when it accepts a text, builds the same tree as yaml-cpp; a
// declined text counts as agreement and a yaml-cpp failure as disagreement.
bool plainReaderAgrees(std::string_view text) {
    const auto plain = PlainReader(text).read();
    if (!plain) {
        return true;
    }
    try {
        return *plain == fromYaml(YAML::Load(std::string(text)));
    } catch (const YAML::Exception&) {
        return false;
    }
}

// Reads the text and applies it over `base`. Reading faults arrive as a Refusal and apply faults
// as a returned error, and only a fully applied image is returned.
TextImport importText(std::string_view text, CodeplugImage base) {
    try {
        const Model model = readText(text);
        std::vector<std::uint8_t> owned;
        if (auto error = applyModel(model, base, owned)) {
            return {std::nullopt, std::move(error)};
        }
        return {std::move(base), std::nullopt};
    } catch (const Refusal& r) {
        return {std::nullopt, r.error};
    }
}

// --- Comparing ---

std::string FieldDifference::describe() const {
    // An empty value shows as "" so that it is visible in the message.
    auto shown = [](const std::string& v) { return v.empty() ? std::string("\"\"") : v; };
    // An empty table marks a raw byte run.
    if (table.empty()) {
        // Long runs show their first bytes only.
        constexpr std::size_t kShown = 32;
        auto cut = [](const std::string& hex) {
            // Keeps the first 32 characters of the hex text, followed by an ellipsis.
            return hex.size() > kShown ? hex.substr(0, kShown) + "…" : hex;
        };
        return "bytes " + addressText(offset) + ".." + addressText(offset + length - 1) + " " +
               cut(before) + " → " + cut(after);
    }
    std::string s = table;
    // Record 0 marks a Single table, whose record has no number.
    if (record > 0) {
        s += " " + std::to_string(record);
    }
    if (!recordName.empty()) {
        s += " '" + recordName + "'";
    }
    if (field.empty()) {
        // A difference at record level: after is empty when the record is no longer in use.
        return s + (after.empty() ? " removed" : " added");
    }
    return s + " " + field + " " + shown(before) + " → " + shown(after);
}

// Lists the differences from a to b: records in use in only one image, then fields whose texts
// differ, then raw runs for every differing byte neither of these explains.
std::vector<FieldDifference> compareImages(const CodeplugImage& a, const CodeplugImage& b) {
    std::vector<FieldDifference> out;
    std::vector<bool> explained(kImageSize, false);
    auto explain = [&explained](std::size_t at, std::size_t length) {
        // The bound keeps an explanation that reaches past the image end out of the vector.
        for (std::size_t i = at; i < at + length && i < kImageSize; ++i) {
            explained[i] = true;
        }
    };
    NameIndex namesA(a);
    NameIndex namesB(b);
    for (const TableFields* t : fieldTables()) {
        const auto inA = t->recordsInUse(a);
        const auto inB = t->recordsInUse(b);
        // The union of the records in use in either image, sorted and without duplicates.
        std::vector<std::size_t> all = inA;
        all.insert(all.end(), inB.begin(), inB.end());
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        const bool single = t->presence == Presence::Single;
        std::string word(t->recordWord);
        for (const std::size_t i : all) {
            const bool usedA = std::find(inA.begin(), inA.end(), i) != inA.end();
            const bool usedB = std::find(inB.begin(), inB.end(), i) != inB.end();
            FieldDifference d;
            d.table = word;
            d.record = single ? 0 : i + 1;
            // The name comes from b when the record exists there, else from a, where it was
            // removed.
            d.recordName = usedB ? t->recordName(b, i) : t->recordName(a, i);
            // An added or removed record is one difference; all its field and presence bytes are
            // marked explained so they do not also show up as raw runs.
            if (!usedA || !usedB) {
                d.before = usedA ? "in use" : "";
                d.after = usedB ? "in use" : "";
                d.offset = t->offset(i, kMainPart);
                for (const Field& f : t->fields) {
                    for (std::size_t e = 0; e < f.count; ++e) {
                        explain(t->offset(i, f.part) + e * f.stride + f.at, f.byteLength());
                    }
                }
                explain(t->presenceAt, t->presenceLength());
                out.push_back(std::move(d));
                continue;
            }
            for (const Field& f : t->fields) {
                for (std::size_t e = 0; e < f.count; ++e) {
                    const std::size_t at = t->offset(i, f.part) + e * f.stride + f.at;
                    // Identical bytes need no text comparison.
                    if (std::equal(
                            a.all().begin() + static_cast<std::ptrdiff_t>(at),
                            a.all().begin() + static_cast<std::ptrdiff_t>(at + f.byteLength()),
                            b.all().begin() + static_cast<std::ptrdiff_t>(at))) {
                        continue;
                    }
                    const auto ta = valueText(a, namesA, *t, i, f, e);
                    const auto tb = valueText(b, namesB, *t, i, f, e);
                    // Bytes that differ but give no text, or the same text, stay unexplained and
                    // fall to the raw runs below.
                    if (!ta || !tb || *ta == *tb) {
                        continue;
                    }
                    FieldDifference fd = d;
                    fd.field = std::string(f.name);
                    if (f.count > 1) {
                        fd.field += "[" + std::to_string(e + 1) + "]";
                    }
                    fd.before = *ta;
                    fd.after = *tb;
                    fd.offset = at;
                    explain(at, f.byteLength());
                    out.push_back(std::move(fd));
                }
            }
        }
    }
    for (const auto& [at, length] :
         differingRuns([&](std::size_t i) { return a.all()[i] != b.all()[i] && !explained[i]; })) {
        FieldDifference d;
        d.offset = at;
        d.length = length;
        d.before = codec::hexText(a.bytes(at, length));
        d.after = codec::hexText(b.bytes(at, length));
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace dmrcps

#include "tools/azimora-konv/Csv.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tools/azimora-konv/Text.hpp"

namespace vexal::konv {
namespace {

bool Blank(char ch) {
    return ch == ' ' || ch == '\t';
}

// Walks a record field by field as RFC 4180 reads it, calling `at` with
// each field's raw text, its text's bounds, whether it was quoted and
// whether it holds doubled quotes. Returns whether the record ends inside a
// quoted field (its line break belongs to the field).
template <typename OnField>
bool Walk(std::string_view s, const Dialect& d, OnField&& at) {
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < s.size() && Blank(s[i])) {
            ++i;
        }
    };
    if (d.blanks) {
        skipBlanks();
        if (i == s.size()) {
            return false;
        }
    }
    for (;;) {
        const std::size_t start = i;
        std::size_t j = i;
        while (j < s.size() && s[j] == ' ') {
            ++j;
        }
        const bool quoted = j < s.size() && s[j] == '"';
        bool doubled = false;
        std::size_t textBegin = start, textEnd = 0;
        if (quoted) {
            textBegin = ++j;
            bool open = true;
            while (j < s.size()) {
                if (s[j] != '"') {
                    ++j;
                } else if (j + 1 < s.size() && s[j + 1] == '"') {
                    doubled = true;
                    j += 2;
                } else {
                    open = false;
                    break;
                }
            }
            if (open) {
                at(s.substr(start), textBegin, s.size(), true, doubled);
                return true;
            }
            textEnd = j++;
            // Anything between the closing quote and the separator stays in the raw field.
        }
        std::size_t end = j;
        while (end < s.size() && (d.blanks ? !Blank(s[end]) : s[end] != d.sep)) {
            ++end;
        }
        at(s.substr(start, end - start), textBegin, quoted ? textEnd : end, quoted, doubled);
        if (end == s.size()) {
            return false;
        }
        i = end + 1;
        if (d.blanks) {
            skipBlanks();
            if (i == s.size()) {
                return false;
            }
        }
    }
}

std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t cp = lead & (0x3F >> more);
    while (more-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// The letters of Czech and Slovak names without their marks, and the Greek
// letters geodesy names latitude and longitude by.
const char* Plain(std::uint32_t cp) {
    struct Letter {
        std::uint32_t cp;
        const char* plain;
    };
    static constexpr Letter kLetters[] = {
        {0xE1, "a"},    {0xE4, "a"},    {0x10D, "c"},      {0x10F, "d"},      {0xE9, "e"},
        {0x11B, "e"},   {0xED, "i"},    {0x13A, "l"},      {0x13E, "l"},      {0x148, "n"},
        {0xF3, "o"},    {0xF4, "o"},    {0xF6, "o"},       {0x155, "r"},      {0x159, "r"},
        {0x161, "s"},   {0x165, "t"},   {0xFA, "u"},       {0x16F, "u"},      {0xFC, "u"},
        {0xFD, "y"},    {0x17E, "z"},   {0xC1, "a"},       {0xC4, "a"},       {0x10C, "c"},
        {0x10E, "d"},   {0xC9, "e"},    {0x11A, "e"},      {0xCD, "i"},       {0x139, "l"},
        {0x13D, "l"},   {0x147, "n"},   {0xD3, "o"},       {0xD4, "o"},       {0xD6, "o"},
        {0x154, "r"},   {0x158, "r"},   {0x160, "s"},      {0x164, "t"},      {0xDA, "u"},
        {0x16E, "u"},   {0xDC, "u"},    {0xDD, "y"},       {0x17D, "z"},      {0x3C6, "phi"},
        {0x3A6, "phi"}, {0x3D5, "phi"}, {0x3BB, "lambda"}, {0x39B, "lambda"},
    };
    for (const Letter& l : kLetters) {
        if (l.cp == cp) {
            return l.plain;
        }
    }
    return nullptr;
}

// Lower-case ASCII letters and digits of a name, its marks, blanks, dots,
// underscores and hyphens dropped, and a unit in brackets after it too.
std::string Normalised(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const std::uint32_t cp = NextCodePoint(name, i);
        if (cp == '(' || cp == '[') {
            break;
        }
        if (cp < 0x80) {
            const char ch = static_cast<char>(cp);
            if (ch >= 'A' && ch <= 'Z') {
                out += static_cast<char>(ch - 'A' + 'a');
            } else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
                out += ch;
            }
        } else if (const char* plain = Plain(cp)) {
            out += plain;
        } else if (cp != 0xA0 && cp != 0xFEFF) {
            out += '?';  // a letter no name below has
        }
    }
    return out;
}

}  // namespace

Dialect DialectOf(std::string_view line) {
    bool quoted = false, semicolon = false, tab = false, comma = false, blanks = false;
    bool seenText = false, blankAfterText = false;
    for (const char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
        }
        if (quoted) {
            seenText = true;
            blanks = blanks || blankAfterText;
            continue;
        }
        semicolon = semicolon || ch == ';';
        tab = tab || ch == '\t';
        comma = comma || ch == ',';
        if (Blank(ch)) {
            blankAfterText = seenText;
        } else if (ch != '"') {
            blanks = blanks || blankAfterText;
            seenText = true;
            blankAfterText = false;
        }
    }
    Dialect d;
    if (semicolon) {
        d.sep = ';';
    } else if (tab) {
        d.sep = '\t';
    } else if (comma || !blanks) {
        d.sep = ',';
    } else {
        d.sep = ' ';
        d.blanks = true;
    }
    return d;
}

void SplitRecord(std::string_view record, const Dialect& dialect, std::vector<Field>& fields) {
    std::size_t n = 0;
    Walk(record, dialect,
         [&](std::string_view raw, std::size_t b, std::size_t e, bool quoted, bool doubled) {
             if (n == fields.size()) {
                 fields.emplace_back();
             }
             Field& f = fields[n++];
             f.raw = raw;
             const std::string_view text = record.substr(b, e - b);
             f.owns = doubled;
             if (doubled) {
                 f.own.clear();
                 for (std::size_t k = 0; k < text.size(); ++k) {
                     f.own += text[k];
                     if (text[k] == '"' && k + 1 < text.size() && text[k + 1] == '"') {
                         ++k;
                     }
                 }
             } else {
                 f.text = quoted ? text : Trim(text);
             }
         });
    fields.resize(n);
    // Only now: a field's own text moves when the vector grows.
    for (Field& f : fields) {
        if (f.owns) {
            f.text = f.own;
        }
    }
}

bool RecordReader::Refill(std::string& block) {
    if (block_ == &block) {
        block.erase(0, pos_);
    } else if (block_ != nullptr) {
        block.assign(*block_, pos_);
    } else {
        block.clear();
    }
    block_ = &block;
    pos_ = 0;
    const std::size_t carried = block.size();
    while (!end_ && block.size() < carried + kBlock) {
        const std::size_t old = block.size();
        block.resize(old + kBlock);
        const ssize_t got = read(fd_, block.data() + old, kBlock);
        if (got > 0) {
            block.resize(old + static_cast<std::size_t>(got));
            continue;
        }
        block.resize(old);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error_ = std::strerror(errno);
        }
        end_ = true;
    }
    return block.size() > carried;
}

bool RecordReader::NextInBlock(std::string_view& record, unsigned long& firstLine) {
    if (block_ == nullptr || pos_ == block_->size()) {
        return false;
    }
    const std::string_view rest = std::string_view(*block_).substr(pos_);
    const auto lineEnd = [&](std::size_t from) { return rest.find('\n', from); };
    std::size_t end = lineEnd(0);
    if (end == std::string_view::npos && (!end_ || !error_.empty())) {
        return false;  // a line not yet whole, or cut by a read error
    }
    std::size_t lines = 1;
    const std::string_view line = rest.substr(0, end);
    if (!dialectKnown_) {
        const std::string_view content = Trim(line);
        if (!content.empty() && content.front() != '#') {
            dialect_ = DialectOf(content);
            dialectKnown_ = true;
        }
    }
    const auto open = [this](std::string_view s) {
        return Walk(s, dialect_, [](std::string_view, std::size_t, std::size_t, bool, bool) {});
    };
    if (dialectKnown_ && line.find('"') != std::string_view::npos && open(line)) {
        for (;;) {
            if (end == std::string_view::npos) {
                unterminated_ = true;  // only at the end of the input
                break;
            }
            const std::size_t next = lineEnd(end + 1);
            if (next == std::string_view::npos && (!end_ || !error_.empty())) {
                return false;
            }
            if (next == std::string_view::npos && end + 1 == rest.size()) {
                unterminated_ = true;  // the input's last line end closes nothing
                break;
            }
            end = next;
            ++lines;
            if (!open(rest.substr(0, end))) {
                break;
            }
        }
    }
    record = rest.substr(0, end);
    firstLine = lineNumber_ + 1;
    lineNumber_ += lines;
    pos_ += end == std::string_view::npos ? rest.size() : end + 1;
    return true;
}

bool RecordReader::Next(std::string_view& record, unsigned long& firstLine) {
    while (!NextInBlock(record, firstLine)) {
        if (Done() || (!Refill(own_) && Done())) {
            return false;
        }
    }
    return true;
}

Column ColumnNamed(std::string_view name) {
    struct Name {
        const char* normalised;
        Column column;
    };
    static constexpr Name kNames[] = {
        {"bod", Column::Id},
        {"cislobodu", Column::Id},
        {"cisbodu", Column::Id},
        {"cbodu", Column::Id},
        {"cb", Column::Id},
        {"cislo", Column::Id},
        {"nazev", Column::Id},
        {"nazevbodu", Column::Id},
        {"id", Column::Id},
        {"name", Column::Id},
        {"point", Column::Id},
        {"pointid", Column::Id},
        {"pointname", Column::Id},
        {"sirka", Column::Lat},
        {"zemepisnasirka", Column::Lat},
        {"lat", Column::Lat},
        {"latitude", Column::Lat},
        {"latwgs84", Column::Lat},
        {"latetrs89", Column::Lat},
        {"latbessel", Column::Lat},
        {"b", Column::Lat},
        {"phi", Column::Lat},
        {"delka", Column::Lon},
        {"zemepisnadelka", Column::Lon},
        {"lon", Column::Lon},
        {"long", Column::Lon},
        {"lng", Column::Lon},
        {"longitude", Column::Lon},
        {"lonwgs84", Column::Lon},
        {"lonetrs89", Column::Lon},
        {"lonbessel", Column::Lon},
        {"l", Column::Lon},
        {"lambda", Column::Lon},
        {"y", Column::Y},
        {"y5513", Column::Y},
        {"y8352", Column::Y},
        {"ysjtsk", Column::Y},
        {"x", Column::X},
        {"x5513", Column::X},
        {"x8352", Column::X},
        {"xsjtsk", Column::X},
        {"e", Column::East},
        {"east", Column::East},
        {"easting", Column::East},
        {"easting5514", Column::East},
        {"easting8353", Column::East},
        {"n", Column::North},
        {"north", Column::North},
        {"northing", Column::North},
        {"northing5514", Column::North},
        {"northing8353", Column::North},
        {"vyska", Column::Height},
        {"h", Column::Height},
        {"z", Column::Height},
        {"height", Column::Height},
        {"elevation", Column::Height},
    };
    const std::string key = Normalised(name);
    for (const Name& n : kNames) {
        if (key == n.normalised) {
            return n.column;
        }
    }
    return Column::Other;
}

std::optional<double> ParseDecimal(std::string_view field, bool comma) {
    field = Trim(field);
    const std::size_t at = comma ? field.find(',') : std::string_view::npos;
    if (at == std::string_view::npos) {
        return ParseNumber(field);
    }
    char buf[64];
    if (field.size() >= sizeof buf || field.find('.') != std::string_view::npos ||
        field.find(',', at + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::memcpy(buf, field.data(), field.size());
    buf[at] = '.';
    return ParseNumber(std::string_view(buf, field.size()));
}

}  // namespace vexal::konv

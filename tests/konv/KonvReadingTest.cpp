// How azimora-konv reads a file, called directly: the dialect of the first
// line, fields as RFC 4180 has them, records across line breaks, decimal
// commas, the header's names and the two encodings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "geodesy/Krovak.hpp"
#include "tools/azimora-konv/Csv.hpp"
#include "tools/azimora-konv/Datum.hpp"
#include "tools/azimora-konv/Encoding.hpp"
#include "tools/azimora-konv/Record.hpp"

namespace {

using namespace vexal::konv;

TEST(KonvReading, TheFirstLineFixesTheDialect) {
    struct Case {
        const char* line;
        char sep;
        bool blanks;
    };
    const Case cases[] = {
        {"bod;šířka;délka", ';', false},
        {"4001;50,0875;14,4214", ';', false},
        {"Point,Latitude,Longitude", ',', false},
        {"50.0875\t14.4214", '\t', false},
        {"č. b.\tY\tX", '\t', false},
        {"4001 50.0875   14.4214", ' ', true},
        {"4001\t 50.0875  14.4214;", ';', false},
        {"\"Praha; roh\",50.0875,14.4214", ',', false},  // the ';' is inside quotes
        {"\"a b\" c", ' ', true},
        {"  50.0875  ", ',', false},  // one field: nothing to tell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Dialect d = DialectOf(c.line);
        EXPECT_EQ(d.sep, c.sep);
        EXPECT_EQ(d.blanks, c.blanks);
        EXPECT_EQ(d.DecimalComma(), c.sep != ',');
    }
}

std::vector<std::string> Texts(const std::string& record, const Dialect& d,
                               std::vector<std::string>* raws = nullptr) {
    std::vector<Field> fields;
    SplitRecord(record, d, fields);
    std::vector<std::string> texts;
    for (const Field& f : fields) {
        texts.emplace_back(f.text);
        if (raws != nullptr) {
            raws->emplace_back(f.raw);
        }
    }
    return texts;
}

TEST(KonvReading, FieldsAsRfc4180QuotesThem) {
    const Dialect comma = DialectOf("a,b");
    const Dialect semi = DialectOf("a;b");
    const Dialect blanks = DialectOf("a b");
    struct Case {
        const char* name;
        Dialect d;
        std::string record;
        std::vector<std::string> texts, raws;
    };
    const Case cases[] = {
        {"plain", comma, "a,b,c", {"a", "b", "c"}, {"a", "b", "c"}},
        {"blanks around unquoted fields go",
         comma,
         " 50.0875 , 14.4214",
         {"50.0875", "14.4214"},
         {" 50.0875 ", " 14.4214"}},
        {"empty fields stay", semi, "P;;x;", {"P", "", "x", ""}, {"P", "", "x", ""}},
        {"a separator inside quotes",
         comma,
         "\"Praha, roh\",50",
         {"Praha, roh", "50"},
         {"\"Praha, roh\"", "50"}},
        {"doubled quotes", semi, "\"a \"\"b\"\"\";1", {"a \"b\"", "1"}, {"\"a \"\"b\"\"\"", "1"}},
        {"a line break inside quotes", comma, "\"a\nb\",1", {"a\nb", "1"}, {"\"a\nb\"", "1"}},
        {"a quote inside an unquoted field is a character",
         semi,
         "5\" trubka;1",
         {"5\" trubka", "1"},
         {"5\" trubka", "1"}},
        {"blanks in runs, leading and trailing",
         blanks,
         "  4001   50.0875\t 14.4214  ",
         {"4001", "50.0875", "14.4214"},
         {"4001", "50.0875", "14.4214"}},
        {"a quoted field among blanks",
         blanks,
         "\"Praha roh\" 50.0875 14.4214",
         {"Praha roh", "50.0875", "14.4214"},
         {"\"Praha roh\"", "50.0875", "14.4214"}},
        {"no separator: one field", comma, "abc", {"abc"}, {"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> raws;
        EXPECT_EQ(Texts(c.record, c.d, &raws), c.texts);
        EXPECT_EQ(raws, c.raws);
    }
}

// What the reader makes of a file's bytes: each record with the number of
// its first line, and what it says at the end.
struct ReadBack {
    std::vector<std::pair<unsigned long, std::string>> records;
    char sep = 0;
    bool unterminated = false;
    std::string error;
};

ReadBack ReadRecords(const std::string& text) {
    // Each test its own file: ctest runs them at once.
    const std::string path = testing::TempDir() + "konv_records_" + std::to_string(getpid()) + "_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ofstream(path, std::ios::binary) << text;
    ReadBack back;
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    RecordReader in(fd);
    std::string_view record;
    unsigned long line = 0;
    while (in.Next(record, line)) {
        back.records.emplace_back(line, std::string(record));
    }
    close(fd);
    std::remove(path.c_str());
    back.sep = in.dialect().sep;
    back.unterminated = in.Unterminated();
    back.error = in.error();
    return back;
}

// A record whose quoted field holds line breaks spans several lines; the
// next record starts after it, and its line number is that of its first line.
TEST(KonvReading, RecordsSpanTheLinesTheirQuotesHold) {
    const ReadBack back = ReadRecords(
        "bod;poznámka\nP1;\"roh\nu \"\"kostela\"\"\nvlevo\";x\nP2;5\" trubka\n\"neuzavřené;\n"
        "P4;y\n");
    EXPECT_EQ(back.sep, ';');
    const std::vector<std::pair<unsigned long, std::string>> expected = {
        {1, "bod;poznámka"},
        {2, "P1;\"roh\nu \"\"kostela\"\"\nvlevo\";x"},
        {5, "P2;5\" trubka"},
        {6, "\"neuzavřené;\nP4;y"},  // the quote never closes: the rest is one record
    };
    EXPECT_EQ(back.records, expected);
    EXPECT_TRUE(back.unterminated);
    EXPECT_TRUE(back.error.empty());
}

// The reader hands out records from blocks of 1 MiB: a record that a
// block's end cuts, a quoted one over two lines at each of the first two
// ends, comes whole from the next block with its own line number.
TEST(KonvReading, RecordsCutByTheBlocksEndComeWhole) {
    std::string text = "bod;poznámka\n";
    std::vector<std::pair<unsigned long, std::string>> expected = {{1, "bod;poznámka"}};
    unsigned long line = 2;
    std::size_t boundary = 1u << 20;
    for (int i = 0; text.size() < (3u << 20); ++i) {
        std::string record = "P" + std::to_string(i) + ";";
        const bool across = text.size() + 60 > boundary;
        if (across) {
            // Starts at most 60 bytes before the block's end and is longer.
            record += "\"" + std::string(40, 'x') + "\n" + std::string(40, 'y') + "\"";
            boundary += 1u << 20;
        } else {
            record += std::string(static_cast<std::size_t>(i % 50), 'x');
        }
        text += record + "\n";
        expected.emplace_back(line, record);
        line += across ? 2 : 1;
    }
    const ReadBack back = ReadRecords(text);
    EXPECT_TRUE(back.records == expected);  // megabytes: not printed
    ASSERT_EQ(back.records.size(), expected.size());
    EXPECT_FALSE(back.unterminated);
    EXPECT_TRUE(back.error.empty());
}

// One record converted by itself, as the filter's threads convert each:
// its row, or no row, or the reason and the column.
TEST(KonvReading, OneRecordConvertedAlone) {
    std::string error;
    const auto datum = Datum::Open(Geographic::Bessel, Step::Addon, System::Sjtsk, error);
    ASSERT_TRUE(datum) << error;
    // The grid and the convergence by the add-on's projection and printf.
    const auto tool = [](double lat, double lon, char sep) {
        double e = 0.0, n = 0.0;
        vexal::KrovakEN(lat, lon, e, n);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.17g%c%.17g%c%.4f%c%c", e, sep, n, sep,
                      vexal::GridConvergence(lat, lon), sep, azm::InCzSk(lat, lon) ? '1' : '0');
        return std::string(buf);
    };
    Layout positional;
    positional.dialect = DialectOf("a,b");
    Layout withId = positional;
    withId.withId = true;
    withId.a = 1;
    withId.b = 2;
    Layout named;
    named.dialect = DialectOf("a;b");
    named.named = true;
    named.a = 2;
    named.b = 1;
    named.crlf = true;
    Layout jtsk = positional;
    jtsk.input = Input::Jtsk;
    struct Case {
        const char* name;
        const Layout& layout;
        std::string record;
        RowDone::Kind kind;
        std::string row, why;
        std::size_t column;
    };
    std::string comma = tool(50.0875, 14.4214, ';');
    std::replace(comma.begin(), comma.end(), '.', ',');
    const Case cases[] = {
        {"latitude and longitude", positional, "50.0875,14.4214", RowDone::Written,
         "50.0875,14.4214," + tool(50.0875, 14.4214, ',') + "\n", "", kNoColumn},
        {"a point id and a note after", withId, "A,50.0875,14.4214, x", RowDone::Written,
         "A,50.0875,14.4214," + tool(50.0875, 14.4214, ',') + ", x\n", "", kNoColumn},
        {"named columns, longitude first, decimal commas, CRLF", named,
         "P1;14,4214;50,0875;pozn.\r", RowDone::Written,
         "P1;14,4214;50,0875;" + comma + ";pozn.\r\n", "", kNoColumn},
        {"a blank line", positional, "  \r", RowDone::Skipped, "", "", kNoColumn},
        {"a comment", positional, "# zaměření", RowDone::Skipped, "", "", kNoColumn},
        {"no longitude", positional, "50.0875", RowDone::Refused, "", "chybí zeměpisná délka", 1},
        {"latitude out of range", positional, "95,14", RowDone::Refused, "",
         "zeměpisná šířka leží mimo −90 až 90°", 0},
        {"Y and X of different signs", jtsk, "742798.75,-1043010.48", RowDone::Refused, "",
         "Y a X musí být obě kladné (S-JTSK) nebo obě záporné (EPSG:5514)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Field> fields;
        std::string out = "before\n";
        const RowDone done = ConvertRecord(c.layout, *datum, c.record, fields, out);
        EXPECT_EQ(done.kind, c.kind);
        EXPECT_EQ(out.substr(0, 7), "before\n");
        EXPECT_EQ(out.substr(7), c.row);
        EXPECT_EQ(done.why, c.why);
        EXPECT_EQ(done.column, c.column);
        if (done.kind == RowDone::Written) {
            EXPECT_EQ(done.begin, 7u);
            EXPECT_EQ(done.end, out.size());
        }
    }
}

TEST(KonvReading, DecimalCommaOnlyWhereCommasDoNotSeparate) {
    struct Case {
        const char* text;
        bool comma;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"50,0875", true, 50.0875},
        {"50.0875", true, 50.0875},
        {" -742798,75 ", true, -742798.75},
        {"50,0875", false, std::nullopt},
        {"1,2,3", true, std::nullopt},
        {"1,2.3", true, std::nullopt},
        {",", true, std::nullopt},
        {"", true, std::nullopt},
        {"1e5", true, 1e5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " comma=" << c.comma);
        EXPECT_EQ(ParseDecimal(c.text, c.comma), c.value);
    }
}

TEST(KonvReading, HeaderNamesInCzechAndEnglish) {
    struct Case {
        const char* name;
        Column column;
    };
    const Case cases[] = {
        {"bod", Column::Id},
        {"Číslo bodu", Column::Id},
        {"č. b.", Column::Id},
        {"Č.B.", Column::Id},
        {"č. bodu", Column::Id},
        {"ID", Column::Id},
        {"Name", Column::Id},
        {"Point", Column::Id},
        {"šířka", Column::Lat},
        {"SIRKA", Column::Lat},
        {"Zeměpisná šířka", Column::Lat},
        {"Latitude", Column::Lat},
        {"lat", Column::Lat},
        {"B", Column::Lat},
        {"φ", Column::Lat},
        {"Φ", Column::Lat},
        {"šířka (WGS 84)", Column::Lat},
        {"délka", Column::Lon},
        {"Longitude", Column::Lon},
        {"lon", Column::Lon},
        {"L", Column::Lon},
        {"λ", Column::Lon},
        {"Y", Column::Y},
        {"y [m]", Column::Y},
        {"X", Column::X},
        {"x_5513", Column::X},
        {"E", Column::East},
        {"Easting", Column::East},
        {"N", Column::North},
        {"northing_5514", Column::North},
        {"výška", Column::Height},
        {"h", Column::Height},
        {"Z", Column::Height},
        {"H", Column::Height},
        {"poznámka", Column::Other},
        {"", Column::Other},
        {"šířkadélka", Column::Other},
        {"XY", Column::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColumnNamed(c.name), c.column);
    }
}

TEST(KonvReading, EncodingsFromTheBytesOrByName) {
    EXPECT_EQ(EncodingOf("bod;šířka"), Encoding::Utf8);
    EXPECT_EQ(EncodingOf("bod;\x9A\xED\xF8ka"), Encoding::Windows1250);  // "šířka"
    EXPECT_EQ(EncodingOf("\xC3"), Encoding::Windows1250);                // a cut sequence
    EXPECT_EQ(EncodingOf("\xC0\x80"), Encoding::Windows1250);            // overlong
    EXPECT_EQ(EncodingOf("\xED\xA0\x80"), Encoding::Windows1250);        // a surrogate
    EXPECT_EQ(ToUtf8("bod;\x9A\xED\xF8ka;\x8A\x8E\x9A\x9E", Encoding::Windows1250),
              "bod;šířka;ŠŽšž");
    EXPECT_EQ(ToUtf8("a\x81z", Encoding::Windows1250), "a\xEF\xBF\xBDz");  // unassigned
    EXPECT_EQ(ToUtf8("šíř\xFFka", Encoding::Utf8), "šíř\xEF\xBF\xBDka");
    EXPECT_EQ(EncodingNamed("UTF-8"), Encoding::Utf8);
    EXPECT_EQ(EncodingNamed("windows-1250"), Encoding::Windows1250);
    EXPECT_EQ(EncodingNamed("CP1250"), Encoding::Windows1250);
    EXPECT_EQ(EncodingNamed("latin2"), std::nullopt);
}

// Every byte of Windows-1250 decodes as the C library's own converter
// decodes it.
TEST(KonvReading, Windows1250AgreesWithIconvByteForByte) {
    const iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        GTEST_SKIP() << "iconv has no CP1250 here";
    }
    int assigned = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
        const std::string mine =
            ToUtf8(std::string(1, static_cast<char>(b)), Encoding::Windows1250);
        if (ok) {
            ++assigned;
            EXPECT_EQ(mine, std::string(out, outp)) << std::hex << b;
        } else {
            EXPECT_EQ(mine, "\xEF\xBF\xBD") << std::hex << b;
        }
    }
    iconv_close(cd);
    EXPECT_EQ(assigned, 123);
}

}  // namespace

// The user guide's table of the add-on's lines (docs/uzivatelska-prirucka.md,
// "Hlášení doplňku") held to the add-on's own texts, which its sources mark
// with azm::Said: every such text is in the table, and every line of the
// table is made of them. The runner scripts' expected outputs are held to the
// same texts, so that a line written without the mark shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SaidTexts.hpp"

namespace {

const std::string kSource = AZM_SOURCE_DIR;

struct Row {
    std::string line;  // the line in „…“
    std::string cause;
    std::string remedy;
};

// The rows of the table under the heading, up to the next heading.
std::vector<Row> GuideRows(const std::string& heading) {
    std::ifstream in(kSource + "/docs/uzivatelska-prirucka.md");
    std::vector<Row> rows;
    std::string text;
    bool inSection = false;
    while (std::getline(in, text)) {
        if (text.rfind("## ", 0) == 0) {
            inSection = text == heading;
            continue;
        }
        if (!inSection || text.rfind("| „", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::size_t start = 1;
        for (std::size_t bar = text.find('|', start); bar != std::string::npos;
             bar = text.find('|', start)) {
            std::string cell = text.substr(start, bar - start);
            while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
            while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            cells.push_back(cell);
            start = bar + 1;
        }
        const std::string open = "„", close = "“";
        Row row;
        if (cells.size() == 3 && cells[0].rfind(open, 0) == 0 &&
            cells[0].size() >= open.size() + close.size() &&
            cells[0].compare(cells[0].size() - close.size(), close.size(), close) == 0) {
            row.line = cells[0].substr(open.size(), cells[0].size() - open.size() - close.size());
            row.cause = cells[1];
            row.remedy = cells[2];
        }
        rows.push_back(row);
    }
    return rows;
}

bool HasLetter(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80)
            return true;
    return false;
}

class Guide : public testing::Test {
  protected:
    const std::vector<saidtexts::Text> texts = saidtexts::FromSources(kSource);
    const std::vector<std::string>& values = saidtexts::ExampleValues();
};

TEST_F(Guide, TheTableHoldsEveryTextTheAddOnWritesAndNoOther) {
    ASSERT_GT(texts.size(), 50u);
    const std::vector<Row> rows = GuideRows("## Hlášení doplňku");
    ASSERT_GT(rows.size(), 30u);
    std::string all;
    for (const Row& row : rows) {
        EXPECT_FALSE(row.line.empty()) << "a row that is not „line“ | cause | what to do";
        EXPECT_FALSE(row.cause.empty()) << row.line;
        EXPECT_FALSE(row.remedy.empty()) << row.line;
        EXPECT_EQ(row.line.rfind("vexal. Azimora: ", 0), 0u) << row.line;
        EXPECT_TRUE(saidtexts::MadeOf(row.line, texts, values))
            << "the table has a line the add-on does not write: " << row.line;
        all += row.line + "\n";
    }
    for (const saidtexts::Text& t : texts) {
        if (HasLetter(t.text)) {
            EXPECT_NE(all.find(t.text), std::string::npos)
                << t.file << ": \"" << t.text << "\" is in no line of the table";
        }
    }
}

// The check can fail: a line the add-on never writes, or one with a word of
// its own, is not made of its texts.
TEST_F(Guide, ALineWithAWordOfItsOwnIsNotTheAddOns) {
    EXPECT_TRUE(
        saidtexts::MadeOf("vexal. Azimora: sever projektu se nepodařilo změnit na 82,17°; "
                          "sever projektu je nyní 88,04°.",
                          texts, values));
    EXPECT_FALSE(
        saidtexts::MadeOf("vexal. Azimora: sever projektu se nepodařilo změnit na 82,17°; "
                          "sever projektu je teď 88,04°.",
                          texts, values));
    EXPECT_FALSE(saidtexts::MadeOf("vexal. Azimora: všechno je v pořádku.", texts, values));
}

// What the runner's scripts show the add-on writing is made of the same texts.
TEST_F(Guide, TheScriptsShowOnlyTheAddOnsTexts) {
    int lines = 0;
    for (const char* dir : {"tests/addon/scripts", "tests/palette/scripts"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kSource + "/" + dir)) {
            if (entry.path().extension() != ".out")
                continue;
            std::ifstream in(entry.path());
            std::string text;
            while (std::getline(in, text)) {
                for (const std::string kind : {"report: ", "alert: "}) {
                    if (text.rfind(kind, 0) != 0)
                        continue;
                    ++lines;
                    EXPECT_TRUE(saidtexts::MadeOf(text.substr(kind.size()), texts, values))
                        << entry.path().filename().string() << ": " << text;
                }
            }
        }
    }
    EXPECT_GT(lines, 20);
}

}  // namespace

// The layers of the shipping code, held by their includes: the pure code
// reaches no host, the update notifier needs the kit alone, and of Src/ only
// the add-on's main file includes the palette, which the commands tell only
// through their listener. A rule is a row: its name, the folder, the includes
// it may not have, and the files excused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = AZM_SOURCE_DIR;

struct Layer {
    std::string name;
    std::string folder;
    std::vector<std::string> forbidden;  // include prefixes, as in #include "…"
    std::set<std::string> excused;       // files relative to the source folder
};

// Each quoted include of the C++ files under `folder`, as "file: include".
std::vector<std::string> IncludesUnder(const std::string& folder,
                                       const std::vector<std::string>& prefixes,
                                       const std::set<std::string>& excused) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h")
            continue;
        const std::string file = fs::relative(entry.path(), kSource).generic_string();
        if (excused.count(file) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, kInclude))
                for (const std::string& prefix : prefixes)
                    if (m[1].str().rfind(prefix, 0) == 0)
                        out.push_back(file + ": " + m[1].str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Layers, EachLayerIncludesOnlyWhatItMay) {
    std::vector<Layer> layers = {
        {"the geodesy is pure",
         "geodesy",
         {"north/", "kit/", "platform/", "standin/", "Src/", "palette/", "update/"},
         {}},
        {"the north model is pure",
         "north",
         {"kit/", "platform/", "standin/", "Src/", "palette/", "update/"},
         {}},
        {"the update notifier needs the kit alone",
         "update",
         {"Src/", "palette/", "north/", "platform/", "standin/"},
         {}},
        {"the glue reaches the host through the kit only", "Src", {"platform/", "standin/"}, {}},
        {"the palette reaches the host through the kit only",
         "palette",
         {"platform/", "standin/"},
         {}},
        {"of Src/ only the main file includes the palette",
         "Src",
         {"palette/"},
         {"Src/AddOnMain.cpp"}},
    };
    // Nothing that ships reaches the tools, the tests, the benchmark or the
    // fuzz targets.
    for (const char* folder : {"geodesy", "north", "update", "Src", "palette", "kit"})
        layers.push_back({std::string("what ships from ") + folder + " stays apart from the tools",
                          folder,
                          {"tools/", "tests/", "bench/", "fuzz/", "dgsim/", "sim/"},
                          {}});
    for (const Layer& layer : layers) {
        ASSERT_TRUE(fs::is_directory(kSource / layer.folder)) << layer.folder;
        EXPECT_EQ(IncludesUnder(layer.folder, layer.forbidden, layer.excused),
                  std::vector<std::string>{})
            << layer.name;
    }
}

// The rows above can fail: the main file does include the palette.
TEST(Layers, TheMainFileIsTheOneThatIncludesThePalette) {
    EXPECT_EQ(IncludesUnder("Src", {"palette/"}, {}),
              std::vector<std::string>{"Src/AddOnMain.cpp: palette/Palette.hpp"});
}

}  // namespace

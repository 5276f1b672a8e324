// Reading the manifest and the version texts: what is a version, how two
// compare, and which value of the manifest is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/Update.hpp"

namespace {

using vexal::update::IsNewer;
using vexal::update::ParseVersion;
using vexal::update::VersionFromManifest;

struct ParseCase {
    std::string text;
    std::vector<int> parts;  // empty: no version
};

TEST(ParseVersion, AcceptsDigitRunsSeparatedBySingleDots) {
    const ParseCase cases[] = {
        {"1", {1}},
        {"0.2", {0, 2}},
        {"1.10.3", {1, 10, 3}},
        {"007.08", {7, 8}},
        {"999999999", {999999999}},            // nine digits: the most that always fits
        {"0.999999999.1", {0, 999999999, 1}},  //
        {"", {}},
        {".", {}},
        {".1", {}},
        {"1.", {}},
        {"1..2", {}},
        {"v1", {}},
        {"1-beta", {}},
        {"0.2 ", {}},
        {" 0.2", {}},
        {"0,2", {}},
        {"1.\xC2\xB2", {}},  // a superscript two is no digit
        // Ten or more digits in a component would overflow a 32-bit signed
        // component: no version, rather than some wrapped number.
        {"2147483648", {}},
        {"1.0000000000", {}},
        {"0.99999999999", {}},
        {"99999999999999999999.1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseVersion(c.text), c.parts) << '"' << c.text << '"';
}

struct NewerCase {
    std::string a, b;
    bool newer;
};

TEST(IsNewer, ComparesComponentsAsNumbersPaddedWithZeros) {
    const NewerCase cases[] = {
        {"0.2", "0.1", true},
        {"0.1", "0.2", false},
        {"0.1", "0.1", false},
        {"0.10", "0.9", true},
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2.1", "1.2", true},
        {"0.2.0", "0.2", false},
        {"2", "1.99", true},
        {"00.02", "0.1", true},
        // An invalid A is never newer; an invalid B counts as zero.
        {"", "0.1", false},
        {"0.2-beta", "0.1", false},
        {"0.0.1", "", true},
        {"0.1", "beta", true},
        {"0", "beta", false},
        {"10000000000", "0.1", false},  // too many digits: no version
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewer(c.a, c.b), c.newer) << '"' << c.a << "\" vs \"" << c.b << '"';
}

struct ManifestCase {
    const char* what;
    std::string manifest;
    std::string version;  // empty: none found
};

// The manifest is JSON: the top-level member "verze", when it is a string
// that is a version; anything that is not a JSON object gives none.
TEST(VersionFromManifest, ReadsTheTopLevelMemberAsJson) {
    const ManifestCase cases[] = {
        {"plain", R"({"verze":"0.2"})", "0.2"},
        {"blanks and other members", "{\n  \"nazev\": \"Azimora\",\n  \"verze\" :  \"1.10.3\"\n}",
         "1.10.3"},
        {"leading zeros kept", R"({"verze":"00.02"})", "00.02"},
        {"23 bytes", R"({"verze":"1.2.3.4.5.6.7.8.9.10.11"})", "1.2.3.4.5.6.7.8.9.10.11"},
        {"24 bytes", R"({"verze":"1.2.3.4.5.6.7.8.9.10.111"})", ""},
        {"long digit run within 23 bytes", R"({"verze":"0.12345678901"})", ""},
        {"leading letter", R"({"verze":"v0.2"})", ""},
        {"suffix", R"({"verze":"0.2-beta"})", ""},
        {"empty value", R"({"verze":""})", ""},
        {"no closing quote", R"({"verze":"0.2)", ""},
        {"no colon", R"({"verze" "0.2"})", ""},
        {"key without quotes", R"({verze:"0.2"})", ""},
        {"key inside a longer key", R"({"staraverze":"0.2","verzeDoplnku":"0.3"})", ""},
        // A number is no version text, and nothing else is taken for it.
        {"unquoted number", R"({"verze":0.2,"x":"y"})", ""},
        {"unquoted number, later version text", R"({"verze":2,"0.5":true})", ""},
        // The word as a value is not the key.
        {"the word as an earlier value", R"({"pozn":"verze","x":"9.9","verze":"0.2"})", "0.2"},
        {"first of two keys", R"({"verze":"0.2","verze":"0.3"})", "0.2"},
        // JSON's escapes are read as JSON reads them.
        {"escaped digit", R"({"verze":"0.\u0032"})", "0.2"},
        {"escaped zero byte", R"({"verze":"0.2\u0000"})", ""},
        {"no key", R"({"version":"0.2"})", ""},
        {"only nested", R"({"doplnek":{"verze":"0.2"}})", ""},
        {"an array", R"([{"verze":"0.2"}])", ""},
        {"a bare string", R"("0.2")", ""},
        {"text after the object", R"({"verze":"0.2"} x)", ""},
        {"cut off", R"({"verze":"0.2","nazev":"Azi)", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionFromManifest(c.manifest), c.version) << c.what;
}

}  // namespace

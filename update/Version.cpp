#include <algorithm>

#include "update/Update.hpp"
// The kit's RapidJSON, whose folder the kit puts on the include path.
#include "document.h"

namespace vexal::update {

namespace {
// 999999999 is the longest run of digits that always fits a signed 32-bit int.
constexpr int kMaxComponentDigits = 9;
constexpr std::size_t kMaxValueBytes = 23;
}  // namespace

std::vector<int> ParseVersion(const std::string& text) {
    std::vector<int> parts;
    int n = 0;
    int digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxComponentDigits)
                return {};
            n = n * 10 + (c - '0');
        } else if (c == '.' && digits > 0) {
            parts.push_back(n);
            n = 0;
            digits = 0;
        } else {
            return {};
        }
    }
    if (digits == 0)
        return {};
    parts.push_back(n);
    return parts;
}

bool IsNewer(const std::string& a, const std::string& b) {
    std::vector<int> va = ParseVersion(a);
    if (va.empty())
        return false;
    std::vector<int> vb = ParseVersion(b);
    const std::size_t n = std::max(va.size(), vb.size());
    va.resize(n, 0);
    vb.resize(n, 0);
    return va > vb;
}

std::string VersionFromManifest(const std::string& manifest) {
    rapidjson::Document document;
    document.Parse(manifest.c_str(), manifest.size());
    if (document.HasParseError() || !document.IsObject())
        return {};
    const auto member = document.FindMember("verze");
    if (member == document.MemberEnd() || !member->value.IsString())
        return {};
    std::string value(member->value.GetString(), member->value.GetStringLength());
    if (value.size() > kMaxValueBytes || ParseVersion(value).empty())
        return {};
    return value;
}

}  // namespace vexal::update

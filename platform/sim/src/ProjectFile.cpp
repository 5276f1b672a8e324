// The simulated host's project file: one JSON object (format in docs/host.md).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "HostImpl.hpp"

namespace sim {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;

std::string GuidText(const API_Guid& g) {
    return APIGuidToString(g).ToUtf8();
}

// Bytes that are UTF-8 go out as readable text (a NUL as \u0000), other
// bytes as hex. The JSON writer's own check decides what counts as UTF-8.
bool IsUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// A double that may be NaN (JSON null).
json Num(double v) {
    return std::isnan(v) ? json(nullptr) : json(v);
}

json Date(short y, short mo, short d, short h, short mi, short s) {
    return json::array({y, mo, d, h, mi, s});
}

// A member at fault is named by its path from the top, as a reader of the
// file would look for it: location.date[1], views[2].name.
std::string At(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string At(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

[[noreturn]] void Bad(const std::string& path, const std::string& what) {
    throw std::runtime_error("\"" + path + "\" " + what);
}
[[noreturn]] void WrongType(const std::string& path, const json& j, const char* expected) {
    std::string found = j.type_name();
    if (j.is_number() || j.is_boolean() || j.is_null())
        found = j.dump();
    else
        found = (found == "object" || found == "array" ? "an " : "a ") + found;
    Bad(path, std::string("must be ") + expected + ", not " + found);
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// One JSON object of the file: its members are read by name, and a member
// that the format does not know is refused, so that a misspelt one does not
// quietly leave its default in force.
class Object {
  public:
    Object(const json& j, std::string path, std::initializer_list<const char*> known)
        : j_(j), path_(std::move(path)) {
        if (!j.is_object())
            WrongType(path_.empty() ? "the file" : path_, j, "an object");
        for (const auto& [key, value] : j.items()) {
            (void)value;
            bool found = false;
            const char* nearest = nullptr;
            std::size_t best = 3;  // up to two slips count as a misspelling
            for (const char* k : known) {
                if (key == k) {
                    found = true;
                    break;
                }
                if (const std::size_t d = EditDistance(key, k); d < best) {
                    best = d;
                    nearest = k;
                }
            }
            if (!found)
                throw std::runtime_error(
                    "unknown member \"" + At(path_, key) + "\"" +
                    (nearest ? std::string(" (did you mean \"") + nearest + "\"?)" : ""));
        }
    }

    const std::string& Path() const { return path_; }
    bool Has(const char* key) const { return j_.contains(key); }
    const json& Raw(const char* key) const { return j_.at(key); }

    // A number; null stands for NaN.
    double Number(const char* key, double fallback) const {
        if (!Has(key))
            return fallback;
        const json& v = j_.at(key);
        if (v.is_null())
            return std::nan("");
        if (!v.is_number())
            WrongType(At(path_, key), v, "a number");
        return v.get<double>();
    }
    // A number of degrees within ±limit; what no place can have is refused.
    double Angle(const char* key, double fallback, double limit, const char* what) const {
        const double v = Number(key, fallback);
        if (!(v >= -limit && v <= limit))
            Bad(At(path_, key), "is " + j_.at(key).dump() + ", not " + what + " (" +
                                    std::to_string(int(-limit)) + " to " +
                                    std::to_string(int(limit)) + " degrees)");
        return v;
    }
    template <class T>
    void Integer(const char* key, T* out) const {
        if (Has(key))
            *out = WholeNumber<T>(j_.at(key), At(path_, key));
    }
    void Bool(const char* key, bool* out) const {
        if (!Has(key))
            return;
        const json& v = j_.at(key);
        if (!v.is_boolean())
            WrongType(At(path_, key), v, "true or false");
        *out = v.get<bool>();
    }
    std::string Text(const char* key, const std::string& fallback = std::string()) const {
        if (!Has(key))
            return fallback;
        const json& v = j_.at(key);
        if (!v.is_string())
            WrongType(At(path_, key), v, "a text");
        return v.get<std::string>();
    }
    GS::UniString Uni(const char* key) const { return GS::UniString(Text(key).c_str()); }
    API_Guid Guid(const char* key) const {
        API_Guid g{};
        GS::Guid parsed;
        if (!parsed.ConvertFromString(Text(key).c_str()))
            Bad(At(path_, key), "is not a GUID");
        g = GSGuid2APIGuid(parsed);
        return g;
    }

    template <class T>
    static T WholeNumber(const json& v, const std::string& path) {
        if (!v.is_number_integer())
            WrongType(path, v, "a whole number");
        const bool fits =
            v.is_number_unsigned()
                ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())
                : v.get<std::int64_t>() >= std::int64_t(std::numeric_limits<T>::min()) &&
                      v.get<std::int64_t>() <= std::int64_t(std::numeric_limits<T>::max());
        if (!fits)
            Bad(path, "is " + v.dump() + ", beyond " +
                          std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()));
        return T(v.get<std::int64_t>());
    }

  private:
    const json& j_;
    std::string path_;
};

template <class Field>
void ReadDate(const Object& o, const char* key, Field* y, Field* mo, Field* d, Field* h, Field* mi,
              Field* s) {
    if (!o.Has(key))
        return;
    const json& j = o.Raw(key);
    const std::string path = At(o.Path(), key);
    if (!j.is_array() || j.size() != 6)
        Bad(path, "must be [year, month, day, hour, minute, second]");
    Field* fields[] = {y, mo, d, h, mi, s};
    for (std::size_t i = 0; i < 6; ++i) *fields[i] = Object::WholeNumber<Field>(j[i], At(path, i));
}

void DefaultMoment(API_PlaceInfo* p, API_SunAngleSettings* s) {
    p->year = s->year = 2024;
    p->month = s->month = 6;
    p->day = s->day = 21;
    p->hour = s->hour = 12;
    p->minute = s->minute = 0;
    p->second = s->second = 0;
    p->sumTime = s->summerTime = true;
    p->timeZoneInMinutes = 60;
}

}  // namespace

std::string ToHex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

bool FromHex(const std::string& h, std::string* out) {
    if (h.size() % 2 != 0)
        return false;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    out->clear();
    for (std::size_t i = 0; i < h.size(); i += 2) {
        const int a = val(h[i]), b = val(h[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out->push_back(char(a * 16 + b));
    }
    return true;
}

bool TypeAloneIdentifies(API_WindowTypeID type) {
    return type == APIWind_FloorPlanID || type == APIWind_3DModelID;
}

bool SameWindow(const API_WindowInfo& a, const API_WindowInfo& b) {
    return a.typeID == b.typeID &&
           (TypeAloneIdentifies(a.typeID) || a.databaseUnId == b.databaseUnId);
}

Project NewProjectAt(double latitude, double longitude, double northRad,
                     const std::function<API_Guid()>& newGuid) {
    Project p;
    p.name = "Bez názvu";
    p.place.latitude = latitude;
    p.place.longitude = longitude;
    p.place.north = northRad;
    p.projection.isPersp = true;
    sim::SunOf(p.projection).sunPosOpt = API_SunPosition_GivenByDate;
    DefaultMoment(&p.place, &sim::SunOf(p.projection));
    p.geoReference.scale = 1.0;
    p.planWindow.typeID = APIWind_FloorPlanID;
    p.planWindow.databaseUnId.elemSetId = newGuid();
    p.otherWindow.typeID = APIWind_3DModelID;
    p.otherWindow.databaseUnId.elemSetId = newGuid();
    p.current = p.planWindow;
    p.openWindows = {p.planWindow};
    return p;
}

namespace {

// The file's bytes, or false with the system's reason.
bool Slurp(const std::string& file, std::string* bytes, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        *error = "cannot read " + file + ": " + std::strerror(EISDIR);
        return false;
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        *error = "cannot read " + file + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    *bytes = all.str();
    return true;
}

// The parser's message without its "[json.exception.parse_error.101] " tag.
std::string ParseMessage(const json::parse_error& e) {
    std::string what = e.what();
    if (const auto tag = what.find("] ");
        what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
        what.erase(0, tag + 2);
    return what;
}

void ReadFormat(const json& doc) {
    if (!doc.is_object())
        WrongType("the file", doc, "an object");
    if (!doc.contains("azimoraProject"))
        throw std::runtime_error("not an azimora project file (\"azimoraProject\": " +
                                 std::to_string(kFormat) + " is missing)");
    const int format = Object::WholeNumber<int>(doc["azimoraProject"], "azimoraProject");
    if (format != kFormat)
        throw std::runtime_error("\"azimoraProject\" is " + std::to_string(format) +
                                 ", a format this host does not read (it reads " +
                                 std::to_string(kFormat) + ")");
}

}  // namespace

bool ReadProjectFile(const std::string& file, Project* out, std::string* error,
                     const std::function<API_Guid()>& newGuid) {
    std::string bytes;
    if (!Slurp(file, &bytes, error))
        return false;
    try {
        const json doc = json::parse(bytes);
        ReadFormat(doc);
        const Object top(doc, "",
                         {"azimoraProject", "name", "location", "reservedByOther", "teamwork",
                          "surveyPoint", "surveyPointLocked", "geoReference", "sun3D",
                          "floorPlanDatabase", "otherDatabase", "views", "records"});
        const json noMembers = json::object();
        const Object loc(top.Has("location") ? top.Raw("location") : noMembers, "location",
                         {"latitude", "longitude", "altitude", "northRad", "northDeg",
                          "timeZoneMinutes", "timeZoneOffset", "date", "daylightSaving"});
        double north = 90.0 * kDegToRad;
        if (loc.Has("northRad"))
            north = loc.Number("northRad", 0);
        else if (loc.Has("northDeg"))
            north = loc.Number("northDeg", 0) * kDegToRad;
        Project p = NewProjectAt(loc.Angle("latitude", 0, 90, "a latitude"),
                                 loc.Angle("longitude", 0, 180, "a longitude"), north, newGuid);
        p.name = top.Text("name", "Bez názvu");
        p.place.altitude = loc.Number("altitude", 0);
        loc.Integer("timeZoneMinutes", &p.place.timeZoneInMinutes);
        loc.Integer("timeZoneOffset", &p.place.timeZoneOffset);
        ReadDate(loc, "date", &p.place.year, &p.place.month, &p.place.day, &p.place.hour,
                 &p.place.minute, &p.place.second);
        loc.Bool("daylightSaving", &p.place.sumTime);
        bool reservedByOther = false;
        top.Bool("reservedByOther", &reservedByOther);
        if (reservedByOther) {
            p.teamwork.shared = true;
            p.teamwork.holder = kOtherMember;
        }
        if (top.Has("teamwork")) {
            const Object tw(top.Raw("teamwork"), "teamwork",
                            {"holder", "modifyRight", "serverAvailable", "serverNorthDeg"});
            p.teamwork.shared = true;
            const std::string holder = tw.Text("holder", reservedByOther ? "other" : "");
            if (holder == "me")
                p.teamwork.holder = kThisMember;
            else if (holder == "other")
                p.teamwork.holder = kOtherMember;
            else if (holder.empty())
                p.teamwork.holder = 0;
            else if ((p.teamwork.holder = MemberByName(holder)) == 0)
                Bad("teamwork.holder", "\"" + holder +
                                           "\" is no member of the team (\"me\", \"other\", "
                                           "\"\" or a member's name)");
            tw.Bool("modifyRight", &p.teamwork.modifyRight);
            tw.Bool("serverAvailable", &p.teamwork.serverAvailable);
            if (tw.Has("serverNorthDeg"))
                p.teamwork.serverNorth = tw.Number("serverNorthDeg", 0) * kDegToRad;
        }
        top.Bool("surveyPointLocked", &p.surveyLocked);

        if (top.Has("surveyPoint")) {
            const json& sp = top.Raw("surveyPoint");
            if (!sp.is_array() || sp.size() != 3)
                Bad("surveyPoint", "must be [x, y, z]");
            double xyz[3];
            for (std::size_t i = 0; i < 3; ++i) {
                if (!sp[i].is_number() && !sp[i].is_null())
                    WrongType(At("surveyPoint", i), sp[i], "a number");
                xyz[i] =
                    sp[i].is_null() ? std::nan("") : sp[i].get<double>();  // as save writes NaN
            }
            p.survey = {xyz[0], xyz[1], xyz[2]};
        }
        if (top.Has("geoReference")) {
            const Object g(top.Raw("geoReference"), "geoReference",
                           {"name", "description", "geodeticDatum", "verticalDatum",
                            "mapProjection", "mapZone", "eastings", "northings", "orthogonalHeight",
                            "xAxisAbscissa", "xAxisOrdinate", "scale"});
            API_GeoReferenceData& r = p.geoReference;
            r.name = g.Uni("name");
            r.description = g.Uni("description");
            r.geodeticDatum = g.Uni("geodeticDatum");
            r.verticalDatum = g.Uni("verticalDatum");
            r.mapProjection = g.Uni("mapProjection");
            r.mapZone = g.Uni("mapZone");
            r.eastings = g.Number("eastings", 0);
            r.northings = g.Number("northings", 0);
            r.orthogonalHeight = g.Number("orthogonalHeight", 0);
            r.xAxisAbscissa = g.Number("xAxisAbscissa", 0);
            r.xAxisOrdinate = g.Number("xAxisOrdinate", 0);
            r.scale = g.Number("scale", 1);
        }
        if (top.Has("sun3D")) {
            const Object s(
                top.Raw("sun3D"), "sun3D",
                {"perspective", "mode", "azimuth", "altitude", "date", "daylightSaving"});
            bool persp = p.projection.isPersp;
            s.Bool("perspective", &persp);
            SetProjectionKind(p.projection, persp);
            API_SunAngleSettings& sun = sim::SunOf(p.projection);
            Int32 mode = sun.sunPosOpt;
            s.Integer("mode", &mode);
            sun.sunPosOpt = API_SunAngleSettings_SunPositionOption(mode);
            if (mode != API_SunPosition_GivenByAngles && mode != API_SunPosition_GivenByDate)
                Bad("sun3D.mode", "is " + std::to_string(mode) +
                                      ", not a sun position mode (0 given by its angles, 1 by "
                                      "date and place)");
            sun.sunAzimuth = s.Number("azimuth", 0);
            sun.sunAltitude = s.Number("altitude", 0);
            ReadDate(s, "date", &sun.year, &sun.month, &sun.day, &sun.hour, &sun.minute,
                     &sun.second);
            s.Bool("daylightSaving", &sun.summerTime);
        }
        if (top.Has("floorPlanDatabase"))
            p.planWindow.databaseUnId.elemSetId = top.Guid("floorPlanDatabase");
        if (top.Has("otherDatabase"))
            p.otherWindow.databaseUnId.elemSetId = top.Guid("otherDatabase");
        p.current = p.planWindow;
        p.openWindows = {p.planWindow};

        if (top.Has("views") && !top.Raw("views").is_array())
            WrongType("views", top.Raw("views"), "an array");
        const json& views = top.Has("views") ? top.Raw("views") : json::array();
        for (std::size_t i = 0; i < views.size(); ++i) {
            const Object v(views[i], At("views", i),
                           {"name", "guid", "windowType", "database", "sameDatabaseAs"});
            View view;
            if (!v.Has("name"))
                Bad(At(v.Path(), "name"), "is missing");
            view.name = v.Text("name");
            view.guid = GuidText(v.Has("guid") ? v.Guid("guid") : newGuid());
            Int32 type = 1;
            v.Integer("windowType", &type);
            view.window.typeID = API_WindowTypeID(type);
            if (v.Has("database")) {
                view.window.databaseUnId.elemSetId = v.Guid("database");
            } else if (v.Has("sameDatabaseAs")) {
                const std::string other = v.Text("sameDatabaseAs");
                bool found = false;
                for (const View& w : p.views)
                    if (w.name == other) {
                        view.window = w.window;
                        found = true;
                    }
                if (!found)
                    Bad(At(v.Path(), "sameDatabaseAs"),
                        "names no earlier view (\"" + other + "\")");
            } else {
                view.window.databaseUnId.elemSetId = newGuid();
            }
            // One floor plan window and one 3D window, whatever the file says.
            if (view.window.typeID == APIWind_FloorPlanID)
                view.window = p.planWindow;
            else if (view.window.typeID == APIWind_3DModelID)
                view.window = p.otherWindow;
            for (const View& w : p.views)
                if (w.name == view.name)
                    throw std::runtime_error("two views are called \"" + view.name + "\"");
            p.views.push_back(view);
        }
        if (top.Has("records") && !top.Raw("records").is_object())
            WrongType("records", top.Raw("records"), "an object");
        const json& records = top.Has("records") ? top.Raw("records") : noMembers;
        for (const auto& [name, value] : records.items()) {
            const Object r(value, At("records", name),
                           {"dataVersion", "platformSign", "text", "hex"});
            StoredRecord rec;
            rec.dataVersion = 1;
            rec.platformSign = 0;
            r.Integer("dataVersion", &rec.dataVersion);
            r.Integer("platformSign", &rec.platformSign);
            if (r.Has("hex")) {
                if (!FromHex(r.Text("hex"), &rec.bytes))
                    Bad(At(r.Path(), "hex"), "is not hexadecimal");
            } else {
                rec.bytes = r.Text("text");
            }
            p.records[name] = rec;
        }
        *out = std::move(p);
        return true;
    } catch (const json::parse_error& e) {
        *error = file + ": " + ParseMessage(e);
        return false;
    } catch (const std::exception& e) {
        *error = file + ": " + e.what();
        return false;
    }
}

namespace {

// Length of the UTF-8 sequence at text[i], 0 if none starts there.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    const unsigned char c = text[i];
    const std::size_t n = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A text of the project as the file holds it; JSON holds UTF-8 only, so any
// other bytes make the save fail, naming the text with those bytes as \xNN.
std::string Utf8(const std::string& text, const std::string& what) {
    if (IsUtf8(text))
        return text;
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        const std::size_t n = Utf8Length(text, i);
        if (n > 1 || (n == 1 && c >= 0x20 && c != 0x7F)) {
            shown.append(text, i, n);
            i += n - 1;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(c));
            shown += buf;
        }
    }
    throw std::runtime_error(what + " \"" + shown + "\" is not valid UTF-8");
}

// Writes `bytes` beside `file` and renames it over `file`, so that the old
// file stays whole until the new one is complete.
bool ReplaceFile(const std::string& file, const std::string& bytes, std::string* error) {
    const auto fail = [&](int err) {
        *error = "cannot write " + file + ": " + std::strerror(err);
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return fail(EISDIR);
    std::string temp;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        temp = file + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(err);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(err);
    }
    return true;
}

}  // namespace

bool WriteProjectFile(const std::string& file, const Project& p, std::string* error) {
    using json = nlohmann::ordered_json;  // members in the order a reader expects them
    json doc = json::object();
    try {
        doc["azimoraProject"] = kFormat;
        doc["name"] = p.name;
        const API_PlaceInfo& pl = p.place;
        doc["location"] = {{"latitude", Num(pl.latitude)},
                           {"longitude", Num(pl.longitude)},
                           {"altitude", Num(pl.altitude)},
                           {"northRad", Num(pl.north)},
                           {"timeZoneMinutes", pl.timeZoneInMinutes},
                           {"timeZoneOffset", pl.timeZoneOffset},
                           {"date", Date(pl.year, pl.month, pl.day, pl.hour, pl.minute, pl.second)},
                           {"daylightSaving", pl.sumTime}};
        doc["reservedByOther"] = p.ReservedByOther();
        if (p.teamwork.shared) {
            const auto member = TeamMembers().find(p.teamwork.holder);
            json tw = {{"holder", p.teamwork.holder == kThisMember ? std::string("me")
                                  : member == TeamMembers().end()  ? std::string()
                                                                   : member->second},
                       {"modifyRight", p.teamwork.modifyRight},
                       {"serverAvailable", p.teamwork.serverAvailable}};
            if (p.teamwork.serverNorth)
                tw["serverNorthDeg"] = Num(*p.teamwork.serverNorth / kDegToRad);
            doc["teamwork"] = tw;
        }
        doc["surveyPoint"] = json::array({Num(p.survey.x), Num(p.survey.y), Num(p.survey.z)});
        doc["surveyPointLocked"] = p.surveyLocked;
        const API_GeoReferenceData& r = p.geoReference;
        doc["geoReference"] = {{"name", r.name.ToUtf8()},
                               {"description", r.description.ToUtf8()},
                               {"geodeticDatum", r.geodeticDatum.ToUtf8()},
                               {"verticalDatum", r.verticalDatum.ToUtf8()},
                               {"mapProjection", r.mapProjection.ToUtf8()},
                               {"mapZone", r.mapZone.ToUtf8()},
                               {"eastings", Num(r.eastings)},
                               {"northings", Num(r.northings)},
                               {"orthogonalHeight", Num(r.orthogonalHeight)},
                               {"xAxisAbscissa", Num(r.xAxisAbscissa)},
                               {"xAxisOrdinate", Num(r.xAxisOrdinate)},
                               {"scale", Num(r.scale)}};
        const API_SunAngleSettings& s = sim::SunOf(p.projection);
        doc["sun3D"] = {{"perspective", p.projection.isPersp},
                        {"mode", Int32(s.sunPosOpt)},
                        {"azimuth", Num(s.sunAzimuth)},
                        {"altitude", Num(s.sunAltitude)},
                        {"date", Date(s.year, s.month, s.day, s.hour, s.minute, s.second)},
                        {"daylightSaving", s.summerTime}};
        doc["floorPlanDatabase"] = GuidText(p.planWindow.databaseUnId.elemSetId);
        doc["otherDatabase"] = GuidText(p.otherWindow.databaseUnId.elemSetId);
        json views = json::array();
        for (const View& v : p.views)
            views.push_back({{"name", Utf8(v.name, "the view name")},
                             {"guid", v.guid},
                             {"windowType", Int32(v.window.typeID)},
                             {"database", GuidText(v.window.databaseUnId.elemSetId)}});
        doc["views"] = views;
        json records = json::object();
        for (const auto& [name, rec] : p.records) {
            json r = {{"dataVersion", rec.dataVersion}, {"platformSign", rec.platformSign}};
            if (IsUtf8(rec.bytes))
                r["text"] = rec.bytes;
            else
                r["hex"] = ToHex(rec.bytes);
            records[Utf8(name, "the record name")] = r;
        }
        doc["records"] = records;
    } catch (const std::exception& e) {
        *error = "cannot save " + file + ": " + e.what();
        return false;
    }
    return ReplaceFile(file, doc.dump(2) + "\n", error);
}

}  // namespace sim

// The simulated host's project file: one JSON object (format in docs/host.md).
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HostImpl.hpp"

namespace sim {
namespace {

using nlohmann::json;

constexpr int kFormat = 1;

std::string GuidText(const API_Guid& g) {
    return APIGuidToString(g).ToUtf8();
}

bool ParseGuid(const json& j, API_Guid* out) {
    if (!j.is_string())
        return false;
    GS::Guid g;
    if (!g.ConvertFromString(j.get<std::string>().c_str()))
        return false;
    *out = GSGuid2APIGuid(g);
    return true;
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
double NumOr(const json& obj, const char* key, double fallback) {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (it->is_null())
        return std::nan("");
    return it->get<double>();
}

json Date(short y, short mo, short d, short h, short mi, short s) {
    return json::array({y, mo, d, h, mi, s});
}
void ReadDate(const json& j, short* y, short* mo, short* d, short* h, short* mi, short* s) {
    if (!j.is_array() || j.size() != 6)
        throw std::runtime_error("a date is [year, month, day, hour, minute, second]");
    *y = j[0].get<short>();
    *mo = j[1].get<short>();
    *d = j[2].get<short>();
    *h = j[3].get<short>();
    *mi = j[4].get<short>();
    *s = j[5].get<short>();
}

GS::UniString Uni(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? GS::UniString() : GS::UniString(it->get<std::string>().c_str());
}

void DefaultMoment(API_PlaceInfo* p, API_SunAngleSettings* s) {
    p->year = s->year = 2024;
    p->month = s->month = 6;
    p->day = s->day = 21;
    p->hour = s->hour = 12;
    p->minute = s->minute = 0;
    p->second = s->second = 0;
    p->sumTime = s->sumTime = true;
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

bool SameWindow(const API_WindowInfo& a, const API_WindowInfo& b) {
    return a.typeID == b.typeID && a.databaseUnId == b.databaseUnId;
}

Project NewProjectAt(double latitude, double longitude, double northRad,
                     const std::function<API_Guid()>& newGuid) {
    Project p;
    p.name = "Bez názvu";
    p.place.latitude = latitude;
    p.place.longitude = longitude;
    p.place.north = northRad;
    p.projection.isPersp = true;
    p.projection.u.sunAngSets.sunMode = 1;
    DefaultMoment(&p.place, &p.projection.u.sunAngSets);
    p.geoReference.scale = 1.0;
    p.planWindow.typeID = APIWind_FloorPlanID;
    p.planWindow.databaseUnId = newGuid();
    p.otherWindow.typeID = APIWind_3DModelID;
    p.otherWindow.databaseUnId = newGuid();
    p.current = p.planWindow;
    p.openWindows = {p.planWindow};
    return p;
}

bool ReadProjectFile(const std::string& file, Project* out, std::string* error,
                     const std::function<API_Guid()>& newGuid) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *error = "cannot read " + file;
            return false;
        }
        const json doc = json::parse(in);
        if (!doc.is_object() || doc.value("azimoraProject", 0) != kFormat) {
            *error = file + ": not an azimora project file (\"azimoraProject\": 1 missing)";
            return false;
        }
        const json loc = doc.value("location", json::object());
        double north = 90.0 * kDegToRad;
        if (loc.contains("northRad"))
            north = NumOr(loc, "northRad", 0);
        else if (loc.contains("northDeg"))
            north = NumOr(loc, "northDeg", 0) * kDegToRad;
        Project p =
            NewProjectAt(NumOr(loc, "latitude", 0), NumOr(loc, "longitude", 0), north, newGuid);
        p.name = doc.value("name", std::string("Bez názvu"));
        p.place.altitude = NumOr(loc, "altitude", 0);
        p.place.timeZoneInMinutes = loc.value("timeZoneMinutes", 60);
        p.place.timeZoneOffset = loc.value("timeZoneOffset", 0);
        if (loc.contains("date"))
            ReadDate(loc["date"], &p.place.year, &p.place.month, &p.place.day, &p.place.hour,
                     &p.place.minute, &p.place.second);
        p.place.sumTime = loc.value("daylightSaving", p.place.sumTime);
        p.reservedByOther = doc.value("reservedByOther", false);

        if (doc.contains("surveyPoint")) {
            const json& sp = doc["surveyPoint"];
            if (!sp.is_array() || sp.size() != 3)
                throw std::runtime_error("\"surveyPoint\" is [x, y, z]");
            p.survey = {sp[0].get<double>(), sp[1].get<double>(), sp[2].get<double>()};
        }
        if (doc.contains("geoReference")) {
            const json& g = doc["geoReference"];
            API_GeoReferenceData& r = p.geoReference;
            r.name = Uni(g, "name");
            r.description = Uni(g, "description");
            r.geodeticDatum = Uni(g, "geodeticDatum");
            r.verticalDatum = Uni(g, "verticalDatum");
            r.mapProjection = Uni(g, "mapProjection");
            r.mapZone = Uni(g, "mapZone");
            r.eastings = NumOr(g, "eastings", 0);
            r.northings = NumOr(g, "northings", 0);
            r.orthogonalHeight = NumOr(g, "orthogonalHeight", 0);
            r.xAxisAbscissa = NumOr(g, "xAxisAbscissa", 0);
            r.xAxisOrdinate = NumOr(g, "xAxisOrdinate", 0);
            r.scale = NumOr(g, "scale", 1);
        }
        if (doc.contains("sun3D")) {
            const json& s = doc["sun3D"];
            API_SunAngleSettings& sun = p.projection.u.sunAngSets;
            p.projection.isPersp = s.value("perspective", true);
            sun.sunMode = s.value("mode", 1);
            sun.sunAngXY = NumOr(s, "azimuth", 0);
            sun.sunAngZ = NumOr(s, "altitude", 0);
            if (s.contains("date"))
                ReadDate(s["date"], &sun.year, &sun.month, &sun.day, &sun.hour, &sun.minute,
                         &sun.second);
            sun.sumTime = s.value("daylightSaving", sun.sumTime);
        }
        if (doc.contains("floorPlanDatabase") &&
            !ParseGuid(doc["floorPlanDatabase"], &p.planWindow.databaseUnId))
            throw std::runtime_error("\"floorPlanDatabase\" is not a GUID");
        if (doc.contains("otherDatabase") &&
            !ParseGuid(doc["otherDatabase"], &p.otherWindow.databaseUnId))
            throw std::runtime_error("\"otherDatabase\" is not a GUID");
        p.current = p.planWindow;
        p.openWindows = {p.planWindow};

        for (const json& v : doc.value("views", json::array())) {
            View view;
            view.name = v.at("name").get<std::string>();
            API_Guid g;
            if (v.contains("guid")) {
                if (!ParseGuid(v["guid"], &g))
                    throw std::runtime_error("view \"" + view.name + "\": \"guid\" is not a GUID");
            } else {
                g = newGuid();
            }
            view.guid = GuidText(g);
            view.window.typeID = API_WindowTypeID(v.value("windowType", 1));
            if (v.contains("database")) {
                if (!ParseGuid(v["database"], &view.window.databaseUnId))
                    throw std::runtime_error("view \"" + view.name +
                                             "\": \"database\" is not a GUID");
            } else if (v.contains("sameDatabaseAs")) {
                const std::string other = v["sameDatabaseAs"].get<std::string>();
                bool found = false;
                for (const View& w : p.views)
                    if (w.name == other) {
                        view.window = w.window;
                        found = true;
                    }
                if (!found)
                    throw std::runtime_error("view \"" + view.name + "\": no earlier view \"" +
                                             other + "\"");
            } else {
                view.window.databaseUnId = newGuid();
            }
            for (const View& w : p.views)
                if (w.name == view.name)
                    throw std::runtime_error("two views are called \"" + view.name + "\"");
            p.views.push_back(view);
        }
        const json records = doc.value("records", json::object());
        for (auto& [name, r] : records.items()) {
            StoredRecord rec;
            rec.dataVersion = r.value("dataVersion", 1);
            rec.platformSign = r.value("platformSign", 0);
            if (r.contains("hex")) {
                if (!FromHex(r["hex"].get<std::string>(), &rec.bytes))
                    throw std::runtime_error("record \"" + name + "\": \"hex\" is not hexadecimal");
            } else {
                rec.bytes = r.value("text", std::string());
            }
            p.records[name] = rec;
        }
        *out = std::move(p);
        return true;
    } catch (const std::exception& e) {
        *error = file + ": " + e.what();
        return false;
    }
}

bool WriteProjectFile(const std::string& file, const Project& p, std::string* error) {
    using json = nlohmann::ordered_json;  // members in the order a reader expects them
    json doc = json::object();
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
    doc["reservedByOther"] = p.reservedByOther;
    doc["surveyPoint"] = json::array({Num(p.survey.x), Num(p.survey.y), Num(p.survey.z)});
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
    const API_SunAngleSettings& s = p.projection.u.sunAngSets;
    doc["sun3D"] = {{"perspective", p.projection.isPersp},
                    {"mode", s.sunMode},
                    {"azimuth", Num(s.sunAngXY)},
                    {"altitude", Num(s.sunAngZ)},
                    {"date", Date(s.year, s.month, s.day, s.hour, s.minute, s.second)},
                    {"daylightSaving", s.sumTime}};
    doc["floorPlanDatabase"] = GuidText(p.planWindow.databaseUnId);
    doc["otherDatabase"] = GuidText(p.otherWindow.databaseUnId);
    json views = json::array();
    for (const View& v : p.views)
        views.push_back({{"name", v.name},
                         {"guid", v.guid},
                         {"windowType", Int32(v.window.typeID)},
                         {"database", GuidText(v.window.databaseUnId)}});
    doc["views"] = views;
    json records = json::object();
    for (const auto& [name, rec] : p.records) {
        json r = {{"dataVersion", rec.dataVersion}, {"platformSign", rec.platformSign}};
        if (IsUtf8(rec.bytes))
            r["text"] = rec.bytes;
        else
            r["hex"] = ToHex(rec.bytes);
        records[name] = r;
    }
    doc["records"] = records;

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "cannot write " + file;
        return false;
    }
    out << doc.dump(2) << '\n';
    out.close();
    if (!out) {
        *error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace sim

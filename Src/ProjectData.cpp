// The add-on's two records in the project's add-on data store. Nothing is
// cached: the store is the one source of truth, also after the host has
// replaced the project data underneath (a project opened, Teamwork changes,
// Undo).
#include "Src/ProjectData.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "Src/Command.hpp"
#include "Src/Report.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/Text.hpp"
#include "kit/Texts.hpp"
#include "north/NorthRecord.hpp"

namespace azm::glue {

using vexal::U;

namespace {

const char* const kNorthRecord = "vexal_Azimora_Sever";
const char* const kViewsRecord = "vexal_Azimora_Zobrazeni";

// The north record says since its second version which north it was written
// for; the first is still read. The view record has one version.
constexpr Int32 kFirstNorthVersion = 1;
constexpr Int32 kNorthVersion = 2;
constexpr Int32 kViewsVersion = 1;
constexpr unsigned short kPlatformSign = 0x6D6D;  // "mm"

// What reading a record found.
enum class Read { Text, Absent, Unreadable, Newer };

// A memory handle given back to the host however the scope ends: a host
// call may throw while the add-on holds one.
class OwnedHandle {
  public:
    explicit OwnedHandle(GSHandle& held) : handle(held) {}
    ~OwnedHandle() {
        if (handle != nullptr)
            BMKillHandle(&handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

  private:
    GSHandle& handle;
};

// The record as the host holds it. Only the host's answer that there is no
// such record means there is none; any other failure, or a success without
// the data, leaves the record unknown, and a caller that took it for missing
// would decide on a state the project does not have.
bool ReadHeld(const char* name, HeldRecord& out) {
    out = HeldRecord{};
    API_ModulData info{};
    // The handle is ours: copied out and freed before the text is looked at.
    const OwnedHandle owned(info.dataHdl);
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    if (err != NoError || info.dataHdl == nullptr)
        return err == APIERR_NOMODULEDATA;
    const GSSize size = BMGetHandleSize(info.dataHdl);
    if (size > 0)
        out.bytes.assign(*info.dataHdl, static_cast<std::size_t>(size));
    out.held = true;
    out.dataVersion = info.dataVersion;
    out.platformSign = info.platformSign;
    return true;
}

// The record's text with trailing NULs stripped, and its data version. A
// version above `newest` is a newer add-on's, never to be used or written
// over; one below `oldest` counts as absent.
Read ReadRecord(const char* name, Int32 oldest, Int32 newest, std::string& text, Int32& version) {
    HeldRecord held;
    if (!ReadHeld(name, held))
        return Read::Unreadable;
    if (!held.held || held.dataVersion < oldest)
        return Read::Absent;
    if (held.dataVersion > newest)
        return Read::Newer;
    while (!held.bytes.empty() && held.bytes.back() == '\0') held.bytes.pop_back();
    text = std::move(held.bytes);
    version = held.dataVersion;
    return Read::Text;
}

// A north record's text of either version in the second version's terms.
bool ParseNorth(Int32 version, const std::string& text, Record& rec) {
    if (version == kNorthVersion)
        return azm::DeserializeRecord(text, rec);
    State st;
    if (version != kFirstNorthVersion || !azm::Deserialize(text, st))
        return false;
    rec = azm::FromFirstVersion(st);
    return true;
}

// The north record in its second version's terms; Absent also for a text
// that neither version reads.
Read ReadNorth(Record& rec) {
    std::string text;
    Int32 version = 0;
    const Read read = ReadRecord(kNorthRecord, kFirstNorthVersion, kNorthVersion, text, version);
    if (read != Read::Text)
        return read;
    return ParseNorth(version, text, rec) ? Read::Text : Read::Absent;
}

// The bytes as the named record; true when the project holds them afterwards.
// A store the host answers with success may still not have been carried out,
// so it is read back; where the record cannot be read, the host's answer is
// all there is to go by.
bool WriteHeld(const char* name, const HeldRecord& rec) {
    NoteBeforeWrite();
    const GSSize size = static_cast<GSSize>(rec.bytes.size());
    GSHandle handle = BMAllocateHandle(size, 2, 0);
    if (handle == nullptr)
        return false;
    // The host keeps its own copy.
    const OwnedHandle owned(handle);
    if (size > 0)
        std::memcpy(*handle, rec.bytes.data(), rec.bytes.size());
    API_ModulData info{};
    info.dataVersion = rec.dataVersion;
    info.platformSign = rec.platformSign;
    info.dataHdl = handle;
    const GSErrCode err = ACAPI_ModulData_Store(&info, U(name));
    if (err != NoError)
        return false;
    HeldRecord back;
    return !ReadHeld(name, back) || back == rec;
}

// The text and its terminating NUL as the named record.
bool WriteRecord(const char* name, Int32 version, const std::string& text) {
    HeldRecord rec;
    rec.held = true;
    rec.dataVersion = version;
    rec.platformSign = kPlatformSign;
    rec.bytes = text + '\0';
    return WriteHeld(name, rec);
}

// True when the project no longer holds the named record, as the host says
// afterwards: a delete it answers with success may have left the record, and
// one it answers with an error still counts when there is no such record, as
// for a record that was never there. Where the record cannot be read, the
// delete's own answer decides.
bool DeleteRecord(const char* name) {
    NoteBeforeWrite();
    const GSErrCode deleted = ACAPI_ModulData_Delete(U(name));
    API_ModulData info{};
    const OwnedHandle owned(info.dataHdl);
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    const bool held = info.dataHdl != nullptr;
    return err == APIERR_NOMODULEDATA || (!held && deleted == NoError);
}

bool PutBackRecord(const char* name, const HeldRecord& saved) {
    HeldRecord now;
    if (ReadHeld(name, now) && now == saved)
        return true;
    return saved.held ? WriteHeld(name, saved) : DeleteRecord(name);
}

void Tell(std::string* why, TextId line, const std::vector<Arg>& args = {}) {
    if (why != nullptr)
        *why = Text(line, args);
}

}  // namespace

bool LoadState(State& st, std::string* why) {
    st = State();
    Record rec;
    switch (ReadNorth(rec)) {
        case Read::Absent:
            return true;
        case Read::Unreadable:
            Tell(why, res::line::kStateUnreadable);
            return false;
        case Read::Newer:
            Tell(why, res::line::kNewerNorth);
            return false;
        case Read::Text:
            break;
    }
    API_PlaceInfo place{};
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError) {
        // Which of the record's states holds depends on the north.
        Tell(why, res::line::kPlaceUnreadable);
        return false;
    }
    const double north = place.north / vexal::kDegToRad;
    if (!std::isfinite(north)) {
        Tell(why, res::line::kNorthUnreadable);
        return false;
    }
    const Followed followed = azm::Follow(rec, north);
    if (followed.fit == Fit::Unexplained) {
        Tell(why, res::line::kNorthUnexplained,
             {Arg::Degrees(vexal::NormDeg(north)), Arg::Degrees(vexal::NormDeg(rec.last.north))});
        return false;
    }
    st = followed.state;
    return true;
}

bool WrittenFor(double north) {
    Record rec;
    return ReadNorth(rec) == Read::Text && azm::Follow(rec, north).fit == Fit::Written;
}

bool UndoneChange(double north, Written& last, Written& undone) {
    Record rec;
    if (ReadNorth(rec) != Read::Text)
        return false;
    const Followed followed = azm::Follow(rec, north);
    if (followed.fit != Fit::Undone)
        return false;
    last = rec.last;
    undone = Written{followed.state, vexal::NormDeg(north)};
    return true;
}

bool StoreState(const Written& before, const Written& now) {
    Record old;
    const Read read = ReadNorth(old);
    if (read == Read::Newer)
        return false;
    const Record next = azm::Next(read == Read::Text ? &old : nullptr, before, now);
    return WriteRecord(kNorthRecord, kNorthVersion, azm::SerializeRecord(next));
}

bool LoadViews(ViewModeMap& views, std::string* why) {
    views.clear();
    std::string text;
    Int32 version = 0;
    switch (ReadRecord(kViewsRecord, kViewsVersion, kViewsVersion, text, version)) {
        case Read::Text:
            (void)azm::DeserializeViews(text, views);
            return true;
        case Read::Absent:
            return true;
        case Read::Newer:
            Tell(why, res::line::kNewerViews);
            return false;
        case Read::Unreadable:
            break;
    }
    Tell(why, res::line::kViewsUnreadable);
    return false;
}

bool StoreViews(const ViewModeMap& views) {
    std::string text;
    Int32 version = 0;
    if (ReadRecord(kViewsRecord, kViewsVersion, kViewsVersion, text, version) == Read::Newer)
        return false;
    if (views.empty())
        return DeleteRecord(kViewsRecord);
    return WriteRecord(kViewsRecord, kViewsVersion, azm::SerializeViews(views));
}

bool ReadRecords(HeldRecords& out) {
    return ReadHeld(kNorthRecord, out.north) && ReadHeld(kViewsRecord, out.views);
}

bool StateIn(const HeldRecord& rec, double north, State& st) {
    st = State();
    if (!rec.held || rec.dataVersion < kFirstNorthVersion)
        return true;
    if (rec.dataVersion > kNorthVersion)
        return false;
    std::string text = rec.bytes;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    Record parsed;
    if (!ParseNorth(rec.dataVersion, text, parsed))
        return true;
    const Followed followed = azm::Follow(parsed, north);
    st = followed.state;
    return followed.fit != Fit::Unexplained;
}

bool PutBackRecords(const HeldRecords& saved) {
    const bool north = PutBackRecord(kNorthRecord, saved.north);
    const bool views = PutBackRecord(kViewsRecord, saved.views);
    HeldRecords now;
    return north && views && ReadRecords(now) && now == saved;
}

namespace {

HeldRecord FromInfo(const API_ModulData* info) {
    HeldRecord rec;
    if (info == nullptr || info->dataHdl == nullptr)
        return rec;
    rec.held = true;
    rec.dataVersion = info->dataVersion;
    rec.platformSign = info->platformSign;
    const GSSize size = BMGetHandleSize(info->dataHdl);
    if (size > 0)
        rec.bytes.assign(*info->dataHdl, static_cast<std::size_t>(size));
    return rec;
}

// The record's text without its trailing NULs.
std::string TextOf(const HeldRecord& rec) {
    std::string text = rec.bytes;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

HeldRecord MergeNorth(const HeldRecord& original, const HeldRecord& incoming) {
    if (original.held && original.dataVersion > kNorthVersion)
        return original;
    if (!incoming.held || incoming.dataVersion > kNorthVersion)
        return incoming.held ? incoming : original;
    Record own;
    Record theirs;
    const bool ownRead = original.held && ParseNorth(original.dataVersion, TextOf(original), own);
    const bool theirsRead = ParseNorth(incoming.dataVersion, TextOf(incoming), theirs);
    API_PlaceInfo place{};
    if (ACAPI_GeoLocation_GetPlaceSets(&place) != NoError)
        return incoming;
    return azm::KeepIncoming(ownRead ? &own : nullptr, theirsRead ? &theirs : nullptr,
                             place.north / vexal::kDegToRad)
               ? incoming
               : original;
}

HeldRecord MergeViews(const HeldRecord& original, const HeldRecord& incoming) {
    if (original.held && original.dataVersion > kViewsVersion)
        return original;
    if (!original.held || incoming.dataVersion != kViewsVersion ||
        original.dataVersion != kViewsVersion)
        return incoming;
    ViewModeMap joined;
    ViewModeMap theirs;
    (void)azm::DeserializeViews(TextOf(original), joined);
    (void)azm::DeserializeViews(TextOf(incoming), theirs);
    for (const auto& [view, mode] : theirs) joined[view] = mode;
    HeldRecord out = incoming;
    out.bytes = azm::SerializeViews(joined) + '\0';
    return out;
}

}  // namespace

GSErrCode MergeRecord(API_MDSetCmd /*mode*/, const GS::UniString& modulName,
                      const API_ModulData* originalInfo, const API_ModulData* toMergeInfo,
                      API_ModulData* destInfo) {
    if (destInfo == nullptr)
        return APIERR_BADPARS;
    const HeldRecord original = FromInfo(originalInfo);
    const HeldRecord incoming = FromInfo(toMergeInfo);
    const std::string name = vexal::Utf8(modulName);
    const HeldRecord kept = name == kNorthRecord   ? MergeNorth(original, incoming)
                            : name == kViewsRecord ? MergeViews(original, incoming)
                                                   : incoming;
    *destInfo = API_ModulData{};
    if (!kept.held)
        return APIERR_GENERAL;
    destInfo->dataVersion = kept.dataVersion;
    destInfo->platformSign = kept.platformSign;
    destInfo->dataHdl = BMAllocateHandle(static_cast<GSSize>(kept.bytes.size()), 2, 0);
    if (destInfo->dataHdl == nullptr)
        return APIERR_MEMFULL;
    if (!kept.bytes.empty())
        std::memcpy(*destInfo->dataHdl, kept.bytes.data(), kept.bytes.size());
    return NoError;
}

}  // namespace azm::glue

// The add-on's two records in the project's add-on data store. Nothing is
// cached: the store is the one source of truth, also after the host has
// replaced the project data underneath (a project opened, Teamwork changes).
#include "Src/ProjectData.hpp"

#include <cstring>
#include <string>

#include "kit/Kit.hpp"
#include "kit/Text.hpp"
#include "north/NorthRecord.hpp"

namespace azm::glue {

using vexal::U;

namespace {

const char* const kNorthRecord = "vexal_Azimora_Sever";
const char* const kViewsRecord = "vexal_Azimora_Zobrazeni";

constexpr Int32 kDataVersion = 1;
constexpr unsigned short kPlatformSign = 0x6D6D;  // "mm"

// What reading a record found.
enum class Read { Text, Absent, Unreadable };

// The record's text with trailing NULs stripped. Only the host's answer that
// there is no such record means there is none; any other failure, or a
// success without the data, leaves the record unknown, and a caller that
// took it for missing would decide on a state the project does not have.
// A record of another data version counts as absent.
Read ReadRecord(const char* name, std::string& text) {
    API_ModulData info{};
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    if (err != NoError || info.dataHdl == nullptr) {
        if (info.dataHdl != nullptr)
            BMKillHandle(&info.dataHdl);
        return err == APIERR_NOMODULEDATA ? Read::Absent : Read::Unreadable;
    }
    // The handle is ours: copy it out and free it before looking at the text.
    const GSSize size = BMGetHandleSize(info.dataHdl);
    std::string bytes;
    if (size > 0)
        bytes.assign(*info.dataHdl, static_cast<std::size_t>(size));
    BMKillHandle(&info.dataHdl);
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    if (info.dataVersion != kDataVersion)
        return Read::Absent;
    text = std::move(bytes);
    return Read::Text;
}

// The text and its terminating NUL as the named record; true when the
// project holds it afterwards. A store the host answers with success may
// still not have been carried out, so it is read back; where the record
// cannot be read, the host's answer is all there is to go by.
bool WriteRecord(const char* name, const std::string& text) {
    const GSSize size = static_cast<GSSize>(text.size() + 1);
    GSHandle handle = BMAllocateHandle(size, 2, 0);
    if (handle == nullptr)
        return false;
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    API_ModulData info{};
    info.dataVersion = kDataVersion;
    info.platformSign = kPlatformSign;
    info.dataHdl = handle;
    const GSErrCode err = ACAPI_ModulData_Store(&info, U(name));
    // The host keeps its own copy.
    BMKillHandle(&handle);
    if (err != NoError)
        return false;
    std::string held;
    const Read read = ReadRecord(name, held);
    return read == Read::Unreadable || (read == Read::Text && held == text);
}

// True when the project no longer holds the named record, as the host says
// afterwards: a delete it answers with success may have left the record, and
// one it answers with an error still counts when there is no such record, as
// for a record that was never there. Where the record cannot be read, the
// delete's own answer decides.
bool DeleteRecord(const char* name) {
    const GSErrCode deleted = ACAPI_ModulData_Delete(U(name));
    API_ModulData info{};
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    const bool held = info.dataHdl != nullptr;
    if (held)
        BMKillHandle(&info.dataHdl);
    return err == APIERR_NOMODULEDATA || (!held && deleted == NoError);
}

}  // namespace

bool LoadState(State& st) {
    st = State();
    std::string text;
    const Read read = ReadRecord(kNorthRecord, text);
    if (read == Read::Text) {
        State stored;
        if (azm::Deserialize(text, stored))
            st = stored;
    }
    return read != Read::Unreadable;
}

bool StoreState(const State& st) {
    if (!st.trueNorthOn)
        return DeleteRecord(kNorthRecord);
    return WriteRecord(kNorthRecord, azm::Serialize(st));
}

bool LoadViews(ViewModeMap& views) {
    views.clear();
    std::string text;
    const Read read = ReadRecord(kViewsRecord, text);
    if (read == Read::Text)
        (void)azm::DeserializeViews(text, views);
    return read != Read::Unreadable;
}

bool StoreViews(const ViewModeMap& views) {
    if (views.empty())
        return DeleteRecord(kViewsRecord);
    return WriteRecord(kViewsRecord, azm::SerializeViews(views));
}

}  // namespace azm::glue

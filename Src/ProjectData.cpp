// The add-on's two records in the project's add-on data store. Nothing is
// cached: the store is the one source of truth, also after the host has
// replaced the project data underneath (a project opened, Teamwork changes).
#include <cstring>

#include "Src/Glue.hpp"
#include "north/NorthRecord.hpp"

namespace {

const char* const kNorthRecord = "vexal_Azimora_Sever";
const char* const kViewsRecord = "vexal_Azimora_Zobrazeni";

constexpr Int32 kDataVersion = 1;
constexpr unsigned short kPlatformSign = 0x6D6D;  // "mm"

// The record's text with trailing NULs stripped; false when the project has
// no usable record of that name (no project, no record, null handle, another
// data version).
bool ReadRecord(const char* name, std::string& text) {
    API_ModulData info{};
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    if (err != NoError || info.dataHdl == nullptr) {
        if (info.dataHdl != nullptr)
            BMKillHandle(&info.dataHdl);
        return false;
    }
    // The handle is ours: copy it out and free it before looking at the text.
    const GSSize size = BMGetHandleSize(info.dataHdl);
    std::string bytes;
    if (size > 0)
        bytes.assign(*info.dataHdl, static_cast<std::size_t>(size));
    BMKillHandle(&info.dataHdl);
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    if (info.dataVersion != kDataVersion)
        return false;
    text = std::move(bytes);
    return true;
}

// The text and its terminating NUL as the named record; false when nothing
// was stored.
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
    return err == NoError;
}

// True when the project no longer holds the named record. A delete that the
// host answers with an error still counts when the record is gone, as it is
// for a record that was never there.
bool DeleteRecord(const char* name) {
    if (ACAPI_ModulData_Delete(U(name)) == NoError)
        return true;
    API_ModulData info{};
    const GSErrCode err = ACAPI_ModulData_Get(&info, U(name));
    const bool present = err == NoError && info.dataHdl != nullptr;
    if (info.dataHdl != nullptr)
        BMKillHandle(&info.dataHdl);
    return !present;
}

}  // namespace

GS::UniString U(const std::string& text) {
    return GS::UniString(text.c_str(), CC_UTF8);
}

azm::State LoadState() {
    azm::State st;
    std::string text;
    if (ReadRecord(kNorthRecord, text)) {
        azm::State read;
        if (azm::Deserialize(text, read))
            st = read;
    }
    return st;
}

bool StoreState(const azm::State& st) {
    if (!st.trueNorthOn)
        return DeleteRecord(kNorthRecord);
    return WriteRecord(kNorthRecord, azm::Serialize(st));
}

azm::ViewModeMap LoadViews() {
    azm::ViewModeMap views;
    std::string text;
    if (ReadRecord(kViewsRecord, text))
        (void)azm::DeserializeViews(text, views);
    return views;
}

void StoreViews(const azm::ViewModeMap& views) {
    if (views.empty())
        (void)ACAPI_ModulData_Delete(U(kViewsRecord));
    else
        (void)WriteRecord(kViewsRecord, azm::SerializeViews(views));
}

// Stand-in for the parts of Archicad's base library (GSRoot) that the add-on
// uses: fixed-width integers, error codes, handles, resource modules,
// GS::UniString and GS::Guid. Written from the documented call forms; the
// inner working is this project's own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using ULong = UInt32;
using UIndex = UInt32;
using USize = UInt32;

using GSErrCode = Int32;
using GSType = UInt32;
using GSFlags = UInt32;
using GSSize = Int32;
using GSPtr = char*;
using GSConstPtr = const char*;
using GSHandle = char**;
using GSConstHandle = const char* const*;
using GSResID = short;
// A resource module names the resource set of one loaded module.
using GSResModule = std::intptr_t;  // GS::IntPtr, as in the kit

constexpr GSErrCode NoError = 0;
constexpr USize MaxUSize = 0xFFFFFFFFu;

enum GSCharCode : Int32 { CC_Default = 0, CC_UTF8 = 99 };

// Host memory handles. flags 2 asks for zero-filled memory; the action code is
// passed through and not used by the stand-in.
GSHandle BMAllocateHandle(GSSize nBytes, GSFlags flags, short actionCode);
GSSize BMGetHandleSize(GSConstHandle handle);
GSErrCode BMKillHandle(GSHandle* handle);

namespace GS {

// The bit every module's error codes carry; each module's codes start at its
// id shifted by 16 bits, with this bit set.
constexpr Int32 ErrorFlagMask = static_cast<Int32>(0x80000000u);

using Utf16Char = UInt16;
using uchar_t = char16_t;

// One UTF-16 code unit of a UniString. Layout is the unit's own type.
class UniChar {
  public:
    using Layout = Utf16Char;

    UniChar() = default;
    UniChar(Layout u) : uniChar(u) {}
    operator Layout() const { return uniChar; }

  private:
    Layout uniChar = 0;
};
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;

// Unicode text, UTF-16 inside, built from and converted back to UTF-8.
class UniString {
  public:
    class CStr {
      public:
        explicit CStr(std::string s) : text(std::move(s)) {}
        const char* Get() const { return text.c_str(); }

      private:
        std::string text;
    };

    UniString() = default;
    // A narrow text in the given character code; only UTF-8 (99) is known to
    // the stand-in, any other code is read as UTF-8 as well.
    UniString(const char* text, GSCharCode charCode = CC_UTF8) {
        AppendUtf8(text ? text : "");
        (void)charCode;
    }
    UniString(const uchar_t* text) {
        if (text != nullptr) {
            while (*text != 0) units.push_back(*text++);
        }
    }
    explicit UniString(std::u16string u) : units(std::move(u)) {}

    USize GetLength() const { return static_cast<USize>(units.size()); }
    bool IsEmpty() const { return units.empty(); }
    UniChar operator[](UIndex i) const { return UniChar(UniChar::Layout(units[i])); }
    const uchar_t* ToUStr() const { return units.c_str(); }
    const std::u16string& Units() const { return units; }

    UniString GetSubstring(UIndex from, USize length) const {
        if (from >= units.size())
            return UniString();
        return UniString(units.substr(from, length));
    }
    UniString& Append(const UniString& other) {
        units += other.units;
        return *this;
    }
    UniString& operator+=(const UniString& other) { return Append(other); }
    friend UniString operator+(UniString a, const UniString& b) { return a.Append(b); }
    bool operator==(const UniString& other) const { return units == other.units; }
    bool operator!=(const UniString& other) const { return units != other.units; }

    // What a `%T` of a printf-style format takes (the kit's examples pass it
    // to ACAPI_WriteReport and UniString::Printf): the string itself.
    const void* ToPrintf() const { return this; }

    // UTF-8 text of the characters [from, from + range).
    CStr ToCStr(UIndex from = 0, USize range = MaxUSize, GSCharCode charCode = CC_UTF8) const {
        (void)charCode;
        return CStr(ToUtf8(from, range));
    }

    std::string ToUtf8(UIndex from = 0, USize range = MaxUSize) const {
        std::string out;
        const std::size_t end =
            range == MaxUSize ? units.size()
                              : std::min<std::size_t>(units.size(), std::size_t(from) + range);
        for (std::size_t i = from; i < end; ++i) {
            std::uint32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;  // a lone surrogate has no UTF-8 form
            }
            AppendCodePoint(out, c);
        }
        return out;
    }

  private:
    static void AppendCodePoint(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    // Invalid UTF-8 becomes U+FFFD, one per bad byte.
    void AppendUtf8(const char* text) {
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        while (*s != 0) {
            std::uint32_t c = *s;
            int extra = c < 0x80           ? 0
                        : (c >> 5) == 0x6  ? 1
                        : (c >> 4) == 0xE  ? 2
                        : (c >> 3) == 0x1E ? 3
                                           : -1;
            if (extra < 0) {
                units.push_back(0xFFFD);
                ++s;
                continue;
            }
            c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
            int k = 1;
            for (; k <= extra; ++k) {
                if ((s[k] & 0xC0) != 0x80)
                    break;
                c = (c << 6) | (s[k] & 0x3F);
            }
            if (k <= extra) {
                units.push_back(0xFFFD);
                ++s;
                continue;
            }
            s += extra + 1;
            if (c >= 0x10000) {
                c -= 0x10000;
                units.push_back(char16_t(0xD800 + (c >> 10)));
                units.push_back(char16_t(0xDC00 + (c & 0x3FF)));
            } else {
                units.push_back(char16_t(c));
            }
        }
    }

    std::u16string units;
};

// A 16-byte GUID with the memory layout of API_Guid. Its text form is the
// usual 8-4-4-4-12 upper-case hexadecimal one.
// A growable array, as the kit's conflict lists come.
template <class Type, UInt32 PageSize = 8>
class PagedArray {
  public:
    void Push(const Type& item) { items.push_back(item); }
    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    void Clear() { items.clear(); }
    Type& operator[](UIndex idx) { return items[idx]; }
    const Type& operator[](UIndex idx) const { return items[idx]; }

  private:
    std::vector<Type> items;
};

class Guid {
  public:
    Guid() { std::memset(bytes, 0, sizeof bytes); }
    explicit Guid(const char* text) : Guid() { (void)ConvertFromString(text); }
    explicit Guid(const UniString& text) : Guid(text.ToCStr().Get()) {}

    // Reads the text form; a malformed text leaves the null GUID and gives false.
    bool ConvertFromString(const char* text) {
        std::memset(bytes, 0, sizeof bytes);
        if (text == nullptr || std::strlen(text) != 36)
            return false;
        unsigned int f[11];
        char tail = 0;
        if (std::sscanf(text, "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &f[0], &f[1], &f[2], &f[3],
                        &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &tail) != 11)
            return false;
        const UInt32 timeLow = f[0];
        const UInt16 timeMid = UInt16(f[1]), timeHi = UInt16(f[2]);
        std::memcpy(bytes, &timeLow, 4);
        std::memcpy(bytes + 4, &timeMid, 2);
        std::memcpy(bytes + 6, &timeHi, 2);
        for (int i = 0; i < 8; ++i) bytes[8 + i] = UInt8(f[3 + i]);
        return true;
    }

    UniString ToUniString() const {
        UInt32 timeLow;
        UInt16 timeMid, timeHi;
        std::memcpy(&timeLow, bytes, 4);
        std::memcpy(&timeMid, bytes + 4, 2);
        std::memcpy(&timeHi, bytes + 6, 2);
        char text[40];
        std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      unsigned(timeLow), unsigned(timeMid), unsigned(timeHi), bytes[8], bytes[9],
                      bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
        return UniString(text, CC_UTF8);
    }

    bool IsNull() const {
        for (UInt8 b : bytes)
            if (b != 0)
                return false;
        return true;
    }
    bool operator==(const Guid& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
    bool operator!=(const Guid& o) const { return !(*this == o); }

    UInt8 bytes[16];
};

// The four 32-bit words of the GUID's 16 bytes, added with wrap-around.
inline ULong CalculateHashValue(const Guid& guid) {
    UInt32 w[4];
    std::memcpy(w, guid.bytes, 16);
    return UInt32(w[0] + w[1] + w[2] + w[3]);
}

// The base library's exceptions (GSException.hpp): they do not derive from
// std::exception, so only a catch (...) or a catch of GSException stops them.
class GSException {
  public:
    explicit GSException(const char* message = nullptr) : text(message ? message : "") {}
    virtual ~GSException() = default;
    virtual const char* GetName() const { return "GSException"; }
    GS::UniString GetMessage() const { return GS::UniString(text.c_str()); }

  private:
    std::string text;
};

class GeneralException : virtual public GSException {
  public:
    explicit GeneralException(const char* message = nullptr) : GSException(message) {}
    const char* GetName() const override { return "GeneralException"; }
};

}  // namespace GS

// The resource-string call: item `index` (from 1) of string list `resID` of
// the given resource module. False when there is no such string; `str` is
// then left as it was.
bool RSGetIndString(GS::UniString* str, GSResID resID, Int32 index, GSResModule resModule);

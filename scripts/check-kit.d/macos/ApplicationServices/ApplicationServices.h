// check-kit's stand-in for the macOS system header: only the system types
// that the kit's headers name, as opaque handles, and the Core Foundation and
// Launch Services calls with which the update notice opens its page, as
// Apple's headers declare them (CFBase.h, CFURL.h, CFString.h, LSOpen.h), so
// that they parse off a Mac.
#pragma once

#include "CoreServices/CoreServices.h"

typedef struct CGImage* CGImageRef;

#ifdef __cplusplus
extern "C" {
#endif

typedef signed long CFIndex;
typedef const void* CFTypeRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFURL* CFURLRef;
typedef unsigned int CFStringEncoding;
typedef signed int OSStatus;

extern const CFAllocatorRef kCFAllocatorDefault;
enum { kCFStringEncodingUTF8 = 0x08000100 };

CFURLRef CFURLCreateWithBytes(CFAllocatorRef allocator, const unsigned char* URLBytes,
                              CFIndex length, CFStringEncoding encoding, CFURLRef baseURL);
void CFRelease(CFTypeRef cf);
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);

#ifdef __cplusplus
}
#endif

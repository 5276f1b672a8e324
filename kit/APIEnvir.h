// The add-on's environment header, read before any header of the development
// kit: it tells the kit's headers which platform they are on, and asks
// ACAPinc.h for the declarations of the API functions an add-on calls.
#pragma once

#if defined(_MSC_VER) && !defined(WINDOWS)
#define WINDOWS
#endif

#if defined(WINDOWS)
#include "Win32Interface.hpp"
#elif defined(macintosh)
#include <CoreServices/CoreServices.h>
#endif

// Without it ACAPinc.h declares the API's types but none of its functions.
#if !defined(ACExtension)
#define ACExtension
#endif

// check-kit's stand-in: mingw-w64's stdlib.h with the two locale-taking
// conversions that the Universal CRT's stdlib.h declares and libc++'s
// <locale> calls on Windows, which mingw-w64's lacks.
#pragma once

#include_next <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif
float __cdecl _strtof_l(const char* string, char** end, _locale_t locale);
long double __cdecl _strtold_l(const char* string, char** end, _locale_t locale);
#ifdef __cplusplus
}
#endif

#pragma once

#include <dlfcn.h>

// Whether this test program runs in the sanitizer build. The tests' own code compiles alike in both
// builds (the sanitizers instrument the program's code only), so the answer comes from the process:
// the sanitizer build links the address sanitizer's runtime into every program.
inline bool RunningUnderSanitizers()
{
    static const bool sanitized = dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
    return sanitized;
}

// Libraries that only some runs need are opened the first time they are, rather than linked
// into every program: loading one costs each program that never uses it time at start-up.
#pragma once

#include <dlfcn.h>

namespace vpc {

// The library by its run-time name, or nullptr when it is not on the machine.
inline void* open_shared_library(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Sets `function` to the library's function of that name; false when it has none.
template <typename F>
bool find_library_function(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace vpc

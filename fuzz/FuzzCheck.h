#pragma once

#include <cstdio>
#include <cstdlib>

namespace tavrel::fuzzing {

// A broken promise ends the run the way a crash does, so libFuzzer keeps the input that
// led to it.
inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "Broken promise: %s\n", promise);
        std::abort();
    }
}

}  // namespace tavrel::fuzzing

#pragma once

#include <cstdio>
#include <cstdlib>

namespace sortwick::fuzz {

// Stops the run with a message when a property does not hold, so that libFuzzer keeps the
// input that broke it.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace sortwick::fuzz

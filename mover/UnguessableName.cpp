#include "UnguessableName.h"

#include <cstdint>
#include <random>

namespace tavrel {

std::string UnguessableName(std::string_view prefix) {
    // The system's source of randomness, not a generator seeded from it: each name is
    // drawn afresh, so one name seen tells nothing of the next.
    static std::random_device random;
    const std::uint64_t value = (std::uint64_t{random()} << 32) | random();
    constexpr char Digits[] = "0123456789abcdef";
    std::string name(prefix);
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += Digits[(value >> shift) & 0xf];
    }
    return name;
}

}  // namespace tavrel

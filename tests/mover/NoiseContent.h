#pragma once

#include <cstddef>
#include <string>

namespace tavrel::testing {

// Bytes that differ for every seed and never repeat in short runs, so a copy cut short,
// shifted or filled with zeros never compares equal to the original.
inline std::string NoiseContent(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

}  // namespace tavrel::testing

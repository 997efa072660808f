// The inputs a case is compared on: the values where carries, signs and
// byte boundaries change, in pairs, then pseudo-random ones. Header-only,
// so that the differential test's host program computes the same ones.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <random>
#include <vector>

namespace cases {

struct Inputs {
    uint16_t a, b, c, d;
};

// `edgeStep` takes every edgeStep-th edge value, `randomCount` the number
// of pseudo-random inputs of each kind.
inline std::vector<Inputs> InputsFor(size_t seed, size_t edgeStep = 1, int randomCount = 300)
{
    const uint16_t edges[] = {0,    1,    2,    3,    7,    9,     10,     15,     16,     31,     32,
                              0x61, 0x7A, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    std::mt19937 random(static_cast<unsigned>(1234 + seed));
    auto any = [&] { return static_cast<uint16_t>(random()); };
    std::vector<Inputs> inputs;
    for (size_t i = 0; i < sizeof edges / sizeof edges[0]; i += edgeStep) {
        for (size_t j = 0; j < sizeof edges / sizeof edges[0]; j += edgeStep) {
            inputs.push_back({edges[i], edges[j], edges[j], edges[i]});
        }
    }
    for (int i = 0; i < randomCount; ++i) {
        inputs.push_back({any(), any(), any(), any()});
    }
    for (int i = 0; i < randomCount / 3; ++i) {
        inputs.push_back({static_cast<uint16_t>(any() & 0xFF), static_cast<uint16_t>(any() & 0x1F), any(),
                          static_cast<uint16_t>(any() & 3)});
    }
    return inputs;
}

}  // namespace cases

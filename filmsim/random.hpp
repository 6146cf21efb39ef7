#pragma once
#include <cstdint>

// The C library's reference generator: draws 0..32767 and gives the same sequence on every
// platform, so a film recorded with a fixed seed is the same film everywhere.
struct RandomState {
    std::uint32_t next = 1;
};

inline void seed_random(RandomState& r, std::uint32_t seed) { r.next = seed; }

inline int next_random(RandomState& r)
{
    r.next = r.next * 1103515245u + 12345u;
    return static_cast<int>((r.next / 65536u) % 32768u);
}

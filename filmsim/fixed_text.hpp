#pragma once
#include <charconv>
#include <cstdint>
#include <cstdio>

// The records' number texts, byte for byte what printf's "%f" and "%i" write (in the "C"
// locale), without printf's per-call parsing and locale look-ups, which cost a third of a small
// run's time. std::to_chars with a precision rounds the exact binary value as printf does.
// A C++ library without floating-point to_chars (WebAssembly's) takes snprintf, whose "%f"
// rounds the exact value too: the same bytes either way.

// Longest "%f" text of a finite double: 309 digits, sign, point and six decimals.
inline constexpr int fixed_text_max = 320;
// Longest "%i" text of a 64-bit integer.
inline constexpr int integer_text_max = 21;

// Writes v like "%f"; returns the end. `out` has room for fixed_text_max characters.
inline char* put_fixed(char* out, double v)
{
#if __cpp_lib_to_chars >= 201611L
    return std::to_chars(out, out + fixed_text_max, v, std::chars_format::fixed, 6).ptr;
#else
    return out + std::snprintf(out, fixed_text_max, "%f", v);
#endif
}

inline char* put_integer(char* out, std::int64_t v) { return std::to_chars(out, out + integer_text_max, v).ptr; }

#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

// The records' number texts, byte for byte what printf's "%f" and "%i" write (in the "C"
// locale), without printf's per-call parsing and locale look-ups, which cost a third of a small
// run's time. std::to_chars with a precision rounds the exact binary value as printf does.
// A C++ library without floating-point to_chars (WebAssembly's) takes snprintf, whose "%f"
// rounds the exact value too, but slowly (a fifth of a small film's recording time): it handles
// only the numbers that put_fixed_by_integers leaves, which no film holds.

// Longest "%f" text of a finite double: 309 digits, sign, point and six decimals.
inline constexpr int fixed_text_max = 320;
// Longest "%i" text of a 64-bit integer.
inline constexpr int integer_text_max = 21;

// "%f" in integer arithmetic, for a library without floating-point to_chars. A value below 2^53
// splits exactly into its whole part and its fraction m / 2^e (m < 2^53); the millionths
// m * 10^6 / 2^e, below 2^73, are rounded half to even as printf rounds the exact value. Larger
// values and those that are not finite go to snprintf.
inline char* put_fixed_by_integers(char* out, double v)
{
    const double a = std::fabs(v);
    if (!(a < 0x1p53)) return out + std::snprintf(out, fixed_text_max, "%f", v);
    std::uint64_t whole = static_cast<std::uint64_t>(a);
    const double fraction = a - static_cast<double>(whole);  // exact
    std::uint64_t millionths = 0;
    int exponent = 0;
    const double mantissa = std::frexp(fraction, &exponent);  // in [0.5, 1); exponent <= 0
    const int e = 53 - exponent;
    // From e = 128 on the fraction is below 2^-74, far under half a millionth.
    if (fraction != 0 && e < 128) {
        using Wide = unsigned __int128;
        const Wide m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));  // exact
        const Wide p = m * 1000000u;
        millionths = static_cast<std::uint64_t>(p >> e);
        const Wide rest = p - (static_cast<Wide>(millionths) << e), half = static_cast<Wide>(1) << (e - 1);
        if (rest > half || (rest == half && millionths % 2 == 1)) ++millionths;
        if (millionths == 1000000) {
            millionths = 0;
            ++whole;
        }
    }
    if (std::signbit(v)) *out++ = '-';
    out = std::to_chars(out, out + integer_text_max, whole).ptr;
    *out++ = '.';
    for (int k = 6; k >= 1; --k, millionths /= 10) out[k - 1] = static_cast<char>('0' + millionths % 10);
    return out + 6;
}

// Writes v like "%f"; returns the end. `out` has room for fixed_text_max characters.
inline char* put_fixed(char* out, double v)
{
#if __cpp_lib_to_chars >= 201611L
    return std::to_chars(out, out + fixed_text_max, v, std::chars_format::fixed, 6).ptr;
#else
    return put_fixed_by_integers(out, v);
#endif
}

inline char* put_integer(char* out, std::int64_t v) { return std::to_chars(out, out + integer_text_max, v).ptr; }

#pragma once
#include <string_view>

#include "build_settings.hpp"

// One column per prepared film; each executable is compiled with one of them.
inline constexpr BuildSettings quenby_build{true, {50, 10}, {550, 10}, {550, 270}, {550, 517}, 200, 10000, 200, 60, 60, -1};
inline constexpr BuildSettings tovik_build{false, {20, 10}, {580, 10}, {580, 270}, {0, 0}, 40, 100000, 200, 60, 60, +1};
inline constexpr BuildSettings marlo_build{false, {50, 50}, {550, 50}, {550, 315}, {0, 0}, 20, 1000, 1, 60, 60, -1};
inline constexpr BuildSettings sadrel_build{false, {70, 50}, {530, 50}, {530, 315}, {0, 0}, 50, 10000, 1, 85, 80, -1};
inline constexpr BuildSettings pembly_build{false, {50, 10}, {550, 10}, {550, 270}, {0, 0}, 100, 10000, 200, 85, 80, -1};

// The build of the film called `name`; null for a name that is no film of ours.
inline const BuildSettings* build_named(std::string_view name)
{
    if (name == "quenby") return &quenby_build;
    if (name == "tovik") return &tovik_build;
    if (name == "marlo") return &marlo_build;
    if (name == "sadrel") return &sadrel_build;
    if (name == "pembly") return &pembly_build;
    return nullptr;
}

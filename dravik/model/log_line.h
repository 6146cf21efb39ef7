#pragma once

#include <string>

// The text of one line of the log of equilibrium points, "pv.dat", without its line end:
// the temperature and the diagram coordinates of the point, always with a decimal point.
// Here, below the windows, so that the desktop log, the headless runner and the web page
// write the same bytes.
namespace dravik {

// The line end that follows every line, whatever the platform.
inline constexpr const char* LogLineEnd = "\r\n";

// The diagram's scales after a Start, which the log's coordinates are in: the desktop window,
// the page and the headless runner take them from here.
inline constexpr double StartVolumeScale = 0.1;
inline constexpr double StartPressureScale = 45;

std::string FormatLogNumbers(double temperature, double volumeOffset, double pressureOffset);

}  // namespace dravik

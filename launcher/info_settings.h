#pragma once

// Texts of the info box that identify the people behind the program.
inline constexpr char AuthorLine[] = "Written by the md2d suite developers";
inline constexpr char ContactAddress[] = "md2d-suite@example.org";

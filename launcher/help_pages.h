#pragma once

// The launcher's help pages (files in help/) in the order of the contents list; the first one is
// shown first. Free of Qt: the help window and the web edition's launcher page list the same pages.
inline constexpr const char* HelpPages[] = {
    "index.html",       "films.html",       "film_tovik.html", "film_marlo.html",
    "film_sadrel.html", "film_pembly.html", "film_quenby.html", "windows.html",
    "keys.html",        "files.html",       "recording.html",
};

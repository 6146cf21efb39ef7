/*
 * Holds filmvideo's command line as parse_video_options fills it, with the defaults that apply
 * when an option is absent, and the usage text that describes the same options and exit statuses.
 */
#pragma once
#include <string>

#include "build_settings.hpp"
#include "picture_options.hpp"

// The command line of filmvideo.
struct VideoOptions {
    std::string build;  // empty: the film folder's name
    bool charts = false;
    // Only set from --fps when the value is from 1 to 240.
    int fps = 25;
    // For example, --from 2 --to 20 --every 4 renders film frames 2, 6, 10, 14 and 18, which is
    // five frames.
    long every = 1;
    // Counted from 0; parsing refuses a --to that is not greater than this.
    long from = 0;
    long to = -1;  // first frame not rendered; -1: to the end of the film
    PictureOptions picture;  // --mean N, --cells, --smoothed-load
    std::string chapters;    // --chapters RECIPE: its chapters' captions under the picture
    // The first positional argument.
    std::string dir;
    // The second positional argument; output_kind chooses the kind of output from its form.
    std::string out;
};

inline constexpr const char* video_usage =
    "usage: filmvideo [--build NAME] [--charts] [--fps N] [--every K] [--from F] [--to F]\n"
    "                 [--mean N] [--cells] [--smoothed-load] [--chapters RECIPE] DIR OUT\n"
    "  renders the film in DIR (frames F with from <= F < to, every K-th) as the build's windows show it;\n"
    "  OUT: NAME.mp4, NAME.webm, NAME.gif, or a folder (no extension, or ending in /) of numbered PNG frames\n"
    "  --build NAME  draw as build NAME does (quenby, tovik, marlo, sadrel, pembly: window\n"
    "                layout, chart scales); default: the name of the film's folder\n"
    "  --charts      put the energy charts (and quenby's load chart) beside the picture\n"
    "  --fps N       frames per second of the video, 1 to 240 (default 25)\n"
    "  --every K     every K-th film frame (default 1);  --from F, --to F  the frames (default: all)\n"
    "  --mean N         the atoms at their mean positions over the last N frames (1 to 300), as key m\n"
    "  --cells          the cells filled by their shear variant, with a legend, as key l\n"
    "  --smoothed-load  the load chart's running mean of the strain (with --charts), as key s\n"
    "  --chapters RECIPE  the caption of the chapter each frame lies in (the recipe's chapter lines)\n"
    "                   in a band under the picture\n"
    "  --help  this text;  --version  the version\n"
    "exit status: 0 written; 1 not written; 3 written from the whole frames of a film that ends early\n"
    "  (a cut or damaged frame, named)\n";

// Returns false with error set at the first bad argument; o may then be partly filled.
bool parse_video_options(int argc, char** argv, VideoOptions& o, std::string& error);

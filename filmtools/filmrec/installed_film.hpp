#pragma once
#include <string>

#include "record_files.hpp"

// Recording a film folder's film again without touching its records until the recording is
// whole: a prepared film of the installed suite into a folder the user owns (the installed
// film folder belongs to root), or any film folder from a recipe (the launcher's Record). The
// target folder's records are locked for the whole recording (one recording per folder), which
// runs in a scratch folder ".recording-XXXXXX" inside the target and replaces the target's
// records in one step only when it ran to its last frame. A scratch folder found at the start
// was left by a recorder killed outright, and goes. Ended by SIGINT, SIGTERM or SIGHUP, the
// recorder removes its scratch folder.
struct InstalledFilm {
    InstalledFilm() = default;
    InstalledFilm(const InstalledFilm&) = delete;
    InstalledFilm& operator=(const InstalledFilm&) = delete;
    ~InstalledFilm();  // drops the scratch folder

    std::string target;   // the user's film folder
    std::string scratch;  // where the recording runs; empty until prepared
    std::string recipe;   // the recipe and key script (by default those in the target)
    std::string script;
    int lock = -1;  // the scratch folder's lock
    RecordsLock target_lock;
};

// The recorder as a folder's lock names it.
#ifdef __EMSCRIPTEN__
inline constexpr const char* recorder_name = "filmrec.js";
#else
inline constexpr const char* recorder_name = "filmrec";
#endif

// Whether the command line asks for an installed film ("--film").
bool asks_for_installed_film(int argc, char** argv);

// Reads "--film NAME [--into DIR]", fills the target folder (by default
// $XDG_DATA_HOME/md2d-suite/films/NAME, or ~/.local/share/... when XDG_DATA_HOME is not an
// absolute path; under Node the user's own, not the compiler's) from the installed film folder
// and prepares the recording into it. False with a message on any fault.
bool prepare_installed_film(int argc, char** argv, InstalledFilm& film, std::string& error);

// Takes the lock of the film folder `folder` and makes the scratch folder with its inputs.
// False with a message on any fault, a recording that holds the folder's lock among them.
bool prepare_recording_into(const std::string& folder, InstalledFilm& film, std::string& error);

// After a whole recording: replaces the target's records with the scratch folder's in one step
// (replace_records); no signal comes between.
bool put_recording_in_place(InstalledFilm& film, std::string& error);

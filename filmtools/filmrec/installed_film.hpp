#pragma once
#include <string>

// Re-recording a prepared film of the installed suite into a folder the user owns, since the
// installed film folder belongs to root. The target folder gets the film's data, "recipe" and
// "script.txt" from the installed film folder where it lacks them, so a user may vary any of
// them there and record again; the recording runs in a scratch folder ".recording-XXXXXX"
// inside the target and moves into place only when it ran to its last frame. The scratch folder
// is locked while the recording lives, as the launcher locks its own, so that neither removes
// the other's; one whose lock is free was left by a recorder killed outright and goes at the next
// recording. Ended by SIGINT, SIGTERM or SIGHUP, the recorder removes its scratch folder.
struct InstalledFilm {
    InstalledFilm() = default;
    InstalledFilm(const InstalledFilm&) = delete;
    InstalledFilm& operator=(const InstalledFilm&) = delete;
    ~InstalledFilm();  // drops the scratch folder

    std::string target;   // the user's film folder
    std::string scratch;  // where the recording runs; empty until prepared
    std::string recipe;   // the recipe and key script in the target
    std::string script;
    int lock = -1;  // the scratch folder's lock
};

// Whether the command line asks for an installed film ("--film").
bool asks_for_installed_film(int argc, char** argv);

// Reads "--film NAME [--into DIR]", fills the target folder (by default
// $XDG_DATA_HOME/md2d-suite/films/NAME, or ~/.local/share/... when XDG_DATA_HOME is not an
// absolute path) from the installed film folder and makes the scratch folder with the film's
// inputs. False with a message on any fault.
bool prepare_installed_film(int argc, char** argv, InstalledFilm& film, std::string& error);

// After a whole recording: puts "energie.dat" and then "film.dat" from the scratch folder in
// place in the target, replacing an older recording only now; no signal parts the two.
bool put_recording_in_place(InstalledFilm& film, std::string& error);

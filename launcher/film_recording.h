#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// How a prepared film is recorded: its "recipe" (seed and frames) and its key script
// "script.txt", as texts. filmrec reads them, by the rules every recorder of the suite reads a
// recipe with; the launcher only hands them on.
struct FilmRecipe {
    QByteArray recipe;
    QByteArray script;
};

// The recipe that a recording of film `film` into `folder` follows: the folder's own "recipe"
// and "script.txt" when it holds both (a user may vary them there, as for filmrec --film), else
// the recipe compiled into the launcher for its five films.
std::optional<FilmRecipe> RecipeFor(const QString& film, const QString& folder);

// The recorder "filmrec" beside the launcher's own program, or an empty text without one.
QString RecorderBesideLauncher();

struct RecordingResult {
    enum Outcome { Recorded, Cancelled, Failed } outcome;
    QString reason;  // why it failed, for the user
};

// Records the film of `directory` with `recorder` while a progress dialog over `parent` shows
// the frames done and offers Cancel. The recording runs in a scratch folder ".recording-XXXXXX"
// inside the film folder, locked while the launcher lives, as filmrec --film locks its own: a
// scratch folder is removed only when its lock is free (its recorder was killed). Only a
// recording that ran to its last frame moves into place, so a cancelled or failed one leaves
// the folder as it was.
RecordingResult RecordFilm(const QString& directory, const FilmRecipe& recipe, const QString& recorder,
                           QWidget* parent);

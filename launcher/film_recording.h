#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// How a prepared film is recorded: the keys of its script, the seed and the number of frames.
// The launcher carries the recipes of its five films, so it can record one that is missing.
struct FilmRecipe {
    QByteArray script;
    unsigned seed = 0;
    long frames = 0;
};

// The recipe compiled into the launcher for film folder `directory`, if it is one of the five.
std::optional<FilmRecipe> BuiltInRecipe(const QString& directory);

// The recorder "filmrec" beside the launcher's own program, or an empty text without one.
QString RecorderBesideLauncher();

struct RecordingResult {
    enum Outcome { Recorded, Cancelled, Failed } outcome;
    QString reason;  // why it failed, for the user
};

// Records the film of `directory` with `recorder` while a progress dialog over `parent` shows
// the frames done and offers Cancel. The recording runs in a scratch folder inside the film
// folder; only a recording that ran to its last frame moves into place, so a cancelled or
// failed one leaves the folder as it was.
RecordingResult RecordFilm(const QString& directory, const FilmRecipe& recipe, const QString& recorder,
                           QWidget* parent);

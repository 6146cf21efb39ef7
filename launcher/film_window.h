#pragma once

#include "film_start.h"
#include "help_window.h"
#include "info_box.h"

#include <QMainWindow>

// The "Play Animation" window: one box per prepared film, each starting that film's build.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The recorder that Play offers for a film not recorded yet; empty offers none.
    void SetRecorderProgram(const QString& program) { recorderProgram = program; }

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Quit1Click();
    void Contens1Click();
    void Info1Click();

private:
    void CreateFilmBoxes(QWidget* client);
    void CreateKeyHints(QWidget* client);
    void CreateMainMenu();
    void PlayFilm(const QString& film);
    enum class RecordingOffer { NoFilm, EmptyFilm };
    // For a film without frames in its folder `folder`: offers to record it and plays it once
    // recorded; for an empty film also to play it as it is. False when there is no recorder or
    // recipe to offer, or when Play was chosen: the caller then goes on as without the offer.
    bool OfferRecording(const QString& film, const QString& folder, RecordingOffer offer);
    // Says which film's build stopped with a failure and what it said.
    void ShowBuildFailure(const QString& film, const QString& runFolder, const QString& reason);

    FilmBuilds Builds;
    TFrmInfoBox FrmInfoBox;
    HelpWindow Help{this};
    QString recorderProgram;
};

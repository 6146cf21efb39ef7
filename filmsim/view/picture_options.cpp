/*
 * Turns the picture keys into changes of PictureOptions and tells each change on the console in
 * German; nothing here touches the run.
 */
#include "picture_options.hpp"

#include <cstdio>

#include "view_geometry.hpp"

int next_mean_frames(int frames)
{
    // Takes the first choice above frames: 30 gives 100, 50 also gives 100, and 300 finds none and
    // wraps to 30.
    for (int choice : mean_frame_choices)
        if (choice > frames) return choice;
    return mean_frame_choices[0];
}

bool picture_key(PictureOptions& o, unsigned char key)
{
    switch (key) {
    case 'm':
        o.mean = !o.mean;
        if (o.mean)
            std::printf("Mittelbild ein: jedes Atom an seinem Mittel der letzten %i Bilder!\n", o.mean_frames);
        else
            std::printf("Mittelbild aus!\n");
        break;
    case 'M':
        o.mean_frames = next_mean_frames(o.mean_frames);
        std::printf("Mittelbild ueber %i Bilder!\n", o.mean_frames);
        break;
    case 'l':
        o.cells = !o.cells;
        std::printf(o.cells ? "Zellen nach Scherung gefaerbt: blau ueber +8 Grad, orange unter -8 Grad, grau dazwischen!\n"
                            : "Zellen ungefaerbt!\n");
        break;
    case 's':
        o.smoothed_load = !o.smoothed_load;
        if (o.smoothed_load)
            std::printf("Lastkurve geglaettet: gleitendes Mittel der Dehnung ueber %i Bilder!\n", smoothed_load_frames);
        else
            std::printf("Lastkurve ungeglaettet!\n");
        break;
    // Any other key returns false and prints nothing, so the caller passes it on to the run.
    default: return false;
    }
    // Flushes so the line shows at once even when stdout goes to a pipe or a file.
    std::fflush(stdout);
    return true;
}

void announce_picture_keys()
{
    // Only the default frame count is filled in; the 30/100/300 text is fixed.
    std::printf("Bildtasten: m Mittelbild (Atome an ihrem Mittel der letzten %i Bilder) ein/aus, M 30/100/300 "
                "Bilder, l Zellen nach Scherung faerben, s Lastkurve glaetten\n",
                default_mean_frames);
    std::fflush(stdout);
}

#pragma once

// What a viewer switches on over the specified picture, in the builds, the videos and the film
// page. None of it changes the run or its records.
//   mean: the atoms at their mean positions over the last `mean_frames` frames, so that a body
//         that flickers between its sheared shapes shows the shape it has on average;
//   cells: every nearest-neighbour cell filled by the variant of its shear angle (of the mean
//         positions when `mean` is on);
//   smoothed_load: a running mean of the strain over the raw points of the load chart.
// The ring of frames behind the mean holds the largest choice.
inline constexpr int max_mean_frames = 300;
inline constexpr int mean_frame_choices[] = {30, 100, 300};
// A few of the body's flip times (100-300 frames at the warm temperatures of the films).
inline constexpr int default_mean_frames = 300;

struct PictureOptions {
    bool mean = false;
    int mean_frames = default_mean_frames;
    bool cells = false;
    bool smoothed_load = false;
};

// The next of mean_frame_choices after `frames` (round again after the last).
int next_mean_frames(int frames);

// The builds' keys for these, which no key of the run uses: 'm' the mean picture on / off, 'M'
// the next number of frames, 'l' the cells, 's' the smoothed load chart. True when `key` is one
// of them; the switch is told on the console.
bool picture_key(PictureOptions& o, unsigned char key);

// The console line that tells these keys, printed at start.
void announce_picture_keys();

// The film page's mean picture, cell colours, smoothed load chart and chapters: the builds' own
// rules (mean_picture.hpp, cell_shear.hpp, colour.hpp, view_geometry.hpp, the recipe's reader)
// over the session's run.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "colour.hpp"
#include "film_picture.hpp"
#include "recipe.hpp"
#include "run_state.hpp"

namespace {
PagePicture picture;
std::vector<double> cells_out, chart_out, state_out;
std::string chapters_out;
const RunState* shown = nullptr;  // the session's run, as film_open left it
}  // namespace

PagePicture& page_picture() { return picture; }

void picture_open(const RunState& s)
{
    shown = &s;
    start_mean_picture(picture.mean, s);
}

void picture_close() { shown = nullptr; }

WindowPoint picture_position(const RunState& s, int i)
{
    MeanPicture& m = picture.mean;
    if (!picture.options.mean || m.held == 0) return compensated_position(s, i);
    return {mean_x(m, picture.options.mean_frames)[i], mean_y(m, picture.options.mean_frames)[i]};
}

extern "C" {

// [0] mean picture on, [1] its frames, [2] the frames it holds now, [3] cells on, [4] cells
// found (0 when the body is not a square lattice), [5] smoothed load chart on.
EMSCRIPTEN_KEEPALIVE const double* film_picture_state()
{
    const PictureOptions& o = picture.options;
    state_out.assign({o.mean ? 1.0 : 0.0, static_cast<double>(o.mean_frames),
                      static_cast<double>(frames_in_mean(picture.mean, o.mean_frames)), o.cells ? 1.0 : 0.0,
                      picture.mean.n_cells > 0 ? 1.0 : 0.0, o.smoothed_load ? 1.0 : 0.0});
    return state_out.data();
}

// The cells as the Animation window fills them (cell_fill_corners), in its pixels for a window of
// the build's size: [0] the count, then per cell its four corners (x, y) and its colour (r, g, b).
// No cells while they are off.
EMSCRIPTEN_KEEPALIVE const double* film_cells()
{
    cells_out.clear();
    cells_out.push_back(0);
    if (!shown || !picture.options.cells) return cells_out.data();
    const RunState& s = *shown;
    const MeanPicture& m = picture.mean;
    const int w = animation_width(s), h = animation_height(s);
    double x[max_atoms], y[max_atoms];
    for (int i = 0; i < s.nt; ++i) {
        const WindowPoint p = picture_position(s, i);
        x[i] = p.x;
        y[i] = p.y;
    }
    for (int k = 0; k < m.n_cells; ++k) {
        const Cell& c = m.cells[k];
        double corners[8];
        cell_fill_corners(x, y, c, corners);
        for (int v = 0; v < 4; ++v) {
            const WindowPoint p = animation_window_point(s, w, h, corners[2 * v], corners[2 * v + 1]);
            cells_out.insert(cells_out.end(), {p.x, p.y});
        }
        const Rgb fill = variant_colour(cell_variant(cell_shear_angle(x, y, c)));
        cells_out.insert(cells_out.end(), {fill.r, fill.g, fill.b});
    }
    cells_out[0] = m.n_cells;
    return cells_out.data();
}

// The colour of variant v (0 minus, 1 square, 2 plus), for the page's legend.
EMSCRIPTEN_KEEPALIVE const double* film_variant_colour(int v)
{
    const Rgb c = variant_colour(v == 0 ? CellVariant::minus : v == 2 ? CellVariant::plus : CellVariant::square);
    state_out.assign({c.r, c.g, c.b});
    return state_out.data();
}

// The load chart's smoothed curve (x, y per point, as film_chart(2)); film_chart_points() of the
// raw chart counts its points.
EMSCRIPTEN_KEEPALIVE const double* film_smoothed_load_chart()
{
    chart_out.clear();
    if (!shown) return chart_out.data();
    const Histories& h = shown->hist;
    for (int i = 0; i < h.curve_pos; ++i) chart_out.insert(chart_out.end(), {smoothed_load_chart_x(*shown, i), load_chart_y(h, i)});
    return chart_out.data();
}

// The chapters of the recipe in the working folder (the film's), one a line: FRAME, a tab, the
// title, a tab, the caption. Empty when the recipe has none or cannot be read.
EMSCRIPTEN_KEEPALIVE const char* film_chapters()
{
    chapters_out.clear();
    Recipe r;
    std::string error;
    if (!read_recipe("recipe", r, error, RecipeUse::recording)) return chapters_out.c_str();
    for (const Chapter& c : r.chapters)
        chapters_out += std::to_string(c.frame) + "\t" + c.title + "\t" + c.caption + "\n";
    return chapters_out.c_str();
}
}

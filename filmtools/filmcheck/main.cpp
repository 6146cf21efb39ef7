// Prints the figures of a recorded film folder: whether every atom stays with the body, the
// marked cell's angle and the variant shares over the recipe's windows, the variant shares at
// the end, the largest load, and the load-deformation loop of a load cycle with its noise; then
// the recipe's checks of those figures, each passed or failed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "film_checks.hpp"
#include "film_summary.hpp"
#include "message_text.hpp"
#include "suite_version.hpp"

namespace {
// Marked with N_ here and translated with _ wherever it is printed, so one text serves both
// usage() on a bad call and the answer to --help. The exit statuses it lists are the ones main
// returns.
constexpr const char* usage_text = N_(
    "usage: filmcheck [--recipe FILE] DIR\n"
    "  DIR holds nullage.dat, energie.dat and film.dat of a recorded film;\n"
    "  the recipe's \"angles\" and \"loop\" lines name the frame windows to report,\n"
    "  its \"check\" lines the figures the film must reach.\n"
    "  --help  this text;  --version  the version\n"
    "exit status: 0 the figures, every check holds; 1 a bad input; 2 a bad call;\n"
    "  3 the figures of the whole frames of a film that ends early (a cut or damaged frame, named);\n"
    "  4 a check fails (its line starts with FAILED)\n");

// The figures were printed, of the whole frames of a film that ends early.
constexpr int ends_early_status = 3;
// A figure the recipe asks for was missed; it outranks a film that ends early.
constexpr int check_failed_status = 4;

void usage() { std::fputs(_(usage_text), stderr); }

// An angles window prints three lines: the marked cell with per-frame shares, the shares of
// window-averaged cell angles, and the strain. A load window prints its summary, then a table that
// pairs each loading plateau with the unloading plateau at the same load, then the count of loads
// that open the right way. A window without frames prints only its one line.
void print_window(const WindowFigures& w)
{
    const FrameRange asked = w.window.frames;
    if (w.without_frames) {
        std::printf("%-10s frames %5d-%5d  no frame of the window is in the film, which ends early\n",
                    w.window.name.c_str(), asked.first, asked.last);
        return;
    }
    if (w.cut_short)
        std::printf("%-10s frames %5d-%5d  reach past the film's last whole frame: judged on frames %d-%d\n",
                    w.window.name.c_str(), asked.first, asked.last, w.judged.first, w.judged.last);
    // Once a cut-short line has named both ranges, the figure lines carry the judged frames, so
    // the range printed beside a figure is always the range it comes from.
    const FrameRange r = w.cut_short ? w.judged : asked;
    if (w.window.kind == CheckWindow::Kind::angles) {
        // Shares are fractions printed as percent, for example plus 0.25 prints as " 25 %".
        std::printf("%-10s frames %5d-%5d  marked cell: mean |angle| %5.1f deg, mean angle %+5.1f deg;"
                    "  cells above +%.0f deg %3.0f %%, below -%.0f deg %3.0f %%\n",
                    w.window.name.c_str(), r.first, r.last, w.marked.mean_abs, w.marked.mean, variant_threshold_deg,
                    100 * w.shares.plus, variant_threshold_deg, 100 * w.shares.minus);
        // The empty name fills the 10-wide name column, so continuation lines line up under the
        // window's first line.
        std::printf("%-10s   cells whose angle averaged over the window lies beyond +-%.0f deg: %3.0f %%"
                    " (above %3.0f %%, below %3.0f %%)\n",
                    "", variant_threshold_deg, 100 * (w.mean_cell_shares.plus + w.mean_cell_shares.minus),
                    100 * w.mean_cell_shares.plus, 100 * w.mean_cell_shares.minus);
        std::printf("%-10s   strain: mean %+.3f, standard deviation %.3f\n", "", w.strain.mean, w.strain.sd);
        return;
    }
    const LoadLoop& l = w.loop;
    std::printf("%-10s frames %5d-%5d  load loop: max strain %.3f, widest gap %.3f at load %.3f, area %.4f\n",
                w.window.name.c_str(), r.first, r.last, l.max_strain, l.widest_gap, l.gap_load, l.area);
    std::printf("%-10s   load  strain up (noise)  strain down (noise)\n", "");
    // A loading load with no unloading partner ends its row after the up strain and its noise.
    for (const LoadPlateau& up : l.loading) {
        std::printf("%-10s %6.3f  %8.3f (%.3f)", "", up.load, up.strain, up.noise);
        // The search is linear, and only the first unloading plateau within 1e-5 of the loading
        // load is printed. Loads are matched within that tolerance because they are compared as
        // doubles.
        for (const LoadPlateau& down : l.unloading)
            if (down.load > up.load - 1e-5 && down.load < up.load + 1e-5) {
                std::printf("  %10.3f (%.3f)%s", down.strain, down.noise,
                            opens_right_way(l.direction, up, down) ? "  opens" : "");
                break;
            }
        std::printf("\n");
    }
    std::printf("%-10s   unloading beyond loading, in the direction of the load, by more than twice the noise"
                " at %d loads\n",
                "", l.right_way_loads);
}
}  // namespace

int main(int argc, char** argv)
{
    use_message_language();
    answer_help_or_version(argc, argv, "filmcheck", _(usage_text), _("Report bugs to <%s>.\n"));
    std::string dir, recipe_file;
    // Only --recipe FILE and a single DIR are taken. A second DIR, any other dash argument, an
    // empty argument, or --recipe as the last argument prints usage and returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--recipe" && i + 1 < argc)
            recipe_file = argv[++i];
        else if (dir.empty() && !arg.empty() && arg[0] != '-')
            dir = arg;
        else {
            usage();
            return 2;
        }
    }
    // No DIR at all is a bad call too.
    if (dir.empty()) {
        usage();
        return 2;
    }
    std::string error;
    Recipe recipe;
    // Without --recipe, the default-constructed recipe goes on to summarize_film and check_figures
    // as it is.
    if (!recipe_file.empty() && !read_recipe(recipe_file, recipe, error)) {
        std::fprintf(stderr, "filmcheck: %s\n", error.c_str());
        return 1;
    }
    FilmSummary s;
    // A folder that cannot be read or summarized is a bad input, so status 1, and nothing is
    // printed to stdout.
    if (!summarize_film(dir, recipe.windows, s, error)) {
        std::fprintf(stderr, "filmcheck: %s\n", error.c_str());
        return 1;
    }
    // Notes and the early end go to stderr, so stdout carries only the figures and the checks.
    if (!s.note.empty()) std::fprintf(stderr, "filmcheck: %s\n", s.note.c_str());
    if (!s.ends_early.empty())
        std::fprintf(stderr, _("filmcheck: %s; the film ends early, and the figures are of its %d whole frames\n"),
                     s.ends_early.c_str(), s.frames);
    std::printf("%s: %d atoms, %d cells, %d blocks of 2 x 2 cells, %d frames\n", dir.c_str(), s.atoms, s.cells,
                s.blocks, s.frames);
    // A negative lost_frame means no atom was lost. The atom is then printed counting from 1,
    // while the frame is printed as stored.
    if (s.lost_frame < 0)
        std::printf("atoms      every atom keeps a neighbour within %.1f in every frame\n", neighbour_radius);
    else
        std::printf("atoms      atom %d has no neighbour within %.1f in frame %d\n", s.lost_atom + 1, neighbour_radius,
                    s.lost_frame);
    std::printf("load       largest load of a frame %.3f\n", s.largest_load);
    for (const WindowFigures& w : s.windows) print_window(w);
    std::printf("end        last frame: cells above +%.0f deg %3.0f %%, below -%.0f deg %3.0f %%\n",
                variant_threshold_deg, 100 * s.end_shares.plus, variant_threshold_deg, 100 * s.end_shares.minus);
    std::printf("           last frame: blocks above +%.0f deg %3.0f %%, below -%.0f deg %3.0f %%\n", variant_threshold_deg,
                100 * s.end_block_shares.plus, variant_threshold_deg, 100 * s.end_block_shares.minus);
    bool all_hold = true;
    // Every check is printed, even after one has failed, because all_hold only gathers the outcome
    // and never stops the loop.
    for (const CheckResult& c : check_figures(s, recipe.checks)) {
        std::printf("%-10s %s\n", c.passed ? "check" : "FAILED", c.text.c_str());
        all_hold = all_hold && c.passed;
    }
    // A failed check gives 4 even for a film that ends early. Otherwise an early end gives 3, so a
    // short film whose checks all hold exits with 3, not 0.
    if (!all_hold) return check_failed_status;
    return s.ends_early.empty() ? 0 : ends_early_status;
}

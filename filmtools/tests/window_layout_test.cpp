#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "build_table.hpp"
#include "film_files.hpp"

namespace {
struct Rect {
    int x, y, w, h;
    bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(int screen_w, int screen_h) const { return x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h; }
};

// Each prepared film played in its build on the 1280 x 1024 desktop a class uses: the
// Animation window takes 20 pixels per unit of the film's box, the charts are 400 x 220, and
// without a window manager a chart drawn over the crystal hides it.
TEST(FilmWindows, EveryWindowIsInViewBesideTheOthers)
{
    struct Film {
        const char* name;
        const BuildSettings& build;
        std::size_t atoms;  // as the launcher's captions say
    } const films[] = {{"quenby", quenby_build, 41},
                       {"tovik", tovik_build, 230},
                       {"marlo", marlo_build, 41},
                       {"sadrel", sadrel_build, 298},
                       {"pembly", pembly_build, 752}};
    for (const Film& f : films) {
        SCOPED_TRACE(f.name);
        ReferenceLattice lattice;
        std::string error;
        ASSERT_TRUE(read_reference_lattice(std::string(FILMS_SOURCE_DIR) + "/" + f.name + "/nullage.dat", lattice, error))
            << error;
        EXPECT_EQ(lattice.atoms.size(), f.atoms);
        const auto& b = lattice.box;
        const Rect animation{f.build.anim_window_pos.x, f.build.anim_window_pos.y,
                             static_cast<int>((std::fabs(b[0]) + std::fabs(b[1])) * 20),
                             static_cast<int>((std::fabs(b[2]) + std::fabs(b[3])) * 20)};
        std::vector<Rect> charts{{f.build.ekin_window_pos.x, f.build.ekin_window_pos.y, 400, 220},
                                 {f.build.epot_window_pos.x, f.build.epot_window_pos.y, 400, 220}};
        if (f.build.with_load_window) charts.push_back({f.build.load_window_pos.x, f.build.load_window_pos.y, 400, 220});
        EXPECT_TRUE(animation.inside(1280, 1024)) << animation.w << " x " << animation.h;
        for (const Rect& c : charts) {
            EXPECT_FALSE(animation.overlaps(c)) << "Animation " << animation.w << " px wide from x = " << animation.x
                                                << ", chart at x = " << c.x << ", y = " << c.y;
            EXPECT_TRUE(c.inside(1280, 1024));
        }
    }
}
}  // namespace

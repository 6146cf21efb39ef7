#include <GL/gl.h>

#include "plot_windows.hpp"

namespace {
// The clear colour set after clearing shows from the next redraw on: the first picture of a
// chart is black, every later one grey.
void begin_chart()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.4f, 0.4f, 0.4f, 0);
}

void energy_grid()
{
    glColor3f(0.6f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    for (int h = 0; h <= 100; h += 10) {
        glVertex2d(0, h);
        glVertex2d(700, h);
    }
    glEnd();
}

// A zero reference would put every point at infinity; such points sit on the offset line.
double deviation(double value, double ref, double scale) { return ref == 0 ? 0 : (value - ref) * scale / ref; }
}  // namespace

void reshape_energy_plot(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(0, 630, 0, 100, 10, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -12);
}

void draw_ekin_plot(const RunState& s, const BuildSettings& build)
{
    const Histories& h = s.hist;
    begin_chart();
    energy_grid();
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < h.energy_pos; ++i)
        glVertex2d(0.33 * i, deviation(h.ekin_hist[i], h.ekin_ref, h.ekin_scale) + build.ekin_plot_offset);
    glEnd();
}

void draw_epot_plot(const RunState& s, const BuildSettings& build)
{
    const Histories& h = s.hist;
    begin_chart();
    energy_grid();
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < h.energy_pos; ++i)
        glVertex2d(0.33 * i,
                   build.epot_plot_sign * deviation(h.epot_hist[i], h.epot_ref, h.epot_scale) + build.epot_plot_offset);
    glEnd();
}

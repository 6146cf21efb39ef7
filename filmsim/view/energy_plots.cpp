/*
 * Draws the two energy charts: each redraw clears, lays a grid of horizontal lines every 10 units
 * from 0 to 100, then joins the first energy_pos history points in one line strip, red for kinetic
 * and yellow for potential energy.
 */
#include <GL/gl.h>

#include "plot_windows.hpp"
#include "view_geometry.hpp"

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
}  // namespace

void reshape_energy_plot(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With the chart moved to depth 12 and the near plane at 10, the window spans x 0 to 756 and y
    // 0 to 120, 12/10 of the near plane's extent.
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
    // With energy_pos 0 the strip gets no vertices and only the grid shows.
    for (int i = 0; i < h.energy_pos; ++i)
        glVertex2d(energy_chart_x(i), ekin_chart_y(h, i, build));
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
        glVertex2d(energy_chart_x(i), epot_chart_y(h, i, build));
    glEnd();
}

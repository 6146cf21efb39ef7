/*
 * Draws the load-strain chart: a grid with teal axes, the raw curve in yellow and, when asked, the
 * same loads against smoothed strains in white at double width.
 */
#include <GL/gl.h>

#include "plot_windows.hpp"
#include "view_geometry.hpp"

void reshape_load_plot(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At depth 12 the window spans x -9.6 to 9.6 and y -120 to 120, so the grid of ±8 by ±100
    // keeps a margin.
    glFrustum(-8, 8, -100, 100, 10, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -12);
}

void draw_load_plot(const RunState& s, bool smoothed)
{
    const Histories& h = s.hist;
    glClear(GL_COLOR_BUFFER_BIT);
    // The grey takes effect from the next clear, so the first picture of this chart is black.
    glClearColor(0.4f, 0.4f, 0.4f, 0);
    glBegin(GL_LINES);
    for (int y = -100; y <= 100; y += 10) {
        if (y == 0)
            glColor3f(0, 0.5f, 0.5f);
        else
            glColor3f(0.6f, 0.5f, 0.5f);
        glVertex2d(-8, y);
        glVertex2d(8, y);
    }
    for (int x = -8; x <= 8; ++x) {
        if (x == 0)
            glColor3f(0, 0.5f, 0.5f);
        else
            glColor3f(0.6f, 0.5f, 0.5f);
        glVertex2d(x, -100);
        glVertex2d(x, 100);
    }
    glEnd();
    // The grid spans the strains at which a run ends.
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < h.curve_pos; ++i) glVertex2d(load_chart_x(s, i), load_chart_y(h, i));
    glEnd();
    if (!smoothed) return;
    glColor3f(1, 1, 1);
    glLineWidth(2);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < h.curve_pos; ++i) glVertex2d(smoothed_load_chart_x(s, i), load_chart_y(h, i));
    glEnd();
    // Restores width 1 so that the next redraw's grid is not drawn at width 2.
    glLineWidth(1);
}

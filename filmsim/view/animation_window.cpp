#include "animation_window.hpp"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <initializer_list>

#include "colour.hpp"
#include "integrator.hpp"

namespace {
int create_window(const char* title, WindowPos pos, int width, int height)
{
    glutInitWindowPosition(pos.x, pos.y);
    glutInitWindowSize(width, height);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    return glutCreateWindow(title);
}
}  // namespace

void create_windows(int* argc, char** argv, const RunState& s, const BuildSettings& build, ViewState& view)
{
    glutInit(argc, argv);
    // Closing any window ends the main loop and then the process with exit(0), which flushes and
    // closes the record files like every other end of the program.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    const int w = animation_width(s), h = animation_height(s);
    std::printf("w=%i\th=%i\n", w, h);
    std::fflush(stdout);
    view.anim_window = create_window("Animation", build.anim_window_pos, w, h);
    view.ekin_window = create_window("Mean Kinetic Energy vs. Time", build.ekin_window_pos, 400, 220);
    view.epot_window = create_window("Mean Potential Energy vs. Time", build.epot_window_pos, 400, 220);
    if (build.with_load_window)
        view.load_window = create_window("Load vs. Deformation", build.load_window_pos, 400, 220);
}

void init_window_gl()
{
    glEnable(GL_POINT_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
}

void reshape_animation_view(const RunState& s, int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(s.box_xmin, s.box_xmax, s.box_ymin, s.box_ymax, 12, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, 12);
}

void draw_text(void* font, const char* text)
{
    for (const char* c = text; *c; ++c) glutBitmapCharacter(font, *c);
}

namespace {
// A playback stopped at a damaged frame says so where the film was: a user who started the
// build from the launcher has no console. The text goes in lines of whole words that fit the
// window, in the label font (about 10 pixels a character).
void draw_refusal(const RunState& s)
{
    glColor3f(1, 0.4f, 0.4f);
    const int per_line = animation_width(s) / 10 > 8 ? animation_width(s) / 10 : 8;
    const char* text = s.film.refusal;
    double y = s.box_ymax - 1.5;
    char line[refusal_text_max];
    while (*text && y > s.box_ymin) {
        int n = 0, last_blank = -1;
        while (text[n] && n < per_line) {
            if (text[n] == ' ') last_blank = n;
            ++n;
        }
        if (text[n] && last_blank > 0) n = last_blank;
        for (int k = 0; k < n; ++k) line[k] = text[k];
        line[n] = '\0';
        glRasterPos2d(s.box_xmin + 0.5, y);
        draw_text(GLUT_BITMAP_HELVETICA_18, line);
        text += n;
        while (*text == ' ') ++text;
        y -= 1.2;
    }
}
}  // namespace

void draw_animation(RunState& s, ViewState& view)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 14, 0, 0, 0, 0, 1, 0);
    if (s.film.stopped) {
        draw_refusal(s);
        return;
    }

    glPushMatrix();
    const TemperatureState t = temperature_state(s);
    view.temp_label = t.label;
    glColor3f(t.colour.r, t.colour.g, t.colour.b);
    glPushMatrix();
    glRasterPos2d(1.5, s.box_ymax + 0.5);
    draw_text(GLUT_BITMAP_HELVETICA_18, view.temp_label);
    glPopMatrix();
    glBegin(GL_LINE_STRIP);
    glVertex3d(s.box_xmin - 0.2, s.box_ymin - 0.2, 0);
    glVertex3d(s.box_xmax + 0.2, s.box_ymin - 0.2, 0);
    glVertex3d(s.box_xmax + 0.2, s.box_ymax + 0.2, 0);
    glVertex3d(s.box_xmin - 0.2, s.box_ymax + 0.2, 0);
    glVertex3d(s.box_xmin - 0.2, s.box_ymin - 0.2, 0);
    glEnd();
    glPopMatrix();

    glPushMatrix();
    glColor3f(1, 1, 1);
    view.control_label = control_label_for(s.control.control_mode);
    glRasterPos2d(-s.box_xmax, s.box_ymax + 0.5);
    draw_text(GLUT_BITMAP_HELVETICA_18, view.control_label);
    glPopMatrix();

    reset_view_compensation(s);
    glRotated(-s.step.rotation * 180 / 3.14159, 0, 0, 1);
    const double cx = s.step.com_x, cy = s.step.com_y;
    for (int i = 0; i < s.nt; ++i) {
        glPushMatrix();
        const Rgb c = atom_colour(s, i);
        glColor3f(c.r, c.g, c.b);
        glPointSize(6);
        glBegin(GL_POINTS);
        glVertex2d(s.atoms.x[i] - cx, s.atoms.y[i] - cy);
        glEnd();
        glPopMatrix();
    }
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_STRIP);
    for (int k : {0, 1, 2, 3, 0}) glVertex2d(s.atoms.x[s.cell_atoms[k]] - cx, s.atoms.y[s.cell_atoms[k]] - cy);
    glEnd();
}

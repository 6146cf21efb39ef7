#include "animation_window.hpp"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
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

namespace {
// The character at `text` and the bytes it takes: messages are UTF-8 (a German catalogue's
// umlauts), the bitmap fonts Latin-1; a character beyond Latin-1 shows as '?'.
int glyph_at(const char* text, int& bytes)
{
    const auto c = static_cast<unsigned char>(text[0]);
    const auto next = static_cast<unsigned char>(text[1]);
    if (c >= 0xC2 && c <= 0xC3 && (next & 0xC0) == 0x80) {
        bytes = 2;
        return ((c & 0x1F) << 6) | (next & 0x3F);
    }
    bytes = 1;
    if (c < 0x80) return c;
    // The rest of a longer sequence is skipped with it.
    while ((static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    return '?';
}
}  // namespace

void draw_text(void* font, const char* text)
{
    for (int bytes = 1; *text; text += bytes) glutBitmapCharacter(font, glyph_at(text, bytes));
}

namespace {
struct TextLine {
    const char* start;
    int length;
};

// Lines of whole words no wider than `room` pixels in `font` (a word wider than a line is cut).
int wrap_text(const char* text, void* font, int room, TextLine* lines, int most)
{
    int count = 0;
    while (*text && count < most) {
        int n = 0, width = 0, last_blank = -1;
        while (text[n]) {
            int bytes = 1;
            const int w = glutBitmapWidth(font, glyph_at(text + n, bytes));
            if (n > 0 && width + w > room) break;
            if (text[n] == ' ') last_blank = n;
            width += w;
            n += bytes;
        }
        if (text[n] && last_blank > 0) n = last_blank;
        lines[count++] = {text, n};
        text += n;
        while (*text == ' ') ++text;
    }
    return count;
}
}  // namespace

void draw_message(const char* text, void* font, int line_height, bool band, Rgb colour)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3], margin = 6;
    TextLine lines[32];
    const int most = std::clamp((height - margin) / line_height, 1, 32);
    const int n = wrap_text(text, font, width - 2 * margin, lines, most);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const int top = band ? n * line_height + margin : height - margin;
    if (band) {
        glColor3f(0, 0, 0);
        glRecti(0, 0, width, top);
    }
    glColor3f(colour.r, colour.g, colour.b);
    for (int k = 0; k < n; ++k) {
        // The baseline sits a quarter of a line above the line's bottom, room for descenders.
        glRasterPos2i(margin, top - (k + 1) * line_height + line_height / 4);
        for (int c = 0, bytes = 1; c < lines[k].length; c += bytes)
            glutBitmapCharacter(font, glyph_at(lines[k].start + c, bytes));
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

namespace {
// Texts of the picture options along the bottom of the window, in pixels, line 0 the lowest:
// pieces of one line side by side, each in its own colour.
struct CaptionPiece {
    const char* text;
    Rgb colour;
};

void draw_caption_line(int line, const CaptionPiece* pieces, int n)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    int x = 4;
    for (int k = 0; k < n; ++k) {
        glColor3f(pieces[k].colour.r, pieces[k].colour.g, pieces[k].colour.b);
        glRasterPos2i(x, 4 + 15 * line);
        draw_text(GLUT_BITMAP_HELVETICA_12, pieces[k].text);
        x += glutBitmapLength(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char*>(pieces[k].text));
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Every cell filled by the variant of its shear.
void draw_cells(const MeanPicture& m, const double* x, const double* y, double cx, double cy)
{
    glBegin(GL_QUADS);
    for (int k = 0; k < m.n_cells; ++k) {
        const Cell& c = m.cells[k];
        const Rgb fill = variant_colour(cell_variant(cell_shear_angle(x, y, c)));
        glColor3f(fill.r, fill.g, fill.b);
        double corners[8];
        cell_fill_corners(x, y, c, corners);
        for (int v = 0; v < 4; ++v) glVertex2d(corners[2 * v] - cx, corners[2 * v + 1] - cy);
    }
    glEnd();
}

void draw_picture_captions(const ViewState& view)
{
    const Rgb white{1, 1, 1}, grey{0.6f, 0.6f, 0.6f};
    int line = 0;
    if (view.picture.cells && view.mean) {
        if (view.mean->n_cells > 0) {
            const CaptionPiece legend[] = {{"Cells (l): ", white},
                                           {"above +8 deg  ", variant_colour(CellVariant::plus)},
                                           {"square  ", grey},
                                           {"below -8 deg", variant_colour(CellVariant::minus)}};
            draw_caption_line(line++, legend, 4);
        } else {
            const CaptionPiece none[] = {{"Cells (l): not a square lattice", white}};
            draw_caption_line(line++, none, 1);
        }
    }
    if (view.picture.mean && view.mean) {
        char text[96];
        const int n = frames_in_mean(*view.mean, view.picture.mean_frames);
        if (n < view.picture.mean_frames)
            std::snprintf(text, sizeof text, "Mean of the %i frames so far, of %i (m, M)", n, view.picture.mean_frames);
        else
            std::snprintf(text, sizeof text, "Mean of the last %i frames (m, M)", n);
        const CaptionPiece mean[] = {{text, white}};
        draw_caption_line(line++, mean, 1);
    }
}
}  // namespace

void draw_animation(RunState& s, ViewState& view)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 14, 0, 0, 0, 0, 1, 0);
    // A film refused at its first frame has nothing to show but why: a user who started the
    // build from the launcher has no console.
    if (s.film.stopped && s.film.frames_read == 0) {
        draw_message(s.film.refusal, GLUT_BITMAP_HELVETICA_18, 22, false);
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
    // The mean picture's positions were taken as the window places them: it is not turned again.
    MeanPicture* m = view.mean;
    const bool mean = view.picture.mean && m && m->held > 0;
    const double* x = mean ? mean_x(*m, view.picture.mean_frames) : s.atoms.x;
    const double* y = mean ? mean_y(*m, view.picture.mean_frames) : s.atoms.y;
    const double cx = mean ? 0 : s.step.com_x, cy = mean ? 0 : s.step.com_y;
    if (!mean) glRotated(-s.step.rotation * 180 / 3.14159, 0, 0, 1);
    if (view.picture.cells && m && m->n_cells > 0) draw_cells(*m, x, y, cx, cy);
    for (int i = 0; i < s.nt; ++i) {
        glPushMatrix();
        const Rgb c = atom_colour(s, i);
        glColor3f(c.r, c.g, c.b);
        glPointSize(6);
        glBegin(GL_POINTS);
        glVertex2d(x[i] - cx, y[i] - cy);
        glEnd();
        glPopMatrix();
    }
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_STRIP);
    for (int k : {0, 1, 2, 3, 0}) glVertex2d(x[s.cell_atoms[k]] - cx, y[s.cell_atoms[k]] - cy);
    glEnd();
    draw_picture_captions(view);
    // Why the run paused by itself (a film that ends early, values no longer finite) and what to
    // do, under the picture of where it stopped.
    if (s.notice[0] != '\0') draw_message(s.notice, GLUT_BITMAP_HELVETICA_12, 15, true);
}

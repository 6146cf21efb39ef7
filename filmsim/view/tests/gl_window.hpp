#pragma once
#include <GL/freeglut.h>

#include <array>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

// A real GLUT window on the test display whose back buffer is read after drawing, before any
// swap, so the pixels are exactly what the drawing code produced.
class GlWindow {
public:
    GlWindow(int width, int height) : width_(width), height_(height)
    {
        glutInitWindowSize(width, height);
        glutInitWindowPosition(0, 0);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
        id_ = glutCreateWindow("test");
        glReadBuffer(GL_BACK);
    }
    ~GlWindow() { glutDestroyWindow(id_); }

    // RGB bytes of the pixel at column `col`, row `row` counted from the top.
    std::array<int, 3> pixel(int col, int row) const
    {
        unsigned char p[3];
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(col, height_ - 1 - row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // Whether any pixel within `radius` of (col, row) has exactly this colour.
    bool has_colour_near(int col, int row, int radius, std::array<int, 3> rgb) const
    {
        for (int r = row - radius; r <= row + radius; ++r)
            for (int c = col - radius; c <= col + radius; ++c)
                if (c >= 0 && r >= 0 && c < width_ && r < height_ && pixel(c, r) == rgb) return true;
        return false;
    }

private:
    int width_, height_;
    int id_;
};

inline constexpr std::array<int, 3> black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, blue{0, 0, 255},
    yellow{255, 255, 0}, cyan{0, 255, 255}, grey{102, 102, 102};

// GLUT needs one initialisation per process, on the display the test command provides.
class GlEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_FAIL() << "these tests draw on an X display: set DISPLAY (the test command starts Xvfb)";
        int argc = 1;
        char name[] = "filmsim_gl_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
    }
};

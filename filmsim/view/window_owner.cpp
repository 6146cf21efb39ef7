/*
 * Sets _NET_WM_PID and WM_CLASS on whatever window GLX has current; without a current display and
 * drawable it does nothing.
 */
#include "window_owner.hpp"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

void mark_window_owner(const char* instance)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (!display || !window) return;
    // Xlib takes format-32 property data as an array of long, so the pid is held in a long before
    // its address is passed.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char window_class[] = FILM_WINDOW_CLASS;
    XClassHint hint{const_cast<char*>(instance), window_class};
    XSetClassHint(display, window, &hint);
}

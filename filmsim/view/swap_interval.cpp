/*
 * Turns on vertical sync for the current GLX drawable. It tries the EXT, MESA and SGI swap-control
 * extensions in that order and calls the first one whose function it can find, with interval 1.
 */
#include "swap_interval.hpp"

#include <GL/glx.h>

#include <cstring>

namespace {
bool has_extension(const char* list, const char* name)
{
    const std::size_t n = std::strlen(name);
    for (const char* p = list ? std::strstr(list, name) : nullptr; p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

void sync_swaps_to_refresh()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // With no current context or window there is nothing to set, so it returns before any query.
    if (!display || !drawable) return;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    auto proc = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
    if (has_extension(extensions, "GLX_EXT_swap_control")) {
        using Fn = void (*)(Display*, GLXDrawable, int);
        if (auto f = reinterpret_cast<Fn>(proc("glXSwapIntervalEXT"))) f(display, drawable, 1);
    } else if (has_extension(extensions, "GLX_MESA_swap_control")) {
        using Fn = int (*)(unsigned);
        if (auto f = reinterpret_cast<Fn>(proc("glXSwapIntervalMESA"))) f(1);
    } else if (has_extension(extensions, "GLX_SGI_swap_control")) {
        using Fn = int (*)(int);
        if (auto f = reinterpret_cast<Fn>(proc("glXSwapIntervalSGI"))) f(1);
    }
}

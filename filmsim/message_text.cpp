/*
 * Looks the suite's texts up in its gettext catalogue and builds printf-style messages from the
 * translated format. In the WebAssembly build the lookup hands back the English text and choosing
 * a language does nothing. Natively, use_message_language binds the domain's catalogue directory
 * that dgettext then reads.
 */
#include "message_text.hpp"

#include <cstdarg>
#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>
#endif

namespace {
constexpr const char* text_domain = "md2d-suite";
}

#ifdef __EMSCRIPTEN__
// The pages translate on their side (po/page_catalogue.py): the engine's texts stay English.
const char* message_text(const char* english) { return english; }
void use_message_language() {}
#else
const char* message_text(const char* english) { return dgettext(text_domain, english); }

void use_message_language()
{
    std::setlocale(LC_MESSAGES, "");
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string build_tree = MD2D_BUILD_DIR "/";
    // Counts as run from the build tree only when the resolved program path starts with the build
    // directory and a slash; a failed read_symlink selects the installed catalogue.
    const bool from_build = !ec && program.string().compare(0, build_tree.size(), build_tree) == 0;
    bindtextdomain(text_domain, from_build ? MD2D_BUILD_LOCALE_DIR : MD2D_INSTALLED_LOCALE_DIR);
    // UTF-8 whatever LC_CTYPE says, which stays "C".
    bind_textdomain_codeset(text_domain, "UTF-8");
}
#endif

std::string message(const char* format, ...)
{
    const char* translated = message_text(format);
    std::va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    // Measuring with a null buffer uses up `args`, so the second pass needs the copy `again`; a
    // negative size from a bad format gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, translated, args);
    va_end(args);
    std::string text(size > 0 ? size : 0, '\0');
    // The length plus one lets vsnprintf write its terminating null into the string's own
    // terminator slot.
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, translated, again);
    va_end(again);
    return text;
}

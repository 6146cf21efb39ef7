// Writes the web edition's launcher page: its template with the launcher window's own film boxes
// and key hints filled in (its help pages come from help_pages.js, as on the other pages), so that the page and the window cannot drift apart.
//   launcher_page TEMPLATE PAGE
#include "film_boxes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string Escaped(std::string_view text)
{
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c;
        }
    }
    return html;
}

std::string Span(const char* id, const char* text)
{
    return std::string("<span id=\"") + id + "\">" + Escaped(text) + "</span>";
}

// A box per film as the window has them: caption, Play, and the description lines. Play opens the
// film's page, where the desktop starts the film's build.
std::string FilmBoxesHtml()
{
    std::string html;
    for (const FilmBox& film : FilmBoxes) {
        html += std::string("<fieldset class=\"film\" id=\"") + film.box + "\" data-film=\"" + film.directory + "\">\n";
        html += "  <legend>" + Escaped(film.caption) + "</legend>\n";
        html += std::string("  <a class=\"button play\" id=\"") + film.button + "\" href=\"film.html?film=" +
                film.directory + "\">Play</a>\n";
        html += "  <p class=\"description\">" + Span(film.firstLabel, film.firstLine);
        if (film.secondLabel)
            html += Span(film.secondLabel, film.secondLine);
        html += "</p>\n</fieldset>\n";
    }
    return html;
}

std::string KeyHintsHtml()
{
    std::string html;
    for (const KeyHint& hint : KeyHints)
        html += "<li>" + Span(hint.label, hint.text) + "</li>\n";
    return html;
}

// Puts `text` in the place of `marker`, which the template must hold exactly once.
bool Fill(std::string& page, const std::string& pageName, std::string_view marker, const std::string& text)
{
    const std::size_t at = page.find(marker);
    const std::size_t again = at == std::string::npos ? at : page.find(marker, at + marker.size());
    if (at == std::string::npos || again != std::string::npos) {
        const std::string where =
            at == std::string::npos
                ? "does not hold it"
                : "holds it again on line " + std::to_string(1 + std::count(page.begin(), page.begin() + again, '\n'));
        std::fprintf(stderr, "launcher_page: %s: the marker %.*s must stand once; the file %s.\n", pageName.c_str(),
                     static_cast<int>(marker.size()), marker.data(), where.c_str());
        return false;
    }
    page.replace(at, marker.size(), text);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: launcher_page TEMPLATE PAGE\n");
        return 2;
    }
    const std::string templateName = argv[1];
    const std::string pageName = argv[2];

    std::ifstream in(templateName, std::ios::binary);
    std::ostringstream read;
    if (!(in && read << in.rdbuf())) {
        std::fprintf(stderr, "launcher_page: %s: cannot be read: %s.\n", templateName.c_str(), std::strerror(errno));
        return 1;
    }
    std::string page = read.str();
    if (!Fill(page, templateName, "@FILM_BOXES@", FilmBoxesHtml()) ||
        !Fill(page, templateName, "@KEY_HINTS@", KeyHintsHtml()))
        return 1;

    // Written beside and then renamed, so that a failed write never leaves half a page.
    const std::string part = pageName + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << page;
        out.close();
        if (!out) {
            std::fprintf(stderr, "launcher_page: %s: cannot be written: %s.\n", part.c_str(), std::strerror(errno));
            std::remove(part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), pageName.c_str()) != 0) {
        std::fprintf(stderr, "launcher_page: %s: cannot be replaced: %s.\n", pageName.c_str(), std::strerror(errno));
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}

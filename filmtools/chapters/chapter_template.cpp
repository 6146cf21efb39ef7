// Writes the template of the chapters' catalogue (po/chapters/chapters.pot): the text of every
// chapter of the given recipes, "TITLE: what to watch", once, with the recipes and frames it
// comes from. The film page and filmvideo show a chapter in the reader's language through it.
// Read with the recipe reader of the film tools, so the catalogue holds exactly what they show.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "recipe.hpp"

namespace {

// A text as a PO string: the recipe reader lets only printable ASCII through, so only the
// backslash and the quote need escaping.
std::string po_string(const std::string& text)
{
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '\\' || ch == '"') out += '\\';
        out += ch;
    }
    return out + '"';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: chapter_template SOURCE_DIR RECIPE...\n"
                   "  writes the catalogue template of the recipes' chapters to standard output,\n"
                   "  naming each recipe relative to SOURCE_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path source_dir = argv[1];
    struct Entry {
        std::vector<std::string> where;  // "FILE, frame N", in the order of the arguments
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> order;
    for (int i = 2; i < argc; ++i) {
        Recipe recipe;
        std::string error;
        if (!read_recipe(argv[i], recipe, error, RecipeUse::recording)) {
            std::fprintf(stderr, "chapter_template: %s\n", error.c_str());
            return 1;
        }
        const std::string name = std::filesystem::path(argv[i]).lexically_relative(source_dir).generic_string();
        for (const Chapter& c : recipe.chapters) {
            auto [at, added] = entries.try_emplace(c.caption);
            if (added) order.push_back(c.caption);
            at->second.where.push_back(name + ", frame " + std::to_string(c.frame));
        }
    }
    // No creation date: the same recipes give the same template, byte for byte.
    std::fputs("# The chapters of the films' recipes (films/*/recipe), as the film page and filmvideo show them.\n"
               "# A translation keeps the form \"TITLE: what to watch\": the title is its part before the\n"
               "# first colon. Written by the build's chapter_template; scripts/update-doc-po.sh updates it.\n"
               "msgid \"\"\n"
               "msgstr \"\"\n"
               "\"Project-Id-Version: md2d-suite\\n\"\n"
               "\"Report-Msgid-Bugs-To: md2d-suite@example.org\\n\"\n"
               "\"MIME-Version: 1.0\\n\"\n"
               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "\"Content-Transfer-Encoding: 8bit\\n\"\n",
               stdout);
    for (const std::string& text : order) {
        std::fputs("\n", stdout);
        for (const std::string& where : entries[text].where) std::printf("#. %s\n", where.c_str());
        std::printf("msgid %s\nmsgstr \"\"\n", po_string(text).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

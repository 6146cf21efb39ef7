// Writes a recorded film folder in the formats other tools read: the film as extended XYZ and
// the energy log as CSV.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "film_export.hpp"
#include "output_file.hpp"
#include "message_text.hpp"
#include "suite_version.hpp"

namespace {
namespace fs = std::filesystem;

struct Options {
    std::string xyz, csv, dir;
    bool raw = false;
};

constexpr const char* usage_text = N_(
    "usage: filmexport [--xyz FILE] [--csv FILE] [--raw] DIR\n"
    "  --xyz FILE  the film DIR/film.dat as extended XYZ, as the Animation window shows it\n"
    "  --csv FILE  the energy log DIR/energie.dat as CSV, a line per whole film frame\n"
    "  --raw       the recorded positions in a cell that holds them (the box, widened where needed),\n"
    "              less the cell's lower corner, which the comment line gives as cell_corner\n"
    "  --help      this text;  --version  the version\n"
    "exit status: 0 written; 1 nothing written (bad call or input);\n"
    "  3 written from the whole frames of a film that ends early (a cut or damaged frame, named)\n");

// The outputs were written, from the whole frames of a film that ends early.
constexpr int ends_early_status = 3;

void usage() { std::fputs(_(usage_text), stderr); }

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--xyz" || arg == "--csv") && i + 1 < argc)
            (arg == "--xyz" ? o.xyz : o.csv) = argv[++i];
        else if (arg == "--raw")
            o.raw = true;
        else if (!arg.empty() && arg[0] != '-' && o.dir.empty())
            o.dir = arg;
        else
            return false;
    }
    return !o.dir.empty() && (!o.xyz.empty() || !o.csv.empty());
}

// An output that is one of the inputs would replace the record it is made from.
bool overwrites_input(const Options& o, const std::string& output)
{
    std::error_code ec;
    for (const char* name : {"nullage.dat", "film.dat", "energie.dat"})
        if (fs::equivalent(output, fs::path(o.dir) / name, ec)) return true;
    return false;
}

// Every output must be a new name or a regular file, no input, and not the other output.
std::string outputs_problem(const Options& o)
{
    for (const std::string* output : {&o.xyz, &o.csv}) {
        if (output->empty()) continue;
        if (overwrites_input(o, *output)) return message("%s: is an input of the export and stays as it is", output->c_str());
        if (const std::string problem = output_problem(*output); !problem.empty()) return *output + ": " + problem;
    }
    if (!o.xyz.empty() && !o.csv.empty() && same_output(o.xyz, o.csv))
        return message("%s: is also the --xyz output; give the two outputs two names", o.csv.c_str());
    return "";
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "filmexport: %s\n", message.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv)
{
    use_message_language();
    answer_help_or_version(argc, argv, "filmexport", _(usage_text), _("Report bugs to <%s>.\n"));
    Options o;
    if (!parse_options(argc, argv, o)) {
        usage();
        return 1;
    }
    std::error_code ec;
    if (!fs::is_directory(o.dir, ec)) return fail(message("%s: is not a folder", o.dir.c_str()));
    if (const std::string problem = outputs_problem(o); !problem.empty()) return fail(problem);

    // Both files are made first and put in place together, so a fault in either leaves both
    // outputs as they were.
    OutputFile xyz, csv;
    std::string error;
    // Both outputs read the film the same way, so they meet the same ends and say them once.
    ReadNotes notes;
    if (!o.xyz.empty() &&
        !(xyz.open(o.xyz, error) && write_film_xyz(o.dir, xyz.stream(), !o.raw, notes, error) && xyz.finish(error)))
        return fail(error);
    if (!o.csv.empty() &&
        !(csv.open(o.csv, error) && write_energy_csv(o.dir, csv.stream(), notes, error) && csv.finish(error)))
        return fail(error);
    if (!commit_together(o.xyz.empty() ? nullptr : &xyz, o.csv.empty() ? nullptr : &csv, error)) return fail(error);
    if (!notes.left_out.empty()) std::fprintf(stderr, "filmexport: %s\n", notes.left_out.c_str());
    if (notes.ends_early.empty()) return 0;
    std::fprintf(stderr, _("filmexport: %s; the film ends early, and the export holds its %lld whole frames\n"),
                 notes.ends_early.c_str(), static_cast<long long>(notes.frames));
    return ends_early_status;
}

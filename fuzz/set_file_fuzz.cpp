// One of the five set files (FUZZ_FILE_NAME): no input crashes its reader; a refusal names the
// file; an accepted set fits its capacity and names only atoms of the crystal.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_dir.hpp"
#include "lattice.hpp"
#include "refusal.hpp"

namespace {
// The crystal size every input is read against: an accepted set may name only atoms 0 to 11.
constexpr int atoms_in_crystal = 12;

// How to run and check one set file: its reader, its capacity, and accessors for its index table
// and count; a null table means the atoms are read from the lager entries instead.
struct SetReader {
    const char* file;
    bool (*read)(RunState&, std::string&, std::string&);
    int capacity;
    const int* (*table)(const RunState&);
    int (*count)(const RunState&);
};

const SetReader readers[] = {
    {"lastrand.dat", read_lastrand, max_lastrand, [](const RunState& s) -> const int* { return s.sets.lastrand; },
     [](const RunState& s) { return s.sets.n_lastrand; }},
    {"dehnrand.dat", read_dehnrand, max_dehnrand, [](const RunState& s) -> const int* { return s.sets.dehnrand; },
     [](const RunState& s) { return s.sets.n_dehnrand; }},
    {"fixrand.dat", read_fixrand, max_fixrand, [](const RunState& s) -> const int* { return s.sets.fixrand; },
     [](const RunState& s) { return s.sets.n_fixrand; }},
    {"subsys.dat", read_subsys, max_subsys, [](const RunState& s) -> const int* { return s.sets.subsys; },
     [](const RunState& s) { return s.sets.n_subsys; }},
    {"lager.dat", read_lager, max_lager, nullptr, [](const RunState& s) { return s.sets.n_lager; }},
};

// Picks the entry whose file matches FUZZ_FILE_NAME; a build naming none of the five aborts at its
// first input.
const SetReader& reader()
{
    for (const SetReader& r : readers)
        if (std::strcmp(r.file, FUZZ_FILE_NAME) == 0) return r;
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Chosen once per process, since the file name is fixed when the target is built.
    static const SetReader& r = reader();
    enter_fuzz_dir();
    write_fuzz_file(r.file, data, size);
    static const auto s = std::make_unique<RunState>();
    s->nt = atoms_in_crystal;
    std::string console, error;
    if (!r.read(*s, console, error)) {
        check_refusal(error, r.file);
        return 0;
    }
    const int n = r.count(*s);
    require(n >= 0 && n <= r.capacity);
    for (int k = 0; k < n; ++k) {
        // lager.dat keeps each atom inside an entry rather than in a plain index table.
        const int atom = r.table ? r.table(*s)[k] : s->sets.lager[k].atom;
        require(atom >= 0 && atom < s->nt);
    }
    return 0;
}

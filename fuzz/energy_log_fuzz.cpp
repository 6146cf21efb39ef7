// Arbitrary bytes as "energie.dat" for the energy log reader that filmcheck and filmexport use:
// no input may crash or hang it, a line it takes holds 16 finite numbers, and once it refuses
// a line it stays there.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto r = std::make_unique<EnergyLogReader>();
    r->file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!r->file) return 0;
    double fields[energy_fields];
    RecordRead last = RecordRead::taken;
    // Every line taken consumes at least one byte, so the input bounds the loop.
    std::size_t taken = 0;
    while ((last = read_energy_record(*r, fields)) == RecordRead::taken) {
        for (double v : fields)
            if (!std::isfinite(v)) std::abort();
        if (++taken > size) std::abort();
    }
    if ((last == RecordRead::damaged) != (r->refusal[0] != '\0')) std::abort();
    if (read_energy_record(*r, fields) != last) std::abort();
    std::fclose(r->file);
    return 0;
}

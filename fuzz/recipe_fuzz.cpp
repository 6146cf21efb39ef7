// A film's "recipe": no input crashes the reader; a refusal names the file without a raw
// control byte; an accepted recipe gives a seed and at least one frame, windows whose first
// frame comes before the last, within the frames when the checks read it; what the checks
// accept a recorder accepts alike.
#include <cstdint>
#include <string>

#include "recipe.hpp"
#include "refusal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recipe checks, recording;
    std::string checks_error, recording_error;
    const bool for_checks = parse_recipe("recipe", text, checks, checks_error);
    const bool for_recording = parse_recipe("recipe", text, recording, recording_error, RecipeUse::recording);
    if (!for_checks) check_refusal(checks_error, "recipe");
    if (!for_recording) {
        check_refusal(recording_error, "recipe");
        require(!for_checks);
        return 0;
    }
    require(recording.frames >= 1);
    for (const CheckWindow& w : recording.windows) require(w.frames.first >= 0 && w.frames.first < w.frames.last);
    if (for_checks) {
        require(checks.seed == recording.seed && checks.frames == recording.frames);
        for (const CheckWindow& w : checks.windows) require(w.frames.last <= checks.frames);
    }
    return 0;
}

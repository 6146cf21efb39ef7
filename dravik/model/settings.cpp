#include "piston_box.h"

#include <cmath>

namespace dravik {

bool SetTemperature(PistonBox& box, double temperature)
{
    // A negative temperature would ask the walls for an imaginary speed, and one whose double
    // is not finite for an infinite one.
    if (!std::isfinite(2.0 * temperature) || temperature < 0.0)
        return false;
    box.Temperature = temperature;
    box.WallSpeedSq = 2.0 * temperature;
    return true;
}

bool SetInitialPressure(PistonBox& box, double pressure)
{
    // The pressure is also the piston's mass in an impact; a negative mass
    // (and -1 in particular, a division by zero) has no meaning there; nor has a load on the
    // piston that is no finite number.
    if (!std::isfinite(PistonLoadFactor * pressure) || pressure < 0.0)
        return false;
    box.InitialPressure = pressure;
    return true;
}

bool SetParticleCount(PistonBox& box, int count)
{
    if (count < 0 || count > MaxParticles)
        return false;
    box.ParticleCount = count;
    return true;
}

void SetRandomSeed(PistonBox& box, std::uint32_t seed) { box.RandomState = seed; }

}  // namespace dravik

#include "piston_box.h"

namespace dravik {

void DecreasePressure(PistonBox& box, PressureObserver* observer)
{
    if (observer)
        observer->EquilibriumReached(box);

    box.Pressure -= box.PressureStep;
    if (box.Pressure < 0.0)
        box.Pressure = 0.0;

    // The next equilibrium is sought from the mean just reached.
    box.SumV = box.MeanV;
    box.Samples = 1;
    box.SumV2 = box.MeanV * box.MeanV;

    if (observer)
        observer->PressureLowered(box);
}

}  // namespace dravik

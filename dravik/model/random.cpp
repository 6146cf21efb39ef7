#include "piston_box.h"

namespace dravik {

double NextRandom(PistonBox& box)
{
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    box.RandomState = box.RandomState * 134775813u + 1u;
    return box.RandomState / 4294967296.0;
}

}  // namespace dravik

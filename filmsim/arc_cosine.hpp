#pragma once

// The arc cosine in radians of c in [-1, 1], from + - * / and the square root alone, which
// every IEEE machine rounds alike; the C libraries' acos differ in the last bit from one
// library to the next, and the shear angle enters the records.
double arc_cosine(double c);

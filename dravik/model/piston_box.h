#pragma once

#include <cstdint>

// The piston-box gas: at most 101 point particles of mass 1 in an open-topped
// box with thermal floor and side walls, closed by a piston loaded with the
// pressure. Slot 0 of every per-particle array is unused so that particle m
// lives in slot m, as the lattice and the drawing number them.
namespace dravik {

inline constexpr int MaxParticles = 101;
inline constexpr int Slots = MaxParticles + 1;

inline constexpr double TimeStepLength = 0.005;
inline constexpr double LeftWall = 50.0;
inline constexpr double RightWall = 300.0;
inline constexpr double Floor = 40.0;
inline constexpr double LatticeSpacing = 17.0;
inline constexpr double StartJitter = 0.001;
inline constexpr double PairLength = 31.622776;
inline constexpr double PairStrength = 80.0;
inline constexpr double CutOff = 100.0;
inline constexpr double PistonLoadFactor = 5.0;
inline constexpr int MinimumSamples = 10000;
inline constexpr double ErrorFactor = 10.0;

// Pairs closer than this are pushed apart with the force at this distance.
// The repulsive core keeps particles about a third of PairLength apart even
// at the highest temperature the controls allow, so ordinary runs never get
// here; it only keeps a pair that was put (nearly) onto one point finite.
inline constexpr double MinPairDistance = PairLength / 10.0;

struct PistonBox {
    int ParticleCount = 0;
    double XPrev[Slots] = {}, X[Slots] = {}, XNext[Slots] = {};
    double YPrev[Slots] = {}, Y[Slots] = {}, YNext[Slots] = {};
    double AccX[Slots] = {}, AccY[Slots] = {};
    double Dist[Slots][Slots] = {};
    double Force[Slots][Slots] = {};
    // Force / Dist of each pair (0 where there is no force), worked out once per pair.
    double ForceOverDist[Slots][Slots] = {};
    double PistonPrev = 0, Piston = 0, PistonNext = 0;
    double Pressure = 0;
    double InitialPressure = 0;
    double PressureStep = 0;
    double DvThreshold = 0;
    double Temperature = 0;
    double WallSpeedSq = 0;
    double SumV = 0, SumV2 = 0;
    int Samples = 0;
    double MeanV = 0;
    double SigmaV = 0;
    double DeltaV = 0;
    std::uint32_t RandomState = 0;
};

// Told about every pressure decrease: first at the equilibrium point that is
// being left (mean volume and old pressure), then once the pressure is lowered.
class PressureObserver {
public:
    virtual void EquilibriumReached(const PistonBox& box) = 0;
    virtual void PressureLowered(const PistonBox& box) = 0;

protected:
    ~PressureObserver() = default;
};

// Advances the linear congruential generator and returns a value in [0, 1).
double NextRandom(PistonBox& box);

// Lattice start size: round(sqrt(N) + 0.5) with halves to even.
int LatticeSize(int particleCount);

// Sets up particles, piston, pressure and statistics. Returns false and
// changes nothing when there are no particles to simulate.
bool StartRun(PistonBox& box);

// One position-Verlet step with impacts, thermal walls and the volume
// statistics; lowers the pressure itself when automaticDecrease is on and
// the mean volume has settled.
void TimeStep(PistonBox& box, bool automaticDecrease, PressureObserver* observer);

// Marks the current equilibrium point and lowers the pressure by one step.
void DecreasePressure(PistonBox& box, PressureObserver* observer);

// Setters for the values that the controls change. Each refuses a value that
// would break the model (returns false and keeps the old value).
bool SetTemperature(PistonBox& box, double temperature);
bool SetInitialPressure(PistonBox& box, double pressure);
bool SetParticleCount(PistonBox& box, int count);

// Where the random sequence starts. The desktop program never calls it: its
// sequence starts at 0 at every program start, as its first run always has.
void SetRandomSeed(PistonBox& box, std::uint32_t seed);

}  // namespace dravik

#pragma once
// Smooth pseudo-random noise for the textures of the board art. The lattice repeats every
// `period` cells, so a texture built from it tiles without seams when the picture is a whole
// number of periods wide.

#include <QColor>
#include <cstdint>

namespace art {

// Noise in 0..1 at lattice coordinates (x, y).
double PeriodicNoise(double x, double y, int period, uint32_t seed);

// Several octaves of PeriodicNoise, each of twice the frequency and half the weight; 0..1.
double FractalNoise(double x, double y, int period, int octaves, uint32_t seed);

double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double x);
QColor Mix(const QColor& a, const QColor& b, double t);

}  // namespace art

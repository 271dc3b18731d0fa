/*
 * Value noise on a square lattice. Hash turns a wrapped lattice corner and a seed into a
 * pseudo-random number, and Lattice scales that to 0..1. PeriodicNoise blends the four corners
 * around a point along the Fade curve. FractalNoise sums octaves of it and divides by the summed
 * weights, so its result also stays in 0..1. Mix, Clamp01 and SmoothStep shape such values into
 * colours.
 */
#include "app/art/noise.h"

#include <cmath>

namespace art {

namespace {

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

double Lattice(int x, int y, int period, uint32_t seed) {
  // The wrap holds for negative coordinates too: with period 64, x = -1 gives ((-1 % 64) + 64) %
  // 64 = 63, so cell -1 hashes the same as cell 63.
  const int px = ((x % period) + period) % period;
  const int py = ((y % period) + period) % period;
  // The low 24 bits divided by their largest value give a number from 0 to 1, both ends included.
  return (Hash(px, py, seed) & 0xffffff) / static_cast<double>(0xffffff);
}

double Fade(double t) {
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

double PeriodicNoise(double x, double y, int period, uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const double tx = Fade(x - fx);
  const double ty = Fade(y - fy);
  const double a = Lattice(ix, iy, period, seed);
  const double b = Lattice(ix + 1, iy, period, seed);
  const double c = Lattice(ix, iy + 1, period, seed);
  const double d = Lattice(ix + 1, iy + 1, period, seed);
  // Blends along x on the lower and the upper row, then between the rows by ty; with all four
  // corners in 0..1, the result is too.
  return (a + (b - a) * tx) * (1.0 - ty) + (c + (d - c) * tx) * ty;
}

double FractalNoise(double x, double y, int period, int octaves, uint32_t seed) {
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave uses a different seed: seed, seed + 101, seed + 202 and so on.
    sum += weight * PeriodicNoise(x, y, period, seed + i * 101);
    total += weight;
    x *= 2.0;
    y *= 2.0;
    // The period doubles with the coordinates, so every octave repeats over the same distance as
    // the first.
    period *= 2;
    weight *= 0.5;
  }
  return sum / total;
}

double Clamp01(double v) {
  return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
}

double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  t = Clamp01(t);
  return QColor::fromRgbF(
      a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
      a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace art

// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/polar_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace voxtrel::contest_run {
namespace {

struct Place {
  double latitude;
  double longitude;
};

// A point near the middle of each CQ zone, 1 to 40: rough, but enough to tell a path over the pole from
// one across the middle latitudes.
constexpr std::array<Place, 40> kZoneMiddles{{
    {65, -150}, {58, -75},  {40, -120}, {40, -95}, {40, -75}, {20, -100}, {12, -85}, {18, -70}, {5, -65},   {-5, -78},
    {-10, -50}, {-30, -70}, {-35, -60}, {48, 0},   {45, 15},  {55, 35},   {55, 65},  {55, 95},  {60, 140},  {38, 30},
    {28, 50},   {22, 78},   {45, 100},  {30, 115}, {36, 135}, {15, 100},  {12, 140}, {0, 115},  {-25, 120}, {-28, 145},
    {0, -160},  {-25, 170}, {30, 0},    {25, 25},  {5, 0},    {-8, 20},   {5, 40},   {-28, 25}, {-20, 55},  {80, -20},
}};
constexpr double kAuroralLatitude = 60.0;

struct Vector {
  double x, y, z;
};

Vector unit(const Place& place) {
  const double lat = place.latitude * std::numbers::pi / 180.0;
  const double lon = place.longitude * std::numbers::pi / 180.0;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

}  // namespace

bool isPolarPath(std::int64_t fromCqZone, std::int64_t toCqZone) {
  if (fromCqZone < 1 || fromCqZone > 40 || toCqZone < 1 || toCqZone > 40) return false;
  const Vector a = unit(kZoneMiddles[static_cast<std::size_t>(fromCqZone - 1)]);
  const Vector b = unit(kZoneMiddles[static_cast<std::size_t>(toCqZone - 1)]);
  // Walk the short arc and look at the highest latitude on it.
  const double angle = std::acos(std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0));
  constexpr int kSteps = 32;
  for (int step = 0; step <= kSteps; ++step) {
    const double t = static_cast<double>(step) / kSteps;
    double wa = 1.0 - t, wb = t;
    if (angle > 1e-9) {
      wa = std::sin((1.0 - t) * angle) / std::sin(angle);
      wb = std::sin(t * angle) / std::sin(angle);
    }
    const double z = wa * a.z + wb * b.z;
    if (std::abs(std::asin(std::clamp(z, -1.0, 1.0))) * 180.0 / std::numbers::pi > kAuroralLatitude) return true;
  }
  return false;
}

}  // namespace voxtrel::contest_run

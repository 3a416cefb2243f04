#pragma once
// Sizes are kept in twips as designed (1440 to the logical inch); windows are laid out at
// 96 logical dots per inch, 15 twips to the pixel.

#include <cmath>

namespace Twips {
constexpr double kPerPixel = 1440.0 / 96.0;

inline int toPixels(double twips) { return int(std::lround(twips / kPerPixel)); }
inline double fromPixels(int pixels) { return pixels * kPerPixel; }
}

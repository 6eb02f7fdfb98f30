#pragma once

#include "mdlColorPicker.h"

#include <ostream>

// Colours in test failures as (red, green, blue).
namespace mdlColorPicker {
inline void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
} // namespace mdlColorPicker

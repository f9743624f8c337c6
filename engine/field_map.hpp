// The engine's character map printer: one real grid plane (y fastest) as a table of integers
// over a map window, with a 16-character label and the scale in the head. The set-up phase
// prints the sheet conductance with it; the output step prints the field maps.
#pragma once
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/char_map.hpp"

namespace sheet::engine {

// The map text for a given scale: an asterisk rule (3 per column), the label and "Scale=", the
// column numbers, one line per window row with A/scale rounded half away from zero (asterisks
// when it does not fit 3 columns), and the closing rule.
std::string format_field_map(int NX, int NY, std::string_view label, std::span<const float> A, float scale,
                             const MapWindow& window);

// Writes the map to `out`. With mode <= 0 the scale is chosen (the largest magnitude prints as
// 99 to 999, 99 when both signs occur, an all-negative plane as positive numbers) and returned
// in `scale`; with mode > 0 the given scale is used.
void print_field_map(int mode, int NX, int NY, std::string_view label, std::span<const float> A, float& scale,
                     const MapWindow& window, std::ostream& out);

}  // namespace sheet::engine

// Induction arrows over the conductance map: the real and imaginary arrows of every K-th cell in
// both directions, on a grey conductance scale, with a reference arrow of length 0.5.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "export/picture_maps.hpp"

namespace sheet::exporter {

enum class ArrowConvention {
    parkinson,  // (−Re Tzx, −Re Tzy): the real arrow points towards conductors
    wiese       // (+Re Tzx, +Re Tzy): the real arrow points away from them
};

// The arrows of one cell, {real x, real y, imaginary x, imaginary y}: Parkinson arrows as given,
// or turned into `convention`.
std::array<float, 4> arrows_in(ArrowConvention convention, const std::array<float, 4>& parkinson);

struct ArrowMap {
    ModelCaption caption;
    GridGeometry grid;
    std::vector<float> conductance;
    std::vector<std::array<float, 4>> parkinson;  // per cell, y index fastest: {Re x, Re y, Im x, Im y}
    ArrowConvention convention = ArrowConvention::parkinson;
    int every = 1;  // an arrow in every K-th cell along x and y
};

// The default thinning: at most about 24 arrows along either side.
int default_arrow_step(const GridGeometry& grid);

// The length of the reference arrow below the map: the largest 1, 2 or 5 times a power of ten
// that is not longer than the longest drawn arrow (`longest`), or than 0.05 when every arrow is
// shorter; so the reference is between 0.4 and 1 times the longest arrow.
double reference_arrow_length(double longest);

// The length in km that an arrow of length 1 is drawn with: the longest drawn arrow (`longest`)
// spans 90 % of the distance between drawn arrows, unless that would draw the reference arrow
// longer than 45 % of the map's width; arrows all shorter than 0.05 are drawn as if the longest
// were 0.05.
double arrow_scale_km(const GridGeometry& grid, int every, double longest);

PictureText arrow_picture(const ArrowMap& map, const PictureNames& names, const PictureSize& size);

}  // namespace sheet::exporter

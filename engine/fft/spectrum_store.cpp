/*
 * Keeps each doubled-grid array as 8 plane-sized vectors in a map keyed by unit number: real part
 * in the first 4, imaginary part in the next 4. Arrays written at overlapping first units
 * therefore share units, the last write winning.
 */
#include "engine/fft/spectrum_store.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sheet::fft {

namespace {

// 4 units of NXY values per part, which makes up the NTOT = 4·NXY values of one part.
constexpr int units_per_part = unit::per_doubled_array / 2;

}  // namespace

void MemorySpectrumStore::check_sizes(std::size_t re_size, std::size_t im_size) const {
    if (re_size != shape_.ntot() || im_size != shape_.ntot())
        throw std::invalid_argument("MemorySpectrumStore: an array is not a doubled-grid array");
}

void MemorySpectrumStore::read(int first_unit, std::span<float> re, std::span<float> im) {
    check_sizes(re.size(), im.size());
    const std::size_t plane = shape_.nxy();
    for (int k = 0; k < unit::per_doubled_array; ++k) {
        const auto found = units_.find(first_unit + k);
        if (found == units_.end())
            throw std::out_of_range("MemorySpectrumStore: unit " + std::to_string(first_unit + k) +
                                    " was never written");
        // Unit k goes to part re for k < 4 and im otherwise, at offset (k mod 4)·NXY; for example,
        // k = 5 lands in im at NXY.
        auto target = k < units_per_part ? re : im;
        std::ranges::copy(found->second, target.begin() + (k % units_per_part) * plane);
    }
}

void MemorySpectrumStore::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    check_sizes(re.size(), im.size());
    const std::size_t plane = shape_.nxy();
    for (int k = 0; k < unit::per_doubled_array; ++k) {
        const auto source = (k < units_per_part ? re : im).subspan((k % units_per_part) * plane, plane);
        // assign replaces whatever the unit held before.
        units_[first_unit + k].assign(source.begin(), source.end());
    }
}

}  // namespace sheet::fft

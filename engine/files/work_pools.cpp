/*
 * Maps plane numbers onto pools A and C: planes 1 to 4 lie in the real half and planes 5 to 8 in
 * the imaginary half, each NXY floats long.
 */
#include "engine/files/work_pools.hpp"

#include <stdexcept>

namespace sheet::engine {

WorkPools::WorkPools(fft::GridShape shape)
    : nxy_(static_cast<std::int32_t>(shape.nxy())), a_(shape), c_(shape), b_(shape.nxy()), d_(shape.nxy()) {}

std::span<float> WorkPools::plane(fft::DoubledGrid& pool, int k) {
    if (k < 1 || k > 8) throw std::out_of_range("pool plane number outside 1..8");
    const auto n = static_cast<std::size_t>(nxy_);
    // For k = 6 this is the imaginary half at offset (5 % 4)·NXY, that is, words NXY to 2·NXY − 1.
    return doubled(pool, k <= 4 ? 1 : 2).subspan(static_cast<std::size_t>((k - 1) % 4) * n, n);
}

std::span<float> WorkPools::doubled(fft::DoubledGrid& pool, int h) {
    if (h < 1 || h > 2) throw std::out_of_range("doubled-grid plane number outside 1..2");
    return h == 1 ? pool.re() : pool.im();
}

}  // namespace sheet::engine

/*
 * Holds the four pools as vectors sized from NXY and hands out bounds-checked spans into them. No
 * shown member resizes a vector, so the spans stay valid while the pools live.
 */
#include "engine/work_pools.hpp"

#include <stdexcept>

namespace sheet::engine {

WorkPools::WorkPools(std::int32_t NXY)
    : nxy_(NXY),
      a_(8 * static_cast<std::size_t>(NXY)),
      b_(static_cast<std::size_t>(NXY)),
      c_(8 * static_cast<std::size_t>(NXY)),
      d_(static_cast<std::size_t>(NXY)) {}

std::span<float> WorkPools::plane(std::vector<float>& pool, int k) {
    if (k < 1 || k > 8) throw std::out_of_range("pool plane number outside 1..8");
    const auto n = static_cast<std::size_t>(nxy_);
    // With NXY = 100, A(3) covers elements 200..299 of pool A.
    return std::span<float>(pool).subspan(static_cast<std::size_t>(k - 1) * n, n);
}

std::span<float> WorkPools::doubled(std::vector<float>& pool, int h) {
    if (h < 1 || h > 2) throw std::out_of_range("doubled-grid plane number outside 1..2");
    const auto n = 4 * static_cast<std::size_t>(nxy_);
    return std::span<float>(pool).subspan(static_cast<std::size_t>(h - 1) * n, n);
}

}  // namespace sheet::engine

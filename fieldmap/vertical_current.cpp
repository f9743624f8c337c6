/*
 * Computes one part of Jz. sheet_current forms jx = S Ex and jy = S Ey, and the interior loop
 * differences them through GridView over each cell's 3 by 3 neighbourhood. copy_edges then fills
 * the border from the finished interior. Arrays smaller than the grid throw std::invalid_argument,
 * and grids under three cells either way return zeros.
 */
#include "fieldmap/vertical_current.hpp"

#include <stdexcept>

namespace sheet::fieldmap {

namespace {

// A(j, i) of a column-by-column NX by NY array, 1-based indices.
class GridView {
public:
    GridView(std::span<float> a, int NY) : a_(a), NY_(NY) {}
    // j is the row within a column and i the column, giving entry (i - 1) * NY + (j - 1).
    float& operator()(int j, int i) const { return a_[static_cast<std::size_t>(i - 1) * NY_ + (j - 1)]; }

private:
    std::span<float> a_;
    int NY_;
};

std::vector<float> sheet_current(std::span<const float> S, std::span<const float> E) {
    std::vector<float> j(S.size());
    for (std::size_t k = 0; k < S.size(); ++k) j[k] = S[k] * E[k];
    return j;
}

void copy_edges(int NX, int NY, const GridView& jz) {
    for (int i = 2; i <= NX - 1; ++i) {
        jz(1, i) = jz(2, i);
        jz(NY, i) = jz(NY - 1, i);
    }
    for (int j = 2; j <= NY - 1; ++j) {
        jz(j, 1) = jz(j, 2);
        jz(j, NX) = jz(j, NX - 1);
    }
    // Corners take their diagonal inner cell, not an edge cell; on a 3 by 3 grid every border cell
    // copies the single interior cell (2, 2).
    jz(1, 1) = jz(2, 2);
    jz(1, NX) = jz(2, NX - 1);
    jz(NY, 1) = jz(NY - 1, 2);
    jz(NY, NX) = jz(NY - 1, NX - 1);
}

}  // namespace

std::vector<float> vertical_current(int NX, int NY, float DX, float DY, std::span<const float> S,
                                    std::span<const float> Ex, std::span<const float> Ey) {
    const std::size_t cells = static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY);
    if (NX < 1 || NY < 1 || S.size() < cells || Ex.size() < cells || Ey.size() < cells) {
        throw std::invalid_argument("verticalCurrent: arrays smaller than the grid");
    }
    std::vector<float> result(cells, 0.0f);
    // A grid less than three cells wide has no interior cell to difference or to copy from:
    // its Jz stays zero.
    if (NX < 3 || NY < 3) return result;

    // Only the first NX * NY entries of each input are used; longer arrays are accepted.
    std::vector<float> jx_data = sheet_current(S.first(cells), Ex.first(cells));
    std::vector<float> jy_data = sheet_current(S.first(cells), Ey.first(cells));
    const GridView jx(jx_data, NY);
    const GridView jy(jy_data, NY);
    const GridView jz(result, NY);
    // 8 is the sum of the weights 1, 2, 1 times the two cells a central difference spans.
    const float eight_dx = 8.0f * DX;
    const float eight_dy = 8.0f * DY;
    for (int i = 2; i <= NX - 1; ++i) {
        for (int j = 2; j <= NY - 1; ++j) {
            const float dx = (jx(j - 1, i + 1) + 2.0f * jx(j, i + 1) + jx(j + 1, i + 1)) -
                             (jx(j - 1, i - 1) + 2.0f * jx(j, i - 1) + jx(j + 1, i - 1));
            const float dy = (jy(j + 1, i - 1) + 2.0f * jy(j + 1, i) + jy(j + 1, i + 1)) -
                             (jy(j - 1, i - 1) + 2.0f * jy(j - 1, i) + jy(j - 1, i + 1));
            jz(j, i) = -dx / eight_dx - dy / eight_dy;
        }
    }
    // Must follow the loop, since the border copies read the interior values just computed.
    copy_edges(NX, NY, jz);
    return result;
}

}  // namespace sheet::fieldmap

// Speed of sheetexport's work on the largest grid (256 x 256 cells): the MT responses of every
// cell from an X and Y pair, and the VTK file of both polarizations and the responses as text.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "export/cell_responses.hpp"
#include "export/vtk_image.hpp"

namespace {

using namespace sheet::exporter;

constexpr int kN = 256;

// Fields of polarization X or Y with transfer functions that vary over the grid.
GridFields fields(char polarization) {
    GridFields g;
    g.polarization = polarization;
    g.T = 100.0F;
    g.NX = g.NY = kN;
    g.DX = g.DY = 1000.0F;
    const std::size_t n = g.cells();
    g.S.resize(n);
    for (auto* plane : {&g.Ex, &g.Ey, &g.Hx, &g.Hy, &g.Hz}) plane->resize(n);
    const std::complex<float> hx = polarization == 'X' ? 1.0F : 0.1F;
    const std::complex<float> hy = polarization == 'X' ? std::complex<float>(0.05F, 0.02F) : 1.0F;
    for (std::size_t k = 0; k < n; ++k) {
        const float s = 1.0F + static_cast<float>(k % 97) / 97.0F;
        const std::complex<float> zxy(1e-3F * s, 1e-3F), zyx(-1e-3F, -1e-3F * s), t(0.01F * s, 0.002F);
        g.S[k] = 10.0F * s;
        g.Hx[k] = hx;
        g.Hy[k] = hy;
        g.Ex[k] = zxy * hy;
        g.Ey[k] = zyx * hx;
        g.Hz[k] = t * hx;
    }
    return g;
}

template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const GridFields x = fields('X'), y = fields('Y');
    CellResponses r;
    const double responses = seconds([&] { r = cell_responses({x, y}); });
    std::printf("cell responses, %d x %d cells: %8.1f ms\n", kN, kN, 1e3 * responses);

    std::vector<VtkArray> arrays;
    for (const GridFields* g : {&x, &y}) {
        for (const auto* plane : {&g->Ex, &g->Ey, &g->Hx, &g->Hy, &g->Hz}) {
            // VTK's cell order is the grid's own (see vtk_cell), so the planes go in as they are.
            std::vector<float> re(plane->size()), im(plane->size());
            for (std::size_t k = 0; k < re.size(); ++k) {
                re[k] = (*plane)[k].real();
                im[k] = (*plane)[k].imag();
            }
            arrays.push_back({"re", 1, re});
            arrays.push_back({"im", 1, im});
        }
        arrays.push_back({"S", 1, g->S});
    }
    for (int k = 0; k < 20; ++k) arrays.push_back({"response", 1, r.rho_xy});
    std::ostringstream out;
    const double writing = seconds([&] { write_vti(out, {kN, kN, 1000.0, 1000.0}, arrays, {"bench"}); });
    std::printf("VTK text of %zu arrays:        %8.1f ms, %6.1f MB\n", arrays.size(), 1e3 * writing,
                static_cast<double>(out.str().size()) / 1e6);
}

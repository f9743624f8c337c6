/*
 * Applies the solver's system operator to a vector that holds the x and y planes of the unknown
 * end to end. The contrast R and χ0 are read from the kernel file once and kept in the workspace,
 * so later passes reuse them. apply_system stores the spectra of R·v for both components, applies
 * the electric tensor, and in the per-component callback subtracts the result from v.
 */
#include "engine/solver/solver_pass.hpp"

#include "engine/solver/solver_operator.hpp"

namespace sheet::engine {

namespace {

// The initial approximation of one component read into two new vectors.
void read_initial(const Model& m, const KernelFile& kernel, Component c, std::vector<float>& re,
                  std::vector<float>& im) {
    // Sized to NXY before the read, so the read fills exactly one component.
    re.resize(static_cast<std::size_t>(m.NXY));
    im.resize(re.size());
    kernel.read_initial(c, {re, im});
}

std::span<const float> part(const std::vector<float>& a, Component c, int NXY) {
    const auto n = static_cast<std::size_t>(NXY);
    // x occupies the first NXY values and y the next NXY; for example, NXY = 6 puts y at indices 6
    // to 11.
    return std::span<const float>(a).subspan(c == Component::x ? 0 : n, n);
}

}  // namespace

KrylovVector solver_vector(const Model& m) { return KrylovVector(2 * static_cast<std::size_t>(m.NXY)); }

fft::PlaneView component(KrylovVector& v, Component c, int NXY) {
    const auto n = static_cast<std::size_t>(NXY), first = c == Component::x ? 0 : n;
    return {std::span<float>(v.re).subspan(first, n), std::span<float>(v.im).subspan(first, n)};
}

fft::ConstPlaneView component(const KrylovVector& v, Component c, int NXY) {
    return {part(v.re, c, NXY), part(v.im, c, NXY)};
}

const SolverInputs& solver_inputs(const Model& m, const KernelFile& kernel, Workspace& workspace) {
    // Every call after the first returns the cached inputs without reading the kernel file again.
    if (workspace.solver_inputs) return *workspace.solver_inputs;
    SolverInputs in;
    in.R.resize(static_cast<std::size_t>(m.NXY));
    kernel.read_contrast(in.R);
    read_initial(m, kernel, Component::x, in.chi0x_re, in.chi0x_im);
    read_initial(m, kernel, Component::y, in.chi0y_re, in.chi0y_im);
    // emplace returns a reference to the object held by the workspace, so the returned reference
    // stays valid while that optional holds it.
    return workspace.solver_inputs.emplace(std::move(in));
}

void apply_system(const Model& m, RunFiles& files, Workspace& workspace, const KrylovVector& v, KrylovVector& y) {
    const SolverInputs& in = solver_inputs(m, files.kernel, workspace);
    RunOperator op(files, workspace);
    const fft::ConstPlaneView vx = component(v, Component::x, m.NXY), vy = component(v, Component::y, m.NXY);
    // R serves as the factor, so the stored spectra are those of R·v_x and R·v_y.
    op.store_sources(in.R, vx, vy);
    op.apply_both(fft::tensor::electric_x, component(y, Component::x, m.NXY), fft::tensor::electric_y,
                  component(y, Component::y, m.NXY), [&](Component c) {
                      const fft::ConstPlaneView vc = c == Component::x ? vx : vy;
                      const fft::PlaneView yc = component(y, c, m.NXY);
                      for (std::size_t k = 0; k < vc.re.size(); ++k) {
                          // On entry the callback finds 𝒦(R·v) in y and leaves v − 𝒦(R·v) there.
                          // It runs on the thread that computed its component and touches only
                          // that component's half of y.
                          yc.re[k] = vc.re[k] - yc.re[k];
                          yc.im[k] = vc.im[k] - yc.im[k];
                      }
                  });
}

}  // namespace sheet::engine

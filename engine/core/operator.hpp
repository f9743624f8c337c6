// The operator of a model at one period: the Green's operator of the uniform reference sheet over
// the layered earth, as the eight kernel spectra, computed once when the operator is made and held
// in memory. Saving the spectra to a kernel file is the programs' business, not the core's. It
// keeps what a solve needs of the model besides S and Sn (see solve.hpp).
#pragma once
#include <functional>
#include <memory>
#include <span>

#include "engine/core/model.hpp"

namespace sheet::core {

class Operator {
public:
    // Checks the model and the period (core::Error), then runs the kernel step on `threads`
    // threads; the spectra are the same for every number of threads.
    Operator(const Model& model, float period, int threads = 1);

    // Fills the kernel spectrum whose array starts at `first_unit` as read_spectrum gives it.
    using SpectrumReader = std::function<void(int first_unit, std::span<float> re, std::span<float> im)>;
    // An operator whose kernel spectra are read in (saved from one made for the same model and
    // period) instead of computed: `spectra` is called once for each of kernel_units(), and no
    // kernel step runs. Checks the model and the period as the constructor above; what
    // `spectra` throws passes through.
    Operator(const Model& model, float period, const SpectrumReader& spectra, int threads = 1);
    ~Operator();
    Operator(Operator&&) noexcept;
    Operator& operator=(Operator&&) noexcept;

    float period() const;
    const Grid& grid() const;

    // What the operator has run: its kernel step (once, when it was made), the solves on it and
    // their passes (applications of the system operator), all solves together.
    struct Usage {
        int kernel_steps = 0;
        long solves = 0;
        long passes = 0;
    };
    Usage usage() const;
    // The kernel spectrum whose doubled-grid array starts at the kernel file's unit `first_unit`
    // (fft::unit::JSxx … fft::unit::H_zy): 4·NX·NY real parts into `re`, as many imaginary parts
    // into `im`, for a caller to use or to save to a kernel file.
    void read_spectrum(int first_unit, std::span<float> re, std::span<float> im) const;
    // The first units of the eight kernel spectra, in the order the kernel step writes them.
    static std::span<const int> kernel_units();
    // The model the operator was made with, its S and Sn empty.
    const Model& model() const;

    struct Parts;  // engine/core/operator_parts.hpp, for the core's own use

private:
    friend struct OperatorAccess;
    std::unique_ptr<Parts> parts_;
};

}  // namespace sheet::core

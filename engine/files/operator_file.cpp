/*
 * Saves an engine operator as a kernel file and loads one back for the same model and period.
 * Saving writes each kernel spectrum at its units, with zero units between them, then the
 * fingerprint record, through an OutputFile that is committed only after the whole write. Loading
 * checks the model and the period, then the file's fingerprint, and hands the operator a reader
 * that seeks to a spectrum's first unit and reads its real half, then its imaginary half.
 */
#include "engine/files/operator_file.hpp"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/kernel_units.hpp"
#include "common/output_file.hpp"
#include "engine/core/error.hpp"
#include "engine/files/kernel_fingerprint.hpp"
#include "engine/fft/spectrum_store.hpp"

namespace sheet::engine {

namespace fs = std::filesystem;

namespace {

// A kernel file's unit (one grid plane of floats) and a spectrum's half (4 units).
struct UnitSize {
    explicit UnitSize(const core::Grid& g) : words(g.cells()) {}
    std::size_t words;
    std::size_t bytes() const { return 4 * words; }
    // Units count from 1: unit 1 starts at byte 0 and unit k at (k − 1) · 4 · cells. On a 256 ×
    // 256 grid, unit 3 therefore starts at byte 524,288.
    std::streamoff offset(int unit) const { return static_cast<std::streamoff>(unit - 1) * static_cast<std::streamoff>(bytes()); }
    // A half is per_doubled_array / 2 planes of `words` floats, so the real and imaginary halves
    // together fill a spectrum's units.
    std::size_t half_spectrum() const { return fft::unit::per_doubled_array / 2 * words; }
};

void write_floats(std::ostream& out, std::span<const float> values) {
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size_bytes()));
}

void write_zero_units(std::ostream& out, int count, const UnitSize& size) {
    // One zero plane is reused for every zero unit; a count of zero or below writes nothing.
    const std::vector<float> zeros(size.words, 0.0f);
    for (int k = 0; k < count; ++k) write_floats(out, zeros);
}

// The 105 units in order: zeros up to each kernel spectrum, its real then its imaginary parts,
// zeros after the last; then the fingerprint record.
void write_kernel_file(std::ostream& out, const core::Operator& op) {
    const UnitSize size(op.grid());
    std::vector<float> re(size.half_spectrum()), im(size.half_spectrum());
    std::vector<int> firsts(op.kernel_units().begin(), op.kernel_units().end());
    // Sorting puts the units in file order, so each gap of zeros follows from where the previous
    // spectrum ended.
    std::ranges::sort(firsts);
    int next = 1;
    for (const int first : firsts) {
        write_zero_units(out, first - next, size);
        op.read_spectrum(first, re, im);
        write_floats(out, re);
        write_floats(out, im);
        // next becomes the unit after this spectrum: a spectrum at unit 10 leaves the zeros to
        // begin at 10 + per_doubled_array.
        next = first + fft::unit::per_doubled_array;
    }
    // Pads through unit KernelFilePlan{}.units, so the fingerprint record starts right after the
    // last unit. Nothing is padded when the last spectrum already ends there.
    write_zero_units(out, KernelFilePlan{}.units + 1 - next, size);
    const auto record = fingerprint_record(kernel_fingerprint(op.model(), op.period()));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
}

[[noreturn]] void refuse_save(const fs::path& file, const std::string& reason) {
    throw core::Error("<<<  Cannot save the operator to " + file.string() + ": " + reason + "  >>>");
}

void check_kernel_file_for(const fs::path& file, std::istream& in, const core::Model& model, float period) {
    // A file that did not open is reported before any fingerprint is read.
    if (!in) throw core::Error("<<<  Cannot read the kernel file " + file.string() + "  >>>");
    const KernelFileCheck check = check_kernel_file(in, kernel_fingerprint(model, period));
    switch (check.verdict) {
        case KernelFileCheck::Verdict::Matches:
            return;
        case KernelFileCheck::Verdict::Unmarked:
            throw core::Error("<<<  The kernel file " + file.string() +
                              " carries no fingerprint of the model it was made for; it cannot be checked  >>>");
        case KernelFileCheck::Verdict::Mismatch:
            throw core::Error("<<<  The kernel file " + file.string() + " was not made for this model: " +
                              check.reason + "  >>>");
    }
}

// Reads the spectrum from `first_unit` on: its real parts, then its imaginary parts.
core::Operator::SpectrumReader spectrum_reader(std::istream& in, const fs::path& file, const UnitSize& size) {
    return [&in, &file, size](int first_unit, std::span<float> re, std::span<float> im) {
        // Clears a failed or end-of-file state left by an earlier read, so that the seek takes
        // effect.
        in.clear();
        in.seekg(size.offset(first_unit));
        // The imaginary half is read directly after the real half, matching the layout that
        // write_kernel_file produces.
        for (std::span<float> half : {re, im})
            in.read(reinterpret_cast<char*>(half.data()), static_cast<std::streamsize>(half.size_bytes()));
        if (!in)
            throw core::Error("<<<  Cannot read record " + std::to_string(first_unit) + " of " + file.string() + "  >>>");
    };
}

}  // namespace

void save_operator(const core::Operator& op, const fs::path& file, std::span<const fs::path> inputs) {
    // The refusal comes before anything is opened, so an input is never overwritten.
    if (const fs::path input = input_named_as_output(file, inputs); !input.empty())
        refuse_save(file, "it is the input " + input.string());
    try {
        OutputFile out(file, std::ios::binary);
        write_kernel_file(out.stream(), op);
        // This is reached only when the whole write went through; an exception above skips the
        // commit.
        out.commit();
    } catch (const core::Error&) {
        // A core::Error already carries a full message and passes unchanged, while any other
        // runtime error is wrapped with the file's name.
        throw;
    } catch (const std::runtime_error& e) {
        refuse_save(file, e.what());
    }
}

core::Operator load_operator(const fs::path& file, const core::Model& model, float period, int threads) {
    // The model and period are checked before the file is opened, so a bad argument is reported as
    // such rather than as a file fault.
    core::check_model(model);
    core::check_period(period);
    std::ifstream in(file, std::ios::binary);
    check_kernel_file_for(file, in, model, period);
    return core::Operator(model, period, spectrum_reader(in, file, UnitSize(model.grid)), threads);
}

}  // namespace sheet::engine

#include "engine/files/kernel_file.hpp"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "common/errors.hpp"

namespace sheet::engine {

namespace {

constexpr int kUnitsPerBlock = fft::unit::per_doubled_array / 2;

}  // namespace

std::int32_t KernelFileSpectra::unit_length() const { return static_cast<std::int32_t>(4 * shape_.nxy()); }

void KernelFileSpectra::check_sizes(std::size_t re_size, std::size_t im_size) const {
    if (re_size != shape_.ntot() || im_size != shape_.ntot())
        throw std::invalid_argument("KernelFileSpectra: an array is not a doubled-grid array");
}

void KernelFileSpectra::fail(const char* what, int unit) const {
    throw FatalError("<<<  Cannot " + std::string(what) + " record " + std::to_string(unit) + " of " + name_ + "  >>>");
}

// The store reports the end of the file as a failed read with the bytes before it moved, and
// (having no error number of the system for it) EIO. Such a block is read again into zeros, so
// that the zeros stand for the rest; a block the file holds whole is read once.
void KernelFileSpectra::read_block(int unit, std::span<float> block) {
    if (!store_->is_open()) fail("read", unit);
    const auto words = static_cast<std::int32_t>(block.size());
    if (store_->read(unit, 1, words, unit_length(), store_bytes(block)) == RecordStore::kOk) return;
    if (store_->last_error() != EIO) fail("read", unit);
    std::ranges::fill(block, 0.0f);
    store_->read(unit, 1, words, unit_length(), store_bytes(block));
}

void KernelFileSpectra::read(int first_unit, std::span<float> re, std::span<float> im) {
    check_sizes(re.size(), im.size());
    read_block(first_unit, re);
    read_block(first_unit + kUnitsPerBlock, im);
}

void KernelFileSpectra::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    check_sizes(re.size(), im.size());
    const auto words = static_cast<std::int32_t>(re.size());
    if (store_->write(first_unit, 2, words, unit_length(), std::as_bytes(re), std::as_bytes(im)) != RecordStore::kOk)
        fail("write", first_unit);
}

namespace {

// Units whose arrays serve one application only and never go to the file.
bool application_scratch(int first_unit) {
    return first_unit == fft::unit::source_x || first_unit == fft::unit::source_y || first_unit == fft::unit::scratch;
}

}  // namespace

const fft::DoubledGrid* RunSpectra::held(int first_unit) {
    if (const fft::DoubledGrid* a = arrays_.find(first_unit)) return a;
    fft::DoubledGrid& a = arrays_.slot(first_unit);
    file_.read(first_unit, a.re(), a.im());
    return &a;
}

void RunSpectra::read(int first_unit, std::span<float> re, std::span<float> im) {
    held(first_unit);
    arrays_.read(first_unit, re, im);
}

void RunSpectra::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    if (!application_scratch(first_unit)) file_.write(first_unit, re, im);
    arrays_.write(first_unit, re, im);
}

void RunSpectra::hand_over(int first_unit, fft::DoubledGrid&& a) {
    if (!application_scratch(first_unit)) file_.write(first_unit, a.re(), a.im());
    arrays_.hand_over(first_unit, std::move(a));
}

fft::DoubledGrid& RunSpectra::source(fft::Source source) { return arrays_.source(source); }

}  // namespace sheet::engine

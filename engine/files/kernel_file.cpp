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

// An array written at a first unit that overlaps another's replaces it, as on the file.
void RunSpectra::drop_overlapping(int first_unit) {
    std::erase_if(arrays_, [&](const auto& entry) {
        return entry.first != first_unit && entry.first < first_unit + fft::unit::per_doubled_array &&
               first_unit < entry.first + fft::unit::per_doubled_array;
    });
}

fft::DoubledGrid& RunSpectra::slot(int first_unit) {
    drop_overlapping(first_unit);
    return arrays_.try_emplace(first_unit, shape_).first->second;
}

const fft::DoubledGrid* RunSpectra::held(int first_unit) {
    if (const auto found = arrays_.find(first_unit); found != arrays_.end()) return &found->second;
    fft::DoubledGrid& a = slot(first_unit);
    file_.read(first_unit, a.re(), a.im());
    return &a;
}

void RunSpectra::read(int first_unit, std::span<float> re, std::span<float> im) {
    const fft::DoubledGrid& a = *held(first_unit);
    if (re.size() != a.size() || im.size() != a.size())
        throw std::invalid_argument("RunSpectra: an array is not a doubled-grid array");
    std::ranges::copy(a.re(), re.begin());
    std::ranges::copy(a.im(), im.begin());
}

void RunSpectra::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    if (!application_scratch(first_unit)) file_.write(first_unit, re, im);
    fft::DoubledGrid& a = slot(first_unit);
    if (re.size() != a.size() || im.size() != a.size())
        throw std::invalid_argument("RunSpectra: an array is not a doubled-grid array");
    std::ranges::copy(re, a.re().begin());
    std::ranges::copy(im, a.im().begin());
}

void RunSpectra::hand_over(int first_unit, fft::DoubledGrid&& a) {
    if (a.shape().nx != shape_.nx || a.shape().ny != shape_.ny)
        throw std::invalid_argument("RunSpectra: an array is not a doubled-grid array");
    if (!application_scratch(first_unit)) file_.write(first_unit, a.re(), a.im());
    drop_overlapping(first_unit);
    arrays_.insert_or_assign(first_unit, std::move(a));
}

fft::DoubledGrid& RunSpectra::source(fft::Source source) { return slot(fft::source_unit(source)); }

}  // namespace sheet::engine

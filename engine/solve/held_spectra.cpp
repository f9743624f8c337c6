/*
 * Keeps spectra in maps keyed by first unit, either as whole doubled grids or as folded kernel
 * spectra, and follows the file's rule that a new array displaces any it overlaps. Every store
 * passes through erase_overlapping, and at most one form stays at a unit. SolveSpectra reads
 * kernel units from a shared HeldSpectra and sends every write to its own store.
 */
#include "engine/solve/held_spectra.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/limits.hpp"

namespace sheet::engine {

namespace {

// Ranges of per_doubled_array units intersect when each starts before the other ends: first units
// a and a + per_doubled_array − 1 overlap, but a and a + per_doubled_array do not.
bool overlap(int a, int b) { return a < b + fft::unit::per_doubled_array && b < a + fft::unit::per_doubled_array; }

bool kernel_unit(int first_unit) {
    // Every unit except the two sources and scratch counts as a kernel unit.
    return first_unit != fft::unit::source_x && first_unit != fft::unit::source_y && first_unit != fft::unit::scratch;
}

void copy_out(const fft::DoubledGrid& a, std::span<float> re, std::span<float> im) {
    if (re.size() != a.size() || im.size() != a.size())
        throw std::invalid_argument("spectra: an array is not a doubled-grid array");
    std::ranges::copy(a.re(), re.begin());
    std::ranges::copy(a.im(), im.begin());
}

}  // namespace

KernelForm kernel_form(fft::GridShape shape) {
    return shape.nxy() <= static_cast<std::size_t>(kClassicNxyMax) ? KernelForm::whole : KernelForm::folded;
}

void HeldSpectra::check_shape(std::size_t re_size, std::size_t im_size) const {
    if (re_size != shape_.ntot() || im_size != shape_.ntot())
        throw std::invalid_argument("spectra: an array is not a doubled-grid array");
}

const fft::DoubledGrid* HeldSpectra::find(int first_unit) const {
    const auto found = arrays_.find(first_unit);
    // The pointer stays valid until that map entry is erased, which any later store overlapping it
    // does.
    return found == arrays_.end() ? nullptr : &found->second;
}

const fft::FoldedSpectrum* HeldSpectra::find_folded(int first_unit) const {
    const auto found = folded_.find(first_unit);
    return found == folded_.end() ? nullptr : &found->second;
}

void HeldSpectra::erase_overlapping(int first_unit) {
    const auto overlapping = [&](const auto& e) { return e.first != first_unit && overlap(e.first, first_unit); };
    std::erase_if(arrays_, overlapping);
    std::erase_if(folded_, overlapping);
    // Removes the folded form at the unit itself but keeps a whole array there, so that slot can
    // reuse it.
    folded_.erase(first_unit);
}

fft::DoubledGrid& HeldSpectra::slot(int first_unit) {
    erase_overlapping(first_unit);
    // try_emplace returns an existing array unchanged, old values included, and write and
    // hand_over then overwrite all of it.
    return arrays_.try_emplace(first_unit, shape_).first->second;
}

void HeldSpectra::read(int first_unit, std::span<float> re, std::span<float> im) {
    if (const fft::FoldedSpectrum* f = find_folded(first_unit)) {
        check_shape(re.size(), im.size());
        f->expand(re, im);
        return;
    }
    const fft::DoubledGrid* a = find(first_unit);
    if (a == nullptr) throw std::out_of_range("spectra: unit " + std::to_string(first_unit) + " was never written");
    copy_out(*a, re, im);
}

void HeldSpectra::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    // The size is checked before slot, so a write of the wrong size erases no overlapping array.
    check_shape(re.size(), im.size());
    fft::DoubledGrid& a = slot(first_unit);
    std::ranges::copy(re, a.re().begin());
    std::ranges::copy(im, a.im().begin());
}

void HeldSpectra::hand_over(int first_unit, fft::DoubledGrid&& a) {
    check_shape(a.size(), a.size());
    // The total size can match while the shape differs, so nx is checked as well.
    if (a.shape().nx != shape_.nx) throw std::invalid_argument("spectra: an array is not a doubled-grid array");
    slot(first_unit) = std::move(a);
}

void HeldSpectra::hand_over_kernel(int first_unit, fft::DoubledGrid&& a, fft::MirrorSigns signs) {
    if (form_ == KernelForm::whole) {
        hand_over(first_unit, std::move(a));
        return;
    }
    check_shape(a.size(), a.size());
    if (a.shape().nx != shape_.nx) throw std::invalid_argument("spectra: an array is not a doubled-grid array");
    erase_overlapping(first_unit);
    arrays_.erase(first_unit);
    // erase_overlapping has already removed any folded entry at this unit, so emplace always
    // inserts.
    folded_.emplace(first_unit, fft::FoldedSpectrum(a, signs));
}

void SolveSpectra::read(int first_unit, std::span<float> re, std::span<float> im) {
    if (const fft::FoldedSpectrum* f = folded(first_unit)) {
        f->expand(re, im);
        return;
    }
    const fft::DoubledGrid* a = held(first_unit);
    if (a == nullptr) throw std::out_of_range("spectra: unit " + std::to_string(first_unit) + " was never written");
    copy_out(*a, re, im);
}

void SolveSpectra::write(int first_unit, std::span<const float> re, std::span<const float> im) {
    // This keeps the shared operator's arrays unchanged; source and scratch units go to this
    // solve's own store.
    if (kernel_unit(first_unit)) throw std::logic_error("spectra: a solve does not change the operator's spectra");
    own_.write(first_unit, re, im);
}

const fft::DoubledGrid* SolveSpectra::held(int first_unit) {
    return kernel_unit(first_unit) ? kernels_.find(first_unit) : own_.find(first_unit);
}

const fft::FoldedSpectrum* SolveSpectra::folded(int first_unit) {
    return kernel_unit(first_unit) ? kernels_.find_folded(first_unit) : nullptr;
}

}  // namespace sheet::engine

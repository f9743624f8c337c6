/*
 * Maps each named plane of a run's work file and kernel file onto its record or unit in the record
 * plan, so that callers pass a component and never a number. Complex planes travel as one two-part
 * transfer through PlaneFile. The kernel file also keeps its iterates in a map by unit: a held
 * plane is read on first use, formed in memory, and written back by write_formed_iterate.
 */
#include "engine/files/run_files.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace sheet::engine {

namespace {

[[noreturn]] void no_such_plane(const char* what) {
    throw std::logic_error(std::string("no ") + what + " plane of component z");
}

std::int32_t horizontal(Component c, std::int32_t x, std::int32_t y, const char* what) {
    // Only x and y have source, electric, initial and iterate planes. Asking for z is a
    // programming error and throws logic_error rather than ending the run with a message.
    if (c == Component::z) no_such_plane(what);
    return c == Component::x ? x : y;
}

std::int32_t of_component(Component c, std::int32_t x, std::int32_t y, std::int32_t z) {
    // All three components are valid here; z picks the third record.
    return c == Component::x ? x : c == Component::y ? y : z;
}

}  // namespace

void WorkFile::read_pair(std::int32_t record, fft::PlaneView plane) const {
    by_record().read(record, plane.re, plane.im);
}

void WorkFile::write_pair(std::int32_t record, fft::ConstPlaneView plane) const {
    by_record().write(record, plane.re, plane.im);
}

void WorkFile::read_conductance(std::span<float> S) const { by_record().read(plan_->conductance, S); }
void WorkFile::write_conductance(std::span<const float> S) const { by_record().write(plan_->conductance, S); }
void WorkFile::read_normal_conductance(std::span<float> Sn) const { by_record().read(plan_->normal_conductance, Sn); }
void WorkFile::write_normal_conductance(std::span<const float> Sn) const {
    by_record().write(plan_->normal_conductance, Sn);
}

void WorkFile::read_source(Component c, fft::PlaneView plane) const {
    read_pair(horizontal(c, plan_->source_x, plan_->source_y, "source"), plane);
}
void WorkFile::write_source(Component c, fft::ConstPlaneView plane) const {
    write_pair(horizontal(c, plan_->source_x, plan_->source_y, "source"), plane);
}

void WorkFile::read_normal_h(Component c, fft::PlaneView plane) const {
    read_pair(of_component(c, plan_->normal_hx, plan_->normal_hy, plan_->normal_hz), plane);
}
void WorkFile::write_normal_h(Component c, fft::ConstPlaneView plane) const {
    write_pair(of_component(c, plan_->normal_hx, plan_->normal_hy, plan_->normal_hz), plane);
}

void WorkFile::read_total_e(Component c, fft::PlaneView plane) const {
    read_pair(horizontal(c, plan_->total_ex, plan_->total_ey, "electric"), plane);
}
void WorkFile::write_total_e(Component c, fft::ConstPlaneView plane) const {
    write_pair(horizontal(c, plan_->total_ex, plan_->total_ey, "electric"), plane);
}

void WorkFile::read_total_h(Component c, fft::PlaneView plane) const {
    read_pair(of_component(c, plan_->total_hx, plan_->total_hy, plan_->total_hz), plane);
}
void WorkFile::write_total_h(Component c, fft::ConstPlaneView plane) const {
    write_pair(of_component(c, plan_->total_hx, plan_->total_hy, plan_->total_hz), plane);
}

void KernelFile::write_pair(std::int32_t unit, fft::ConstPlaneView plane) const {
    by_unit().write(unit, plane.re, plane.im);
}

void KernelFile::read_contrast(std::span<float> R) const { by_unit().read(plan_->contrast, R); }
void KernelFile::write_contrast(std::span<const float> R) const { by_unit().write(plan_->contrast, R); }

void KernelFile::read_initial(Component c, fft::PlaneView plane) const {
    // The initial approximation is read straight from the file on every call; only iterates are
    // held in memory.
    by_unit().read(horizontal(c, plan_->initial_x, plan_->initial_y, "initial"), plane.re, plane.im);
}
void KernelFile::write_initial(Component c, fft::ConstPlaneView plane) const {
    write_pair(horizontal(c, plan_->initial_x, plan_->initial_y, "initial"), plane);
}

std::int32_t KernelFile::iterate_unit(const IterateSlot& slot, Component c) {
    return horizontal(c, slot.plane_x, slot.plane_y, "iterate");
}

KernelFile::HeldPlane& KernelFile::held_iterate(std::int32_t unit) {
    // A unit that is already held is returned without touching the file.
    if (const auto found = iterates_.find(unit); found != iterates_.end()) return found->second;
    HeldPlane& held = plane_to_form(unit, plane_words());
    by_unit().read(unit, held.re, held.im);
    return held;
}

KernelFile::HeldPlane& KernelFile::plane_to_form(std::int32_t unit, std::size_t words) {
    // operator[] inserts empty planes for a new unit, and resize keeps what existing planes hold,
    // so a step forming a new iterate must overwrite every word.
    HeldPlane& held = iterates_[unit];
    held.re.resize(words);
    held.im.resize(words);
    return held;
}

void KernelFile::read_iterate(const IterateSlot& slot, Component c, fft::PlaneView plane) {
    const fft::ConstPlaneView held = iterate(slot, c);
    // Both parts must match the held plane's length, which for a plane read from the file is
    // record_length / 4 words.
    if (plane.re.size() != held.re.size() || plane.im.size() != held.im.size())
        throw std::invalid_argument("an iterate plane of another size");
    std::ranges::copy(held.re, plane.re.begin());
    std::ranges::copy(held.im, plane.im.begin());
}

fft::ConstPlaneView KernelFile::iterate(const IterateSlot& slot, Component c) {
    // The returned views point into the vectors held for that unit in the map.
    const HeldPlane& held = held_iterate(iterate_unit(slot, c));
    return {held.re, held.im};
}

fft::PlaneView KernelFile::iterate_to_form(const IterateSlot& slot, Component c) {
    HeldPlane& held = plane_to_form(iterate_unit(slot, c), plane_words());
    return {held.re, held.im};
}

void KernelFile::write_formed_iterate(const IterateSlot& slot, Component c) {
    const std::int32_t unit = iterate_unit(slot, c);
    // If iterate_to_form was not called first, held_iterate reads the unit, and the same values
    // are written back.
    const HeldPlane& held = held_iterate(unit);
    write_pair(unit, {held.re, held.im});
}

void KernelFile::clear_iterate_slots(std::size_t NXY) {
    // Both the x and the y unit of every slot are zeroed in memory and in the file. Afterwards the
    // held planes and the file agree, and a later read of a cleared slot touches no file.
    for (std::size_t slot = 0; slot < plan_->slot_x.size(); ++slot)
        for (const std::int32_t unit : {plan_->slot_x[slot], plan_->slot_y[slot]}) {
            HeldPlane& held = plane_to_form(unit, NXY);
            std::ranges::fill(held.re, 0.0f);
            std::ranges::fill(held.im, 0.0f);
            write_pair(unit, {held.re, held.im});
        }
}

}  // namespace sheet::engine

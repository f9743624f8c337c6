// The two files of a modelling run, read and written by what their planes hold.
//
// The work file keeps its grid planes y fastest, a complex plane as its real plane followed by
// its imaginary plane; the kernel file keeps the solver's planes x fastest, one plane a unit.
// Where each plane lies is the record plan's business (common/work_file.hpp): the steps name the
// plane they want and never a record or a unit. The iterates are the exception that proves the
// rule: their units travel in the iteration state record, so a step names them by the slot.
// A transfer that fails ends the run with a message naming the file and the record.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/plane_file.hpp"

namespace sheet::engine {

class WorkFile {
public:
    WorkFile(RecordStore& store, const WorkFilePlan& plan) : store_(&store), plan_(&plan) {}

    // The channel, for the status word, the header and the iteration state record.
    RecordStore& store() const { return *store_; }
    const WorkFilePlan& plan() const { return *plan_; }
    // The name the channel opened, for messages.
    std::string name;

    // S(x,y), the sheet conductance.
    void read_conductance(std::span<float> S) const;
    void write_conductance(std::span<const float> S) const;
    // Sn(x,y), the normal conductance.
    void read_normal_conductance(std::span<float> Sn) const;
    void write_normal_conductance(std::span<const float> Sn) const;
    // The source planes: the normal electric field at the sheet, or the electric dipoles' current
    // densities (x and y).
    void read_source(Component c, fft::PlaneView plane) const;
    void write_source(Component c, fft::ConstPlaneView plane) const;
    // The normal magnetic field at the receiver level; before step 1 of a magnetic-dipole run the
    // dipole moments Mx, My, Mz.
    void read_normal_h(Component c, fft::PlaneView plane) const;
    void write_normal_h(Component c, fft::ConstPlaneView plane) const;
    // The total electric field at the sheet (x and y) and magnetic field at the receiver level.
    void read_total_e(Component c, fft::PlaneView plane) const;
    void write_total_e(Component c, fft::ConstPlaneView plane) const;
    void read_total_h(Component c, fft::PlaneView plane) const;
    void write_total_h(Component c, fft::ConstPlaneView plane) const;

    // The planes by record number, for the tests and benchmarks that lay out or check the file
    // record by record.
    PlaneFile by_record() const { return PlaneFile(*store_, name, kWorkRecordLength); }

private:
    void read_pair(std::int32_t record, fft::PlaneView plane) const;
    void write_pair(std::int32_t record, fft::ConstPlaneView plane) const;

    RecordStore* store_;
    const WorkFilePlan* plan_;
};

class KernelFile {
public:
    KernelFile(RecordStore& store, const KernelFilePlan& plan) : store_(&store), plan_(&plan) {}

    RecordStore& store() const { return *store_; }
    const KernelFilePlan& plan() const { return *plan_; }
    std::string name;

    // The contrast R (x fastest).
    void read_contrast(std::span<float> R) const;
    void write_contrast(std::span<const float> R) const;
    // The initial approximation χ0 of component x or y.
    void read_initial(Component c, fft::PlaneView plane) const;
    void write_initial(Component c, fft::ConstPlaneView plane) const;
    // The iterate of component x or y that the slot names. The iterates are held in memory as
    // well: each is read from the file once, when first used, and each new one is formed in the
    // held planes and written from them, so that the solver's passes read no file while the file
    // keeps every iterate as it did.
    void read_iterate(const IterateSlot& slot, Component c, fft::PlaneView plane);
    // The held iterate itself, valid as long as the kernel file.
    fft::ConstPlaneView iterate(const IterateSlot& slot, Component c);
    // The held planes of the slot's iterate for a step to form a new iterate in, and the write
    // of what it formed to the file. Between the two the file and the planes differ.
    fft::PlaneView iterate_to_form(const IterateSlot& slot, Component c);
    void write_formed_iterate(const IterateSlot& slot, Component c);
    // Zero planes of NXY words in the three iterate slots.
    void clear_iterate_slots(std::size_t NXY);

    // The planes by unit number, for the tests and benchmarks that lay out or check the file unit
    // by unit.
    PlaneFile by_unit() const { return PlaneFile(*store_, name, plan_->record_length); }

private:
    struct HeldPlane {
        std::vector<float> re, im;
    };
    void write_pair(std::int32_t unit, fft::ConstPlaneView plane) const;
    static std::int32_t iterate_unit(const IterateSlot& slot, Component c);
    // The held planes of the iterate at `unit`, read from the file if not held yet.
    HeldPlane& held_iterate(std::int32_t unit);
    // The held planes at `unit`, `words` long each, with whatever they hold.
    HeldPlane& plane_to_form(std::int32_t unit, std::size_t words);
    // NXY: the words of a unit.
    std::size_t plane_words() const { return static_cast<std::size_t>(plan_->record_length) / 4; }

    RecordStore* store_;
    const KernelFilePlan* plan_;
    std::map<std::int32_t, HeldPlane> iterates_;  // by first unit
};

// Both files of a run: the work file on channel WORK_IO1, the kernel file on WORK_IO2.
class RunFiles {
public:
    explicit RunFiles(fft::GridShape shape)
        : shape_(shape),
          plan_(record_plan(static_cast<std::int32_t>(shape.nxy()))),
          work(channels_.WORK_IO1, plan_.work),
          kernel(channels_.WORK_IO2, plan_.kernel) {}
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // The spectra of the kernel file, held in memory from their first use to the end of the run
    // (the kernel file must be open).
    RunSpectra& spectra() {
        if (!spectra_) spectra_.emplace(kernel.store(), kernel.name, shape_);
        return *spectra_;
    }

private:
    fft::GridShape shape_;
    StoreChannels channels_;
    RecordPlan plan_;
    std::optional<RunSpectra> spectra_;

public:
    WorkFile work;
    KernelFile kernel;
};

}  // namespace sheet::engine

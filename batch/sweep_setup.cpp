/*
 * Runs the sweep driver's dialogue and the checks that refuse a sweep before its first period: the
 * period list, the model deck and the memory of runs side by side. ask_setup writes the banner and
 * the notice, reads and checks the mesh, then asks for the four names and gives the first three
 * their ".dat" at once. response_file adds the extension to the fourth later, on a copy. Each
 * check ends the sweep either by throwing or through the report that its file opening gives.
 */
#include "batch/sweep_setup.hpp"

#include <fstream>
#include <string>

#include "batch/answer_files.hpp"
#include "batch/period_list.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "engine/core/model.hpp"
#include "engine/files/memory_plan.hpp"
#include "engine/model/model_input.hpp"

namespace sheet::batch {

namespace {

constexpr std::string_view kBanner = "         THIN LAYER MODELING PROGRAM";
constexpr std::string_view kNotice = "      period sweep: X and Y runs, diagrams and one response table";

NameField ask_name(Console& console, std::string_view prompt) {
    console.write("(/,A,$)", {prompt});
    return whole_name(console.read_line(), text_file_name(NameField::kShortWidth, ".dat"));
}

}  // namespace

SweepSetup ask_setup(Console& console) {
    console.write("(2/,A,2/)", {kBanner});
    console.write("(A)", {kNotice});
    SweepSetup s;
    console.write("(2/,A,$)", {" <<  Enter  3D_mesh NX, NY : "});
    console.read(s.mesh.NX, s.mesh.NY);
    // The mesh is checked as soon as it is read, with the modelling program's own check, before
    // any name is asked.
    engine::check_mesh(console, s.mesh.NX, s.mesh.NY);
    s.DATAFN = ask_name(console, " <<  Enter  DATAFN     [.dat] : ");
    ADD_EXT(s.DATAFN, ".dat");
    s.PERIODS = ask_name(console, " <<  Enter  PERIODS    [.dat] : ");
    ADD_EXT(s.PERIODS, ".dat");
    s.PointFn = ask_name(console, " <<  Enter  PointFn    [.dat] : ");
    ADD_EXT(s.PointFn, ".dat");
    s.MT_RESFn = ask_name(console, " <<  Enter  MT-RESFn   [.dat] : ");
    // A blank response-file name would fail only when the table is written, after every run of
    // the sweep: it is refused at once, with the report its opening gives (nothing is opened).
    if (s.MT_RESFn.is_blank()) {
        std::ofstream none;
        OPEN_WDATA(none, s.MT_RESFn);
    }
    return s;
}

std::vector<float> read_periods(NameField& PERIODS) {
    std::ifstream list;
    OPEN_DATA(list, PERIODS);
    std::vector<float> T = read_period_list(list);
    check_periods(T);
    return T;
}

void check_periods(const std::vector<float>& T) {
    static const fmt::EditList report("(A,I3,A,1P,E12.5,A)");
    for (std::size_t i = 0; i < T.size(); ++i) {
        // The test is a negated less-than so that a NaN is refused too, since every comparison
        // with it is false. The limit applies to the period as the engine runs will read it, not
        // to the float as listed.
        if (!(period_as_answered(T[i]) < kPeriodLimit)) {
            // i counts from 0 and the report counts from 1, so T[2] is reported as "Period 3".
            std::string line = report.write({" <<<  Period ", static_cast<int>(i) + 1, " of the list is", T[i],
                                             " s: periods must stay below 1.0E+07 s  >>>"});
            line.pop_back();
            throw FatalError(line);
        }
        // This check is reached only below the limit, so the modelling runs' own refusals (not
        // positive, too small) come after the limit's.
        core::check_period(period_as_answered(T[i]));
    }
}

void check_model_deck(const SweepSetup& setup) {
    std::ifstream deck;
    // The opening works on a copy, so the setup stays as it is whatever the opening does with the
    // name. The stream closes on return because only the opening matters.
    NameField name = setup.DATAFN;
    OPEN_DATA(deck, name);
}

void check_sweep_memory(const SweepSetup& setup, int jobs) {
    const engine::MemoryPlan plan = engine::memory_plan(setup.mesh.NX, setup.mesh.NY, {});
    engine::check_memory(plan, setup.mesh.NX, setup.mesh.NY, engine::free_memory(), jobs);
}

NameField response_file(const SweepSetup& setup) {
    NameField name = setup.MT_RESFn;
    // The extension goes on a copy, so MT_RESFn keeps the name as it was answered.
    ADD_EXT(name, ".dat");
    return name;
}

std::vector<std::filesystem::path> sweep_inputs(const SweepSetup& setup) {
    // These are the three names with their extensions; the response file is not among them.
    return {setup.DATAFN.name(), setup.PERIODS.name(), setup.PointFn.name()};
}

}  // namespace sheet::batch

// respdiagram: impedances, tippers and polarization diagrams at output points, from the work
// files of the two plane-wave polarizations of one model and period.
#include "common/program_main.hpp"
#include "diagram/respdiagram.hpp"

int main(int argc, char** argv) {
    const sheet::ProgramInfo info{
        "respdiagram", "respdiagram [--help | --version] < answers",
        "Impedances, tippers, apparent resistivities and polarization diagrams at output points, from the\n"
        "work files of the two plane-wave polarizations (X and Y) of one model and period. It asks its\n"
        "questions on the console (answers can be piped from a file)."};
    return sheet::run_dialogue_program(argc, argv, info,
                                       [](const sheet::CommandLine&, std::istream& in, std::ostream& out) {
                                           sheet::diagram::run_respdiagram(in, out);
                                       });
}

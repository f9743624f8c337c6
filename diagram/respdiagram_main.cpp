// respdiagram: impedances, tippers and polarization diagrams at output points, from the work
// files of the two plane-wave polarizations of one model and period.
#include "common/program_main.hpp"
#include "diagram/respdiagram.hpp"

int main() {
    return sheet::run_program([](std::istream& in, std::ostream& out) { sheet::diagram::run_respdiagram(in, out); });
}

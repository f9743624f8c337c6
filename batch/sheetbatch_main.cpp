// sheetbatch: period sweeps of one model, from the modelling runs of both polarizations to one
// response table.
#include "batch/sheetbatch.hpp"
#include "common/program_main.hpp"

int main() {
    return sheet::run_program([](std::istream& in, std::ostream& out) { sheet::batch::run_sheetbatch(in, out); });
}

// sheetmodel: the thin-sheet modelling program on the console.
#include "common/program_main.hpp"
#include "engine/sheetmodel.hpp"

int main() {
    return sheet::run_program([](std::istream& in, std::ostream& out) { sheet::engine::run_sheetmodel(in, out); });
}

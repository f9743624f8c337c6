// sheetexport: results of the suite in the formats other software reads (VTK for ParaView).
#include <exception>
#include <iostream>

#include "common/command_line.hpp"
#include "export/sheetexport.hpp"

int main(int argc, char** argv) {
    try {
        return sheet::exporter::run_sheetexport(sheet::arguments(argc, argv), std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "sheetexport: internal error: " << error.what() << '\n';
        return 1;
    }
}

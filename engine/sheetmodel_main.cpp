// sheetmodel: the thin-sheet modelling program on the console.
#include <exception>
#include <iostream>

#include "common/errors.hpp"
#include "engine/sheetmodel.hpp"

int main() {
    try {
        sheet::engine::run_sheetmodel(std::cin, std::cout);
    } catch (const sheet::FatalError& error) {
        if (!error.message().empty()) std::cout << error.message() << '\n';
        std::cout.flush();
        return error.status();
    } catch (const std::exception& error) {
        std::cout << "<<<  Internal error: " << error.what() << "  >>>\n";
        return 2;
    }
    return 0;
}

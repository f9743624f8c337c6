// sheetbatch: period sweeps of one model, from the modelling runs of both polarizations to one
// response table.
#include <exception>
#include <iostream>

#include "batch/sheetbatch.hpp"
#include "common/errors.hpp"

int main()
{
    try {
        sheet::batch::run_sheetbatch(std::cin, std::cout);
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

// respdiagram: impedances, tippers and polarization diagrams at output points, from the work
// files of the two plane-wave polarizations of one model and period.
#include <iostream>

#include "common/errors.hpp"
#include "diagram/respdiagram.hpp"

int main()
{
    try {
        sheet::diagram::run_respdiagram(std::cin, std::cout);
    } catch (const sheet::FatalError& error) {
        std::cout << error.message() << '\n' << std::flush;
        return error.status();
    }
    return 0;
}

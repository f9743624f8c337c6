// A small complete work file for the field output program's tests, written through the shared
// work-file layout: the header record, the status word and planes of smooth, known values.
#pragma once
#include <functional>
#include <string>

#include "common/work_header.hpp"

namespace sheet::testing {

struct FixtureOptions {
    int NX = 16;
    int NY = 32;
    char polarization = 'E';  // electric dipoles: the header lists two dipole cells
    std::string creatorTag = " QX-PROG        ";
    bool complete = true;     // status word "   3"; otherwise the integer 2 (after step 2)
    bool withDipoles = true;
    bool withPoints = true;
};

// The header of the fixture.
WorkHeader fixtureHeader(const FixtureOptions& options);

// Values of the fixture's planes at cell (i, j), 1-based.
float fixtureS(int i, int j);
float fixtureEx(int i, int j, bool imag);
float fixtureEy(int i, int j, bool imag);

// Writes the whole work file (every block of the record plan) to `path`.
void writeFixtureWorkFile(const std::string& path, const FixtureOptions& options = {});

}  // namespace sheet::testing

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
    std::string creator_tag = " QX-PROG        ";
    bool complete = true;  // status word "   3"; otherwise the integer 2 (after step 2)
    bool with_dipoles = true;
    bool with_points = true;
};

// The header of the fixture.
WorkHeader fixture_header(const FixtureOptions& options);

// Values of the fixture's planes at cell (i, j), 1-based.
float fixture_s(int i, int j);
float fixture_ex(int i, int j, bool imag);
float fixture_ey(int i, int j, bool imag);

// Writes the whole work file (every block of the record plan) to `path`.
void write_fixture_work_file(const std::string& path, const FixtureOptions& options = {});

}  // namespace sheet::testing

// The texts every docstring of the module shares.
#pragma once
#include <string>

namespace sheet::python::doc {

inline constexpr const char* kUnits =
    "Units: metres, seconds, siemens (S) for sheet conductances, siemens per metre (S/m) for\n"
    "conductivities. Grid arrays have shape (nx, ny): axis 0 along x (north), axis 1 along y (east);\n"
    "z points down and the sheet lies at z = 0.";

inline constexpr const char* kTime =
    "Time convention: every complex amplitude of this module (fields, moments, impedances,\n"
    "tippers, phases) carries the time factor e^(+iwt), as MT software does; the engine's\n"
    "e^(-iwt) values are conjugated where they enter and leave the module.";

// A docstring: its own text, then the units and the time convention every docstring states.
inline std::string described(const std::string& text) { return text + "\n\n" + kUnits + "\n\n" + kTime; }

}  // namespace sheet::python::doc

// The period block of the reports: the title, the polarization (by its letter or its angle),
// the period, the normal impedance Z, |Lambda0| and the apparent resistivity.
#pragma once
#include <string>

#include "engine/hankel/normal_response.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

std::string period_block_letter(const Model& m, const hankel::NormalResponse& normal);
std::string period_block_angle(const Model& m, const hankel::NormalResponse& normal);

}  // namespace sheet::engine

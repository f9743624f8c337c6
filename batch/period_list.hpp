// The period list of a sweep: the count N, then N periods in seconds, free-form over as many
// lines as needed.
#pragma once
#include <istream>
#include <vector>

namespace sheet::batch {

inline constexpr int kMaxPeriods = 100;

// Reads the list. More than 100 periods end the run with the list-directed line
// " Number of periods should be not more than 100"; a count below 1 ends it likewise with
// " Number of periods should be at least 1"; a list that ends early or holds no number where
// one is due ends it with the free-form reader's message.
std::vector<float> read_period_list(std::istream& in);

}  // namespace sheet::batch

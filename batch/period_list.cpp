#include "batch/period_list.hpp"

#include <span>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/free_input.hpp"
#include "common/text_input.hpp"

namespace sheet::batch {

namespace {

// A list-directed line (gfortran's WRITE(*,*)) as the message that ends the run.
[[noreturn]] void fail_free(const char* text) {
    std::string line = fmt::write_free({text});
    if (!line.empty() && line.back() == '\n') line.pop_back();
    throw FatalError(line);
}

}  // namespace

std::vector<float> read_period_list(std::istream& in) {
    TextInput list(in, "period list");
    int N = 0;
    read_free(list, N);
    if (N > kMaxPeriods) fail_free(" Number of periods should be not more than 100");
    // An empty sweep would end with an empty response table and no sign of the mistake.
    if (N < 1) fail_free(" Number of periods should be at least 1");
    std::vector<float> T(static_cast<std::size_t>(N), 0.0F);
    read_free(list, std::span<float>(T));
    return T;
}

}  // namespace sheet::batch

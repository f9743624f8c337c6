// The inversion region as a mask file: NX lines of NY characters, line i for the cells (i, 1 … NY),
// '1' for a cell inside the region and '0' for one outside; blanks are passed over and lines
// starting with '#' are comments.
#pragma once
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace sheet::inversion {

// The mask in grid order (y fastest); EdiError-like std::runtime_error "SOURCE:LINE: reason" for
// a file that does not fit NX × NY.
std::vector<bool> read_region_mask(std::istream& in, const std::string& source, int NX, int NY);
std::vector<bool> read_region_mask_file(const std::filesystem::path& file, int NX, int NY);

}  // namespace sheet::inversion

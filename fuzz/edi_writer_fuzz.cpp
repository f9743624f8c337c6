// The EDI and CSV writers of a sweep, fed with any model title and point names (the text of the
// user's decks) and any numbers (NaN and infinities included): an EDI file must be printable
// ASCII, a CSV table valid UTF-8 with one row per line, and every EDI file name a plain name.
// The first line is the title, the next two lines are two points' names; the bytes after the
// names are read as the numbers of the transfer functions (one or two periods).
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "batch/edi_file.hpp"
#include "batch/response_csv.hpp"
#include "common/text_encoding.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

using sheet::batch::PeriodResult;
using sheet::batch::PointTransfer;

// Doubles from the bytes, cycling; zeros when there are none.
class Numbers {
public:
    explicit Numbers(std::string_view bytes) : bytes_(bytes) {}
    double next() {
        if (bytes_.size() < sizeof(double)) return 0.0;
        double v = 0.0;
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ = (at_ + sizeof v) % (bytes_.size() - sizeof v + 1);
        return v;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sheet::fuzz::HeadAndBody parts = sheet::fuzz::split_first_line(sheet::fuzz::bytes(data, size));
    std::vector<std::string> names;
    std::string_view rest = parts.body;
    while (names.size() < 2 && !rest.empty()) {
        const std::size_t end = rest.find('\n');
        names.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (names.empty()) names.emplace_back();
    Numbers numbers(rest);
    std::vector<PeriodResult> periods(1 + static_cast<std::size_t>(size % 2));
    for (std::size_t k = 0; k < periods.size(); ++k) {
        PeriodResult& period = periods[k];
        period.period = k == 0 ? numbers.next() : 10.0 * static_cast<double>(k);
        period.model = {std::string(parts.head), 16, 32, 5000.0, 5000.0};
        for (std::size_t p = 0; p < names.size(); ++p) {
            PointTransfer point;
            point.name = names[p];
            point.i = static_cast<int>(p) + 1;
            point.j = static_cast<int>(p) + 2;
            for (auto& z : point.Z) z = {numbers.next(), numbers.next()};
            for (auto& t : point.T) t = {numbers.next(), numbers.next()};
            point.Z_singular = (size & 1) != 0;
            period.points.push_back(point);
        }
    }
    const std::vector<std::string> stems = sheet::batch::edi_file_stems(periods.front().points);
    for (std::size_t p = 0; p < names.size(); ++p) {
        for (char c : sheet::batch::edi_text(periods, p, stems[p], sheet::batch::EdiSettings{})) {
            require((c >= 0x20 && c < 0x7F) || c == '\n');
        }
    }
    for (const std::string& stem : stems) {
        require(!stem.empty() && stem.front() != '.' && stem.find('/') == std::string::npos &&
                stem.find('\0') == std::string::npos);
    }
    std::ostringstream csv;
    sheet::batch::write_response_csv(csv, periods, std::nullopt);
    const std::string table = csv.str();
    std::size_t lines = 0;
    for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = table.substr(start, end - start);
        require(sheet::utf8_text(line) == line);
        ++lines;
    }
    require(lines == 3 + names.size() * periods.size());
    return 0;
}

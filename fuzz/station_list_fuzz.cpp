// The station table of sheetbatch --stations: its first line, when it is an origin LAT,LON[,AZ],
// lets the table give degrees; every station read is then placed on a grid of 32 x 32 cells.
#include <optional>
#include <sstream>
#include <string>

#include "batch/station_list.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sheet::fuzz::HeadAndBody input = sheet::fuzz::split_first_line(sheet::fuzz::bytes(data, size));
    std::optional<sheet::batch::SurveyOrigin> origin;
    try {
        origin = sheet::batch::parse_survey_origin(std::string(input.head));
    } catch (const std::invalid_argument&) {}
    std::istringstream text{std::string(input.body)};
    sheet::fuzz::refuse_quietly([&] {
        const sheet::batch::StationGrid grid{32, 32, 5000.0, 5000.0};
        for (const sheet::batch::Station& s : sheet::batch::read_station_list(text, origin)) {
            sheet::batch::station_cell(s, grid);
        }
    });
    return 0;
}

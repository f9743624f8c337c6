// The point deck of the diagram program: the group, the list of listed and generated points,
// their check against a grid and the base point. The first line gives the grid "<NX> <NY>".
#include <sstream>
#include <string>

#include "common/text_input.hpp"
#include "diagram/point_deck.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [head, body] = sheet::fuzz::split_first_line(sheet::fuzz::bytes(data, size));
    std::istringstream grid{std::string(head)};
    int NX = 32, NY = 32;
    grid >> NX >> NY;
    std::istringstream text{std::string(body)};
    sheet::TextInput in(text, "point deck");
    sheet::fuzz::refuse_quietly([&] {
        using namespace sheet::diagram;
        const PointDeck deck = read_point_deck(in);
        const PointList list = point_list(deck);
        check_point_indices(list.points, NX, NY);
        base_point_index(deck.NBASE, list.points.size());
    });
    return 0;
}

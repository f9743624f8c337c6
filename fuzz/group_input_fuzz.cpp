// Group input with a member of every kind (scalar, array, text) of every type.
#include <array>
#include <span>
#include <sstream>

#include "common/group_input.hpp"
#include "common/text_input.hpp"
#include "fuzz/fuzz_input.hpp"

// Reads the whole input as a deck holding the group GROUP, with one target of each member kind;
// the arrays have fixed sizes (4, 4, 3, 3), so the reader may store no more than that.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text{std::string(sheet::fuzz::bytes(data, size))};
    sheet::TextInput in(text, "deck");
    int count = 0;
    float real = 0.0f;
    double precise = 0.0;
    std::string name;
    std::array<int, 4> counts{};
    std::array<float, 4> reals{};
    std::array<double, 3> precises{};
    std::array<std::string, 3> names;
    // A refused group is dropped; only exceptions outside refuse_quietly's list escape to
    // libFuzzer as crashes.
    sheet::fuzz::refuse_quietly([&] {
        sheet::GroupInput("GROUP")
            .member("N", count)
            .member("R", real)
            .member("D", precise)
            .member("NAME", name, 8)
            .member("NA", std::span<int>(counts))
            .member("RA", std::span<float>(reals))
            .member("DA", std::span<double>(precises))
            .member("NAMES", std::span<std::string>(names), 6)
            .read(in);
    });
    // libFuzzer reserves return values other than 0.
    return 0;
}

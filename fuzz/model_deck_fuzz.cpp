// The model deck as the set-up phase reads it: title, the three groups with their checks, and
// the ILN*JLN conductance values. The first line chooses the source mode and the grid.
#include <sstream>
#include <string>

#include "common/free_input.hpp"
#include "common/text_input.hpp"
#include "engine/model/model_deck.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

using sheet::SourceMode;
constexpr SourceMode kModes[] = {SourceMode::LOCL, SourceMode::RGNL, SourceMode::EDIP, SourceMode::MDIP,
                                 SourceMode::TEST};

// The first line: "<mode digit> <NX> <NY>", anything unreadable falls back to LOCL 32 x 32.
struct RunSetting {
    SourceMode SYB = SourceMode::LOCL;
    int NX = 32, NY = 32;
};

RunSetting read_setting(std::string_view head) {
    RunSetting s;
    std::istringstream in{std::string(head)};
    unsigned mode = 0, nx = 0, ny = 0;
    if (in >> mode) s.SYB = kModes[mode % std::size(kModes)];
    if (in >> nx >> ny) {
        s.NX = static_cast<int>(nx % 256 + 1);
        s.NY = static_cast<int>(ny % 256 + 1);
    }
    return s;
}

void read_deck(const RunSetting& s, sheet::TextInput& deck) {
    using namespace sheet::engine;
    ModelDeck d;
    read_title(deck, d);
    read_gen_description(deck, d);
    const RegionPlacement at = check_region(d, s.NX, s.NY);
    read_embed_structure(deck, d);
    check_layers(d);
    read_inhom_cond_layer(deck, d);
    prepare_sheet_and_sources(d, s.SYB, at, s.NX, s.NY);
    const std::size_t count = static_cast<std::size_t>(d.ILN) * static_cast<std::size_t>(d.JLN);
    const auto fields = sheet::read_free_fields(deck, count);
    for (const auto& field : fields) {
        float v = 0.0f;
        if (field) sheet::detail::convert_free(*field, v, deck);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [head, body] = sheet::fuzz::split_first_line(sheet::fuzz::bytes(data, size));
    const RunSetting setting = read_setting(head);
    std::istringstream text{std::string(body)};
    sheet::TextInput deck(text, "model deck");
    sheet::fuzz::refuse_quietly([&] { read_deck(setting, deck); });
    return 0;
}

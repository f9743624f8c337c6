#include "diagram/respdiagram.hpp"

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/line_tracking_stream.hpp"
#include "common/name_field.hpp"
#include "common/output_file.hpp"
#include "common/print_stream.hpp"
#include "common/record_store.hpp"
#include "common/work_reader.hpp"
#include "diagram/diagram_messages.hpp"
#include "diagram/diagram_report.hpp"
#include "diagram/diagram_work_file.hpp"
#include "diagram/model_report.hpp"
#include "diagram/option_word.hpp"
#include "diagram/point_deck.hpp"
#include "diagram/point_samples.hpp"

namespace sheet::diagram {

namespace {

constexpr std::string_view kBanner = "***   Q-DIAGRAM  program   ***";
constexpr std::string_view kPrintPrompt = " <<  Enter   FnPrnt     [.prn]: ";
constexpr std::string_view kWorkPrompt = " <<  Enter 3D WFile[.wkf] Name: ";
constexpr std::string_view kOptionPrompt = " <<  Enter 00.Fn.F.Z.V3.V0.V3: ";
constexpr std::string_view kPointPrompt = " <<  Enter   PointFN   [.dat] : ";
constexpr std::array<std::string_view, 3> kOptionHints{" <<  You need to enter a 8-digit integer number.             ",
                                                       " <<  Set a position to 1 to calculate the parameter.",
                                                       " <<  Set Z = 2 to calculate App.Resistivity."};

[[noreturn]] void fail(std::string_view message) { throw FatalError(std::string(message)); }

// The questions of the dialogue; the batch variant reads the answers without asking.
class Dialogue {
public:
    Dialogue(Console& console, bool prompts) : console_(console), prompts_(prompts) {}

    std::string answer(std::string_view prompt) {
        static const fmt::EditList ask("(/,A,$)");
        if (prompts_) {
            console_.write(ask, {std::string(prompt)});
        }
        return console_.read_line();
    }

    NameField name(std::string_view prompt, const NameUse& use) { return whole_name(answer(prompt), use); }

    std::ostream& screen() { return console_.screen(); }

    void option_hints() {
        static const fmt::EditList hints("(3(/,A))");
        if (prompts_) {
            console_.write(hints,
                           {std::string(kOptionHints[0]), std::string(kOptionHints[1]), std::string(kOptionHints[2])});
        }
    }

private:
    Console& console_;
    bool prompts_;
};

// An input named after the print file (`print_path`, empty when the report goes to the screen
// or nowhere) ends the program before it is read.
void refuse_print_file(const NameField& name, const std::string& path, const std::string& print_path) {
    if (!print_path.empty() && same_file(path, print_path)) {
        throw FatalError(file_line(name) + std::string(message::kIsPrintFile));
    }
}

DiagramWorkFile open_work_file(Dialogue& dialogue, StoreNameRule rule, const std::string& print_path) {
    const bool cut_at_blank = rule == StoreNameRule::CutAtFirstBlank;
    NameField name =
        dialogue.name(kWorkPrompt, store_file_name(NameField::kShortWidth, ".wkf", cut_at_blank, DotSearch::FromFirst));
    ADD_EXT(name, ".wkf", DotSearch::FromFirst);
    refuse_print_file(name, RecordStore(rule).file_name(name.field()), print_path);
    return DiagramWorkFile(name, rule);
}

// The two files must hold one model and period, computed with different polarizations.
void check_pair(const WorkHead& first, const WorkHead& second, Console& console) {
    if (!same_model(first, second)) {
        console.screen() << header_note(first) << header_note(second);
        fail(message::kWrongFiles);
    }
    const char letter = polarization_letter(first);
    const bool plane_wave = letter == 'X' || letter == 'Y';
    if (plane_wave && polarization_letter(second) == letter) {
        fail(message::kWrongPolarization);
    }
}

PointDeck read_points(Dialogue& dialogue, const std::string& print_path) {
    NameField name = dialogue.name(kPointPrompt, text_file_name(NameField::kShortWidth, ".dat"));
    std::ifstream stream;
    OPEN_DECK(stream, name, dialogue.screen());
    refuse_print_file(name, name.name(), print_path);
    TextInput deck(stream, "point file");
    return read_point_deck(deck);
}

// The points of the deck, checked against the grid.
PointList checked_points(const PointDeck& deck, int NX, int NY, Console& console) {
    PointList list = point_list(deck);
    if (list.cut) {
        console.screen() << cut_note();
    }
    check_point_indices(list.points, NX, NY);
    return list;
}

// What one work file supplies for the report.
PolarizationValues gather(DiagramWorkFile& file, int NY, const std::vector<OutputPoint>& points) {
    PolarizationValues values;
    values.letter = polarization_letter(file.short_header());
    values.samples = gather_samples(file, NY, points);
    values.slot = file.newest_slot();
    return values;
}

// The conductance maps of the sheets and, for QW-PROG files, the T-layer map, read from the first
// file. The header's dipole list belongs to the first sheet; the header holds none for the
// T-layer, so it gets no dipole table.
std::vector<LayerMap> layer_maps(DiagramWorkFile& file, Creator creator, const WorkHeader& h, int sheets) {
    static const fmt::EditList sheet_heading("(A,I2)");
    std::vector<LayerMap> maps;
    for (int L = 0; L < sheets; ++L) {
        LayerMap layer;
        std::string heading = sheet_heading.write({" S-Layer ", L});
        heading.pop_back();  // the line end: the section writes its own
        layer.heading = heading;
        layer.dipole_label = "Sdiple-Nmb";
        if (L == 0) {
            const auto count = static_cast<std::size_t>(h.NS_DPL);
            layer.IS_DPL.assign(h.IS_DPL.begin(), h.IS_DPL.begin() + static_cast<std::ptrdiff_t>(count));
            layer.JS_DPL.assign(h.JS_DPL.begin(), h.JS_DPL.begin() + static_cast<std::ptrdiff_t>(count));
        }
        layer.title = sheet_map_title(L);
        layer.plane = file.real_plane(RealBlock::Conductance, L);
        maps.push_back(std::move(layer));
    }
    if (creator == Creator::QW) {
        maps.push_back({" T-Layer ", "Tdiple-Nmb", {}, {}, "Tr(x,y)         ", file.real_plane(RealBlock::TLayer)});
    }
    return maps;
}

// Everything the report needs once the dialogue and the checks have passed.
struct CheckedInput {
    std::array<DiagramWorkFile, 2> files;
    OptionWord option;
    std::vector<OutputPoint> points;
    std::optional<std::size_t> base_index;  // when a switch relative to the base point is set
    Creator creator = Creator::QX;
    WorkHeader header;  // of the first file
};

// The dialogue after the print file, with every check in its order.
CheckedInput checked_input(Dialogue& dialogue, Console& console, const DiagramVariant& variant,
                           const std::string& print_path) {
    std::array<DiagramWorkFile, 2> files{open_work_file(dialogue, variant.work_file_names, print_path),
                                         open_work_file(dialogue, variant.work_file_names, print_path)};
    const WorkHead& grid = files[0].short_header();
    check_pair(grid, files[1].short_header(), console);

    dialogue.option_hints();
    const OptionWord option = read_option_word(dialogue.answer(kOptionPrompt));
    const PointDeck deck = read_points(dialogue, print_path);
    PointList list = checked_points(deck, grid.NX, grid.NY, console);
    std::optional<std::size_t> base_index;
    if (option.needs_base_point()) {
        base_index = base_point_index(deck.NBASE, list.points.size());
    }

    const std::optional<Creator> creator = creator_of(grid.creator_tag);
    if (!creator) {
        fail(message::kUnknownProgram);
    }
    WorkHeader header = files[0].full_header();
    return {std::move(files), option, std::move(list.points), base_index, *creator, std::move(header)};
}

// The values of the report, all read from the two files before it starts.
DiagramReportInput report_input(CheckedInput& in) {
    DiagramReportInput report;
    report.header = std::move(in.header);
    const WorkHeader& h = report.header;
    report.creator = in.creator;
    report.polarizations = {gather(in.files[0], h.NY, in.points), gather(in.files[1], h.NY, in.points)};
    // The sibling program "QY-PROG" writes one conductance map per sheet; the others one.
    const int sheets = in.creator == Creator::QY ? h.sheet_count : 1;
    report.maps = layer_maps(in.files[0], in.creator, h, sheets);
    report.points = std::move(in.points);
    report.base_index = in.base_index;
    report.option = in.option;
    return report;
}

// The whole run; every screen line goes through `screen`.
void run(std::istream& keyboard, std::ostream& screen, const DiagramVariant& variant) {
    Console console(keyboard, screen);
    Dialogue dialogue(console, variant.prompts);
    console.write("(3/,10X,A,3/)", {std::string(kBanner)});

    PrintStream print(screen);
    NameField print_name = dialogue.name(kPrintPrompt, text_file_name(NameField::kShortWidth, ".PRN"));
    OPEN_PRNT(print, print_name, PrintFileRule::MustBeNew);

    CheckedInput input = checked_input(dialogue, console, variant, print.file_name());
    console.screen() << start_note_text(input.header, input.option);
    console.screen().flush();
    const DiagramReportInput report = report_input(input);
    write_diagram_report(print.out(), report, *variant.forms);
}

}  // namespace

void run_respdiagram(std::istream& keyboard, std::ostream& screen, const DiagramVariant& variant) {
    LineTrackingStream tracked(screen);
    try {
        run(keyboard, tracked, variant);
    } catch (const FatalError& error) {
        tracked.flush();
        if (tracked.at_line_start()) {
            throw;
        }
        // A prompt left the cursor on its line: the message starts on the next one.
        throw FatalError("\n" + error.message(), error.status());
    }
    tracked.flush();
}

}  // namespace sheet::diagram

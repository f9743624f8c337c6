// The picture sub-commands `map`, `rhoa`, `arrows` and `curves`: each reads its inputs, builds
// the data file and the gnuplot script of its picture and renders the PNG beside them.
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

#include "common/output_file.hpp"
#include "common/work_reader.hpp"
#include "export/cell_responses.hpp"
#include "export/gnuplot_run.hpp"
#include "export/picture_arrows.hpp"
#include "export/picture_curves.hpp"
#include "export/picture_maps.hpp"
#include "export/subcommands.hpp"

namespace sheet::exporter {

namespace fs = std::filesystem;

namespace {

// Shared by all four option tables.
constexpr OptionSpec kOutput{"-o", "FILE.png",
                             "the picture to write (required); FILE.gp and FILE.dat are kept beside it"};
constexpr OptionSpec kSize{"--size", "W,H", "the picture's size in pixels (default 1000,800)"};

// Each table is handed out as a span by its *_options function below.
constexpr std::array kMapOptions{OptionSpec{"--field", "S|Ex|Ey|Hx|Hy|Hz", "the plane to draw (required)"},
                                 OptionSpec{"--part", "abs|re|im|phase", "the part of a field component (default abs)"},
                                 kOutput, kSize};
constexpr std::array kRhoaOptions{OptionSpec{"--mode", "xy|yx|both", "the impedance elements to draw (default both)"},
                                  kOutput, kSize};
constexpr std::array kArrowOptions{
    OptionSpec{"--convention", "parkinson|wiese", "parkinson (default): the real arrow points towards conductors"},
    OptionSpec{"--every", "K", "an arrow in every K-th cell along x and y (default: about 24 along the longer side)"},
    kOutput, kSize};
constexpr std::array kCurveOptions{OptionSpec{"--point", "NAME", "a response point to draw (repeatable; default all)"},
                                   kOutput, kSize};

struct PictureRequest {
    PictureNames names;
    PictureSize size;
};

// The output names and the size of the command line; the outputs must not be the inputs.
PictureRequest picture_request(const CommandLine& line, std::span<const fs::path> inputs) {
    // An empty -o counts as missing.
    const std::optional<std::string> output = line.value("-o");
    if (!output || output->empty()) throw UsageError("missing output file (-o FILE.png)");
    PictureRequest request;
    try {
        // picture_names and parse_picture_size report bad values with invalid_argument, which is
        // rethrown as a usage error. Without --size, the request keeps PictureSize's default.
        request.names = picture_names(*output);
        if (const std::optional<std::string> size = line.value("--size")) request.size = parse_picture_size(*size);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    // The outputs are compared with the inputs only once all three output names are known.
    refuse_inputs_as_outputs(request.names, inputs);
    return request;
}

// The count must match exactly. For example, with a count of 2, a third operand is reported by
// name.
std::vector<fs::path> operands(const CommandLine& line, std::size_t count, const std::string& what) {
    if (line.operands.size() < count) throw UsageError("missing " + what);
    if (line.operands.size() > count) throw UsageError("unexpected argument '" + line.operands[count] + "'");
    return {line.operands.begin(), line.operands.end()};
}

// One of `choices`, or the first when the option is not given.
std::string choice(const CommandLine& line, std::string_view option, std::initializer_list<std::string_view> choices) {
    const std::optional<std::string> given = line.value(option);
    // The order of `choices` sets the default, which is why run_rhoa lists "both" first.
    if (!given) return std::string(*choices.begin());
    for (std::string_view c : choices) {
        if (*given == c) return *given;
    }
    // The message lists every accepted value.
    std::string list;
    for (std::string_view c : choices) {
        if (!list.empty()) list += ", ";
        list += c;
    }
    throw UsageError("bad " + std::string(option) + " '" + *given + "' (one of " + list + ")");
}

void render(const PictureRequest& request, const PictureText& text, std::string_view command, std::ostream& out) {
    // The search path is rebuilt from this process's PATH on every render.
    make_picture(request.names, text, environment_search_path());
    out << "sheetexport " << command << ": wrote " << request.names.png.string() << " (script "
        << request.names.script.string() << ", data " << request.names.data.string() << ")\n";
}

GridGeometry geometry_of(const GridFields& f) { return {f.NX, f.NY, f.DX, f.DY}; }

ModelCaption caption_of(const GridFields& f) { return {f.title, f.T}; }

// The dipole cells (0-based) of a work file of a dipole mode; none for other modes.
std::vector<std::pair<int, int>> dipole_cells_of(const fs::path& file) {
    // The work file is opened a second time here, for its header only. The dipole cells are
    // 1-based in the header and converted to 0-based for the picture.
    try {
        WorkFileReader work = WorkFileReader::open(file);
        const WorkHeader& header = work.header();
        std::vector<std::pair<int, int>> cells;
        if (!is_dipole_mode(source_mode(header))) return cells;
        for (const DipoleCell& cell : dipole_cells(header)) cells.emplace_back(cell.i - 1, cell.j - 1);
        return cells;
    } catch (const WorkFileError& error) {
        throw ExportError(error.what());
    }
}

// The plane of `part` of a field component, with its subject, colour-bar label and scale kind.
struct PlaneChoice {
    std::vector<float> values;
    std::string subject;
    std::string label;
    ScaleKind kind = ScaleKind::linear;
};

PlaneChoice component_plane(const std::vector<std::complex<float>>& field, const std::string& name,
                            const std::string& part) {
    // The unit follows the first letter of the component: E gives V/m, H gives A/m.
    const std::string unit = name[0] == 'E' ? "V/m" : "A/m";
    PlaneChoice plane;
    plane.values.reserve(field.size());
    // The MT convention, time factor e^(+iωt): the conjugate of the stored value.
    for (const std::complex<float> stored : field) {
        // Conjugating negates only the imaginary part, so Re and |·| are the same in either
        // convention, while Im and the phase change sign.
        const std::complex<float> v = std::conj(stored);
        // Any part other than re, im or abs gives the phase in degrees; run_map's choice has
        // already limited the part to these four.
        plane.values.push_back(part == "re"    ? v.real()
                               : part == "im"  ? v.imag()
                               : part == "abs" ? std::abs(v)
                                               : static_cast<float>(std::arg(v) * 180.0 / std::numbers::pi));
    }
    // The im and phase titles name the time factor because their sign depends on it; Re and abs do
    // not.
    if (part == "abs") {
        plane = {std::move(plane.values), "|" + name + "|", "|" + name + "| (" + unit + ")",
                 ScaleKind::logarithmic_beyond_two_decades};
    } else if (part == "phase") {
        plane = {std::move(plane.values), "phase of " + name + " (time factor exp(+iωt))", "phase " + name + " (°)",
                 ScaleKind::linear};
    } else {
        const std::string which = part == "re" ? "Re " : "Im ";
        plane = {std::move(plane.values), which + name + (part == "im" ? " (time factor exp(+iωt))" : ""),
                 which + name + " (" + unit + ")", ScaleKind::linear};
    }
    return plane;
}

PlaneChoice chosen_plane(const GridFields& f, const std::string& field, const std::string& part) {
    // The conductance plane is copied as it stands; --part has no effect on it.
    if (field == "S") return {f.S, "sheet conductance S", "conductance (siemens)", ScaleKind::logarithmic};
    const std::array<std::pair<std::string_view, const std::vector<std::complex<float>>*>, 5> components{
        {{"Ex", &f.Ex}, {"Ey", &f.Ey}, {"Hx", &f.Hx}, {"Hy", &f.Hy}, {"Hz", &f.Hz}}};
    for (const auto& [name, plane] : components) {
        if (name == field) return component_plane(*plane, field, part);
    }
    // Reached only for a name outside the five components.
    throw UsageError("bad --field '" + field + "'");
}

// The work files of an X and Y pair, read.
std::array<GridFields, 2> read_pair(const std::vector<fs::path>& files) {
    // Read in the order given; polarization_pair sorts out which is X.
    return {read_grid_fields(files[0]), read_grid_fields(files[1])};
}

// The responses of every cell of the pair; a pair that is not X and Y of one grid and period is
// reported with both names.
CellResponses responses_of(const std::array<GridFields, 2>& fields, const std::vector<fs::path>& files) {
    try {
        return cell_responses(polarization_pair(fields[0], fields[1]));
    } catch (const ExportError& error) {
        // Prefixed with both file names, since a mismatch cannot be blamed on one of them.
        throw ExportError(files[0].string() + ", " + files[1].string() + ": " + error.what());
    }
}

// The value of --every when given: a whole number of cells, at least 1.
std::optional<int> arrow_step_option(const CommandLine& line) {
    const std::optional<std::string> given = line.value("--every");
    if (!given) return std::nullopt;
    int every = 0;
    // from_chars rejects a leading '+' or blank, and the end check rejects trailing text such as
    // "3x". every < 1 rejects 0 and negative values, and an out-of-range number gives an error.
    const auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), every);
    if (error != std::errc() || end != given->data() + given->size() || every < 1) {
        throw UsageError("bad --every '" + *given + "' (a whole number of cells, 1 or more)");
    }
    return every;
}

// An arrow is drawn at the middle cell of each K-by-K block: a step of more than twice the
// shorter side of the grid leaves no cell to draw.
void require_arrow_in_grid(int every, const GridGeometry& grid) {
    const int most = 2 * std::min(grid.nx, grid.ny);
    // For example, on a 32 × 10 grid every 20 starts at offset 9 and fits, while every 21 starts
    // at offset 10 and is refused; the message's limit is 2·10 = 20.
    if ((every - 1) / 2 >= std::min(grid.nx, grid.ny)) {
        throw ExportError("--every " + std::to_string(every) + " draws no arrow on the " + std::to_string(grid.nx) +
                          " x " + std::to_string(grid.ny) + " grid (at most " + std::to_string(most) + ")");
    }
}

}  // namespace

std::span<const OptionSpec> map_options() { return kMapOptions; }
std::span<const OptionSpec> rhoa_options() { return kRhoaOptions; }
std::span<const OptionSpec> arrows_options() { return kArrowOptions; }
std::span<const OptionSpec> curves_options() { return kCurveOptions; }

void run_map(const CommandLine& line, std::ostream& out) {
    const std::vector<fs::path> inputs = operands(line, 1, "work file");
    const std::optional<std::string> given = line.value("--field");
    // Checked before choice, which would otherwise fall back to "S" when --field is absent.
    if (!given) throw UsageError("missing --field (S, Ex, Ey, Hx, Hy or Hz)");
    const std::string field = choice(line, "--field", {"S", "Ex", "Ey", "Hx", "Hy", "Hz"});
    const std::string part = choice(line, "--part", {"abs", "re", "im", "phase"});
    // has() is needed because choice returns the default whether or not --part was given.
    if (field == "S" && line.has("--part")) throw UsageError("--part applies to the field components, not to S");
    // The options are checked first, so a usage error is reported before any file is read.
    const PictureRequest request = picture_request(line, inputs);
    const GridFields fields = read_grid_fields(inputs[0]);
    PlaneChoice plane = chosen_plane(fields, field, part);
    const ColourScale scale = colour_scale(plane.values, plane.kind, plane.label);
    ModelCaption caption = caption_of(fields);
    // With no period, the caption does not tie the conductance map to one period.
    if (field == "S") caption.period.reset();  // the conductance is the model's, at every period
    const PlaneMap map{caption, geometry_of(fields),       plane.subject, std::move(plane.values),
                       scale,   dipole_cells_of(inputs[0])};
    render(request, plane_map_picture(map, request.names, request.size), "map", out);
}

void run_rhoa(const CommandLine& line, std::ostream& out) {
    const std::vector<fs::path> inputs = operands(line, 2, "work files (WORK_X WORK_Y)");
    const std::string mode = choice(line, "--mode", {"both", "xy", "yx"});
    const PictureRequest request = picture_request(line, inputs);
    // fields[0] may be the Y run. It still supplies the caption, the grid and the conductance,
    // since polarization_pair requires both grids to be equal.
    const std::array<GridFields, 2> fields = read_pair(inputs);
    const CellResponses r = responses_of(fields, inputs);
    const GridFields& x = fields[0];
    ResistivityMaps maps{caption_of(x), geometry_of(x), x.S, {}};
    // With "both", xy comes before yx.
    if (mode != "yx") maps.modes.push_back({"xy", r.rho_xy, r.phase_xy});
    if (mode != "xy") maps.modes.push_back({"yx", r.rho_yx, r.phase_yx});
    render(request, resistivity_picture(maps, request.names, request.size), "rhoa", out);
}

void run_arrows(const CommandLine& line, std::ostream& out) {
    const std::vector<fs::path> inputs = operands(line, 2, "work files (WORK_X WORK_Y)");
    const ArrowConvention convention = choice(line, "--convention", {"parkinson", "wiese"}) == "parkinson"
                                           ? ArrowConvention::parkinson
                                           : ArrowConvention::wiese;
    // --every is parsed before any file is read, so a bad value fails early.
    const std::optional<int> every = arrow_step_option(line);
    const PictureRequest request = picture_request(line, inputs);
    const std::array<GridFields, 2> fields = read_pair(inputs);
    const CellResponses r = responses_of(fields, inputs);
    const GridFields& x = fields[0];
    // Only a given step is checked against the grid; the default step comes from
    // default_arrow_step.
    if (every) require_arrow_in_grid(*every, geometry_of(x));
    ArrowMap map{
        caption_of(x), geometry_of(x), x.S, {}, convention, every.value_or(default_arrow_step(geometry_of(x)))};
    // The vertical components are dropped, and the NaN arrows of singular cells are carried over
    // as they are.
    map.parkinson.reserve(r.real_arrow.size());
    for (std::size_t k = 0; k < r.real_arrow.size(); ++k) {
        map.parkinson.push_back(
            {r.real_arrow[k][0], r.real_arrow[k][1], r.imaginary_arrow[k][0], r.imaginary_arrow[k][1]});
    }
    render(request, arrow_picture(map, request.names, request.size), "arrows", out);
}

void run_curves(const CommandLine& line, std::ostream& out) {
    const std::vector<fs::path> inputs = operands(line, 1, "sweep table (TABLE.csv)");
    const PictureRequest request = picture_request(line, inputs);
    std::ifstream in(inputs[0]);
    if (!in) throw ExportError(inputs[0].string() + ": cannot be read");
    const std::vector<SoundingPoint> points =
        select_points(read_sounding_table(in, inputs[0].string()), line.values("--point"));
    // read_sounding_table has read the stream to its end. Clearing the end-of-file state and
    // rewinding lets table_model_title read it again from the start.
    in.clear();
    in.seekg(0);
    const std::string model = table_model_title(in);
    // Without a model title, the picture is titled after the table's file name.
    const std::string title = model.empty() ? "the table " + inputs[0].filename().string() : model;
    render(request, curves_picture(points, title, request.names, request.size), "curves", out);
}

}  // namespace sheet::exporter

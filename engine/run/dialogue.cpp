/*
 * Asks the console questions of a modelling run and opens its files. Most questions write their
 * prompt with the shared (/,A,$) list and read the answer into run.config. Failures end the
 * program by throwing FatalError with the message to show. open_run_files depends on earlier
 * answers: NBSTEP and SYB decide whether each store file is created or reopened, and a new model
 * opens its deck first.
 */
#include "engine/run/dialogue.hpp"

#include <array>
#include <cstdint>

#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/output_file.hpp"
#include "common/work_file.hpp"
#include "engine/core/model.hpp"

namespace sheet::engine {

namespace {

constexpr std::string_view kBanner = "         THIN LAYER MODELING PROGRAM";
constexpr std::string_view kNotice = "      thin sheet over a layered earth: integral equation, FFT convolution";

// Built once on first use and shared by the prompts that use it.
const fmt::EditList& prompt() {
    static const fmt::EditList list("(/,A,$)");
    return list;
}

std::string ask_line(Console& console, std::string_view text) {
    console.write(prompt(), {text});
    return console.read_line();
}

// Folds an answer to upper case only when it is one of the given lower-case modes.
std::string fold_known(std::string text, std::initializer_list<std::string_view> modes) {
    // Only an exact lower-case match is folded, so a word such as "Intl" reaches set_modes
    // unchanged.
    for (std::string_view mode : modes)
        if (text == mode) return UPCASE(text);
    return text;
}

// The failed open of a store file: the report of the input deck's layout, with its own ending.
[[noreturn]] void store_open_error(const NameField& name, int code, std::string_view ending) {
    throw FatalError(open_failure_report(name.field(), code) + std::string(ending));
}

// The deck of a new model, opened before any output.
void open_model_deck(SheetRun& run) {
    // Closing first lets a later pass of the dialogue loop open the deck again.
    if (run.deck.is_open()) run.deck.close();
    run.deck.clear();
    OPEN_DECK(run.deck, run.config.DATAFN, run.console.screen());
}

// A work or kernel file that is the model deck would empty or overwrite it.
void refuse_deck_as_output(const SheetRun& run, const RecordStore& store, const NameField& name,
                           std::string_view which) {
    // Compares the name the store resolves from the field, not the typed text, with the deck's
    // name.
    const std::string output = store.file_name(name.field());
    if (same_file(output, run.config.DATAFN.name()))
        throw FatalError("<<<  The " + std::string(which) + " " + output + " is the model deck " +
                         run.config.DATAFN.name() + ": give it another name  >>>");
}

void open_store_file(RecordStore& store, char mode, const NameField& name, std::string& opened,
                     std::string_view ending) {
    // Closing first allows a reopen on a later pass. The opened name is recorded only after a
    // successful open, because store_open_error does not return.
    if (store.is_open()) store.close();
    if (store.open(mode, name.field()) != RecordStore::kOk) store_open_error(name, store.last_error(), ending);
    opened = store.file_name(name.field());
}

}  // namespace

void write_banner(Console& console) {
    console.write("(2/,A,2/)", {kBanner});
    console.write("(A)", {kNotice});
}

Mesh ask_mesh(Console& console) {
    console.write("(2/,A,$)", {" <<  Enter  3D_mesh    NX, NY : "});
    Mesh mesh;
    console.read(mesh.NX, mesh.NY);
    check_mesh(console, mesh.NX, mesh.NY);
    return mesh;
}

void check_mesh(Console& console, int NX, int NY) {
    // The product is formed in 64 bits so that large sizes cannot overflow int before the test;
    // for example, 50000 x 50000 is 2.5e9.
    const std::int64_t NXY = std::int64_t{NX} * NY;
    if (NXY > NXY_MAX) {
        const std::string list = "(A," + fmt::integer_edit(NXY_MAX, 5) + ",A," + fmt::integer_edit(NXY, 5) + ",A)";
        console.write(list, {" <<<  NXY_MAX=", NXY_MAX, "    NXY=", static_cast<long long>(NXY), "  >>>"});
    }
    core::check_grid_size(NX, NY);
    if (!work_file_grid(NX, NY)) {
        console.write("(A)", {work_file_grid_note(NX, NY)});
        throw FatalError("<<<  NX*NY   should be multiple of  512  >>>");
    }
}

std::string work_file_grid_note(int NX, int NY) {
    std::string grids;
    // The first grid gets a leading blank and each later one a comma, giving " 32 x 16, 64 x 8".
    for (const GridSize& g : nearest_work_file_grids(NX, NY))
        grids += (grids.empty() ? " " : ", ") + std::to_string(g.NX) + " x " + std::to_string(g.NY);
    return " <<<  The work file keeps a real and an imaginary plane of NX*NY values in whole records of 4096 bytes;"
           " grids near " +
           std::to_string(NX) + " x " + std::to_string(NY) + " that qualify:" + grids + "  >>>";
}

void ask_file_names(SheetRun& run) {
    RunConfig& p = run.config;
    constexpr std::size_t kField = NameField::kLongWidth;
    p.PRNTFN = whole_name(ask_line(run.console, " <<  Enter   PRNTFN    [.prn] : "), text_file_name(kField, ".PRN"));
    OPEN_PRNT(run.report.print, p.PRNTFN, PrintFileRule::MustBeNew);
    p.DATAFN = whole_name(ask_line(run.console, " <<  Enter   DATAFN    [.dat] : "), text_file_name(kField, ".dat"));
    p.WORKFN = whole_name(ask_line(run.console, " <<  Enter   WORKFN    [.wkf] : "), store_file_name(kField, ".wkf"));
    p.GKRNFN = whole_name(ask_line(run.console, " <<  Enter   GKRNFN    [.wkg] : "), store_file_name(kField, ".wkg"));
    ADD_EXT(p.GKRNFN, ".wkg");
    ADD_EXT(p.WORKFN, ".wkf");
}

ModeAnswer parse_mode_answer(std::string_view line) {
    // Pads the answer to 8 characters so both fields exist on a short line. For example, "intl"
    // alone gives SBL "INTL" and an SYB of four blanks.
    std::string text(line.substr(0, std::min<std::size_t>(line.size(), 8)));
    text.resize(8, ' ');
    return {fold_known(text.substr(0, 4), {"intl", "extl"}),
            fold_known(text.substr(4, 4), {"locl", "rgnl", "edip", "test"})};
}

void ask_mode(SheetRun& run) {
    run.console.write("(/,A,/,A,$)", {" <<  Enter  SBL (intl/extl) and ", "     SYB (locl/rgnl/edip)[2A4]: "});
    ModeAnswer mode = parse_mode_answer(run.console.read_line());
    run.config.set_modes(mode.SBL, mode.SYB);
}

void ask_first_step(SheetRun& run) {
    run.console.write(prompt(), {" <<  Enter   NBSTEP    [-1,0:3] : "});
    run.console.read(run.config.NBSTEP);
    if (run.config.NBSTEP < -1 || run.config.NBSTEP > 3) step_number_error(run.console);
}

void step_number_error(Console& console) {
    console.write("(2/,' <<<  Step Number Error  >>>')");
    throw FatalError("");
}

void open_run_files(SheetRun& run) {
    const RunConfig& p = run.config;
    // Only a new model opens the deck, so only then is each output name checked against it.
    if (p.NBSTEP <= 0) {
        open_model_deck(run);
        refuse_deck_as_output(run, run.files.work.store(), p.WORKFN, "work file");
        refuse_deck_as_output(run, run.files.kernel.store(), p.GKRNFN, "kernel file");
    }
    // For example, NBSTEP -1 with LOCL creates the work file ('n') but reopens the kernel file
    // ('o'), while NBSTEP 0 with LOCL creates both.
    const char work_mode = p.SYB == SourceMode::RGNL || p.NBSTEP >= 1 ? 'o' : 'n';
    open_store_file(run.files.work.store(), work_mode, p.WORKFN, run.files.work.name, "<<<  WORK_FILE open error  >>>");
    const char kernel_mode = p.NBSTEP == 0 ? 'n' : 'o';
    open_store_file(run.files.kernel.store(), kernel_mode, p.GKRNFN, run.files.kernel.name,
                    "<<<  GKRN_FILE open error  >>>");
}

void ask_iteration_limits(SheetRun& run) {
    run.console.write(prompt(), {" <<  Enter   EPS0,  IT_MAX    : "});
    run.console.read(run.config.EPS0, run.config.IT_MAX);
}

}  // namespace sheet::engine

/*
 * Runs the field output dialogue as one FieldOutputRun. It opens and checks the work file, then
 * asks for the output option. It then asks either for the print file and scale options or for the
 * data file. Only after that does it read the full header, ask for the output area and read the
 * fields. Members hold the reader, the work file's path, the output paths and the scale options;
 * early steps fill them and later steps use them. Output files go through ResultFile and are
 * committed once complete. run_fieldmap makes every FatalError message start on a line of its own.
 */
#include "fieldmap/fieldmap.hpp"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/name_field.hpp"
#include "common/output_file.hpp"
#include "common/print_stream.hpp"
#include "common/record_store.hpp"
#include "common/work_reader.hpp"
#include "fieldmap/field_maps.hpp"
#include "fieldmap/field_set.hpp"
#include "fieldmap/header_summary.hpp"
#include "fieldmap/messages.hpp"
#include "fieldmap/plot_data.hpp"
#include "fieldmap/result_file.hpp"
#include "fieldmap/vertical_current.hpp"

namespace sheet {

namespace fieldmap {
namespace {

// The values are the numbers the user types, so ask_output_option casts the checked integer
// straight to this enum.
enum class OutputOption { None = 0, Maps = 1, PlotData = 2 };

constexpr std::string_view kCreatorTag = "QX-PROG";
// 2n + 1 of a root option must be an integer.
constexpr int kLargestRootOption = (std::numeric_limits<int>::max() - 1) / 2;

class FieldOutputRun {
public:
    explicit FieldOutputRun(Console& console) : console_(console), print_(console.screen()) {}

    void run() {
        console_.write("(3/,10X,A,3/)", {"***  QF-FIELD program  ***"});
        const WorkHead head = open_work_file();
        const OutputOption option = ask_output_option();
        // Option 0 stops after the work file has been checked, and nothing is written.
        if (option == OutputOption::None) return;
        if (option == OutputOption::Maps) {
            choose_print_file();
            // With polarization 'R' no scale options are asked. scales_ then stays all zero, so no
            // map is changed.
            if (head.polarization != 'R') ask_scale_options();
        } else {
            choose_data_file();
        }
        // Every output file name is checked before the header and fields are read, so a wrong
        // answer ends the run before the bulk read.
        process_work_file(option);
    }

private:
    void prompt(std::string_view text) {
        static const fmt::EditList list("(/,A,$)");
        console_.write(list, {text});
    }

    NameField ask_name(std::string_view text, const NameUse& use) {
        prompt(text);
        return whole_name(console_.read_line(), use);
    }

    // The work file (opened read-only), its creator tag and the first items of its header.
    WorkHead open_work_file() {
        NameField name = ask_name(" <<  Enter WorkFileName [.wkf]: ", store_file_name(NameField::kShortWidth, ".wkf"));
        ADD_EXT(name, ".wkf");
        RecordStore store;
        if (store.open('t', name) != RecordStore::kOk) {
            fail(ErrorSource::Dialogue, message::kCannotOpen, open_failure_report(name.field(), store.last_error()));
        }
        work_path_ = store.file_name(name);
        // The store is moved into the reader. work_path_ is kept so refuse_work_file can compare
        // output paths against it.
        work_.emplace(WorkFileReader::from_store(std::move(store), work_path_));
        const std::string& text = work_->header_text();
        // The creator tag sits in the first 16 characters of the header text and is compared after
        // trimming.
        if (trimmed_tag(std::string_view(text).substr(0, 16)) != kCreatorTag) {
            fail(ErrorSource::Dialogue, message::kUnknownProgram);
        }
        // Checked before parsing, so a cut-off header is reported as kTruncated rather than as a
        // parse error.
        if (!work_->header_whole()) fail(ErrorSource::Dialogue, message::kTruncated);
        try {
            const WorkHead head = parse_work_head(text, work_path_);
            console_.write("(3/,2A,2/)",
                           {" <<<  WorkFile was created by the  ", trimmed_tag(head.creator_tag) + " program"});
            check_work_head(head, work_path_);
            return head;
        } catch (const WorkFileError& e) {
            // Parse and check errors of the header become Dialogue failures, while later read
            // errors are Routine ones.
            fail_work_file(ErrorSource::Dialogue, e);
        }
    }

    OutputOption ask_output_option() {
        console_.write("(/,A)", {" <<  The OutPut Options are         : "});
        console_.write("(A,I2)", {" Do not Output               => ", 0});
        console_.write("(A,I2)", {" Print as a Map              => ", 1});
        console_.write("(A,I2)", {" OutPut for GrafTool         => ", 2});
        prompt(" <<  Specify Output Option    :  ");
        int option = -1;
        console_.read(option);
        // Anything outside 0..2 ends the run, so the cast below always yields a listed enumerator.
        if (option < 0 || option > 2) fail(ErrorSource::Dialogue, message::kUnknownOutputOption);
        return static_cast<OutputOption>(option);
    }

    // An output named after the work file would destroy it: refused before anything is opened.
    void refuse_work_file(const std::string& path) const {
        // Used for both the print file and the data file, before either is opened.
        if (same_file(path, work_path_)) fail(ErrorSource::Dialogue, message::kOutputIsWorkFile);
    }

    // The print file is checked here and written only when the maps are complete.
    void choose_print_file() {
        NameField name = ask_name(" <<  Enter   FnPrnt    [.prn] : ", text_file_name(NameField::kShortWidth, ".PRN"));
        report_path_ = print_file_name(print_, name);
        if (report_path_.empty()) return;  // the screen or DUMMY
        refuse_work_file(report_path_);
        check_print_file(name);
    }

    void ask_scale_options() {
        console_.write("(/,A)", {" <<  Dynamic Range Changing Options : "});
        console_.write("(A,A)", {" Do not Change Dynamic Range => ", "00        "});
        console_.write("(A,A)", {" Root^(2n+1)[Array]          => ", "n:=1,2,..."});
        console_.write("(A,A)", {" Lg |Array|                  => ", "-1        "});
        console_.write("(A,A)", {" Sign{Array}*Lg Amax/|Array| => ", "-2        "});
        prompt(" <<  Scale  S,Et,Jz,Ht,Hz ? : ");
        // Five integers, in the order S, Et, Jz, Ht, Hz, which matches kGroups and scales_ indices
        // 0..4.
        console_.read(scales_[0], scales_[1], scales_[2], scales_[3], scales_[4]);
        for (int n : scales_) {
            // Accepted values are -2, -1, 0 and 1..kLargestRootOption. One bad option ends the
            // run.
            if (n < -2 || n > kLargestRootOption) fail(ErrorSource::Dialogue, message::kUnknownScaling);
        }
    }

    // The data file is checked here and written only when every answer is in.
    void choose_data_file() {
        NameField name = ask_name(" <<  Enter FnGraf       [.dat]: ", text_file_name(NameField::kShortWidth, ".DAT"));
        data_path_ = data_file_name(name);
        refuse_work_file(data_path_);
        check_data_file(name);
    }

    WorkHeader read_full_header() {
        try {
            // The header is returned only after the reader confirms the work file is complete.
            // Otherwise the run ends with a Routine error.
            work_->require_complete();
            return work_->header();
        } catch (const WorkFileError& e) {
            fail_work_file(ErrorSource::Routine, e);
        }
    }

    ComplexPlane read_block(ComplexBlock block) {
        try {
            return work_->read(block);
        } catch (const WorkFileError& e) {
            fail_work_file(ErrorSource::Routine, e);
        }
    }

    Area ask_area() {
        console_.write("(/,A)", {" <<  Specify Ouput Area.  Enter  Imin=Imax  or  Jmin=Jmax  for a profile."});
        // Any minimum left at 0 fails check_area, which needs Imin and Jmin of at least 1.
        Area area{0, 0, 0, 0};
        console_.write("(A,$)", {" <<  Enter     Imin,   Imax   : "});
        console_.read(area.Imin, area.Imax);
        console_.write("(A,$)", {" <<  Enter     Jmin,   Jmax   : "});
        console_.read(area.Jmin, area.Jmax);
        return area;
    }

    FieldSet read_fields(const WorkHeader& h) {
        WorkResults r;
        try {
            r = read_work_results(*work_);
        } catch (const WorkFileError& e) {
            fail_work_file(ErrorSource::Routine, e);
        }
        // The initializers follow FieldSet's member order. Jz is left empty here and filled below
        // from the moved planes.
        FieldSet set{h.NX,
                     h.NY,
                     std::move(r.S),
                     std::move(r.Ex),
                     std::move(r.Ey),
                     {},
                     std::move(r.Hx),
                     std::move(r.Hy),
                     std::move(r.Hz)};
        // Jz is computed separately for the real and imaginary parts, each from S and the matching
        // parts of Ex and Ey.
        set.Jz.re = vertical_current(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.re, set.Ey.re);
        set.Jz.im = vertical_current(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.im, set.Ey.im);
        return set;
    }

    void process_work_file(OutputOption option) {
        const WorkHeader h = read_full_header();
        // dipole stays empty unless the header lists dipoles. In that case both source blocks are
        // read for the moment.
        Summary summary{h, normal_values(h.T, h.Z), std::nullopt};
        if (h.NS_DPL > 0) {
            summary.dipole =
                total_dipole_moment(h, read_block(ComplexBlock::SourceX), read_block(ComplexBlock::SourceY));
        }
        // The screen always gets the polarization-letter head, while the print and data files use
        // file_head_form.
        console_.screen() << report_summary(summary, HeadForm::Polarization);
        const Area area = ask_area();
        // The area is checked before the fields are read, so a bad area ends the run without the
        // bulk read.
        check_area(area, h.NX, h.NY);
        const FieldSet set = read_fields(h);
        if (option == OutputOption::Maps) {
            write_report(summary, set, area);
        } else {
            write_plot_data(summary, set, area);
        }
    }

    static void write_report_text(std::ostream& out, const Summary& summary, const FieldSet& set,
                                  const ScaleOptions& scales, const Area& area, int W) {
        out << report_summary(summary, file_head_form(summary.header.polarization));
        write_maps(out, set, scales, area_window(W, area));
    }

    void write_report(const Summary& summary, const FieldSet& set, const Area& area) {
        // A named print file is written in full into a ResultFile and committed. Otherwise the
        // report goes to the print stream, 25 columns wide on the screen.
        if (!report_path_.empty()) {
            ResultFile file(report_path_);
            write_report_text(file.stream(), summary, set, scales_, area, kFileMapColumns);
            file.commit();
            return;
        }
        std::ostream& out = print_.out();
        write_report_text(out, summary, set, scales_, area, print_.is_screen() ? kScreenMapColumns : kFileMapColumns);
        out.flush();
        // The stream state is tested after the flush, so a failed write to the print stream ends
        // the run with kWriteFailed.
        if (!out) fail(ErrorSource::Routine, message::kWriteFailed);
    }

    void write_plot_data(const Summary& summary, const FieldSet& set, const Area& area) {
        const WorkHeader& h = summary.header;
        console_.write("(/,A)", {" <<  Specify Coordinates of the Left Upper Corner of the Numerical Grid."});
        console_.write("(A)", {" <<  Numerical Grid Cell Centers :  x(i)=x0+(i-0.5)*Dx,  y(j)=y0+(j-0.5)*Dy"});
        console_.write("(A,$)", {" <<  Enter     x0,     y0     : "});
        float x0 = 0.0f;
        float y0 = 0.0f;
        console_.read(x0, y0);
        ResultFile file(data_path_);
        std::ostream& out = file.stream();
        out << plot_data_summary(summary, file_head_form(h.polarization));
        // The point table comes only after x0 and y0 are known, because its coordinates are
        // shifted by them.
        out << plot_data_points(h, x0, y0);
        // One list of coordinates per axis: NX from x0 and DX, and NY from y0 and DY.
        const CellCentres centres{cell_centres(x0, h.DX, h.NX), cell_centres(y0, h.DY, h.NY)};
        write_plot_sets(out, set, area, centres);
        file.commit();
    }

    Console& console_;
    std::optional<WorkFileReader> work_;
    std::string work_path_;
    PrintStream print_;
    std::string report_path_;  // empty: the report goes to the print stream (screen or DUMMY)
    std::string data_path_;
    ScaleOptions scales_{};
};

}  // namespace
}  // namespace fieldmap

void run_fieldmap(std::istream& keyboard, std::ostream& screen) {
    Console console(keyboard, screen);
    try {
        // The run's files are closed when it ends, by an error too.
        fieldmap::FieldOutputRun(console).run();
    } catch (const FatalError& e) {
        // Messages that end the run are whole lines: the line of a prompt is ended first.
        if (e.message().starts_with('\n')) throw;
        // For example, a message "Cannot open" is rethrown as "\nCannot open" with the same
        // status. Messages that already begin with a newline pass through unchanged.
        throw FatalError('\n' + e.message(), e.status());
    }
    // Reached only on a normal return, since every error leaves by the rethrow above.
    screen.flush();
}

}  // namespace sheet

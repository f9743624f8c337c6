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

enum class OutputOption { None = 0, Maps = 1, PlotData = 2 };

constexpr std::string_view kCreatorTag = "QX-PROG";
// 2n + 1 of a root option must be an integer.
constexpr int kLargestRootOption = (std::numeric_limits<int>::max() - 1) / 2;

class FieldOutputRun {
public:
    explicit FieldOutputRun(Console& console) : console_(console), print_(console.screen()) {}

    void run() {
        console_.write("(3/,10X,A,3/)", {"***  QF-FIELD program  ***"});
        const WorkHead head = openWorkFile();
        const OutputOption option = askOutputOption();
        if (option == OutputOption::None) return;
        if (option == OutputOption::Maps) {
            choosePrintFile();
            if (head.polarization != 'R') askScaleOptions();
        } else {
            chooseDataFile();
        }
        processWorkFile(option);
    }

private:
    void prompt(std::string_view text) {
        static const fmt::EditList list("(/,A,$)");
        console_.write(list, {text});
    }

    NameField askName(std::string_view text, const NameUse& use) {
        prompt(text);
        return whole_name(console_.readLine(), use);
    }

    // The work file (opened read-only), its creator tag and the first items of its header.
    WorkHead openWorkFile() {
        NameField name = askName(" <<  Enter WorkFileName [.wkf]: ", store_file_name(NameField::kShortWidth, ".wkf"));
        ADD_EXT(name, ".wkf");
        RecordStore store;
        if (store.open('t', name) != RecordStore::kOk) {
            fail(ErrorSource::Dialogue, message::kCannotOpen, openFailureReport(name.field(), store.lastError()));
        }
        workPath_ = store.fileName(name);
        work_.emplace(WorkFileReader::fromStore(std::move(store), workPath_));
        const std::string& text = work_->headerText();
        if (trimmedTag(std::string_view(text).substr(0, 16)) != kCreatorTag) {
            fail(ErrorSource::Dialogue, message::kUnknownProgram);
        }
        if (!work_->headerWhole()) fail(ErrorSource::Dialogue, message::kTruncated);
        try {
            const WorkHead head = parseWorkHead(text, workPath_);
            console_.write("(3/,2A,2/)",
                           {" <<<  WorkFile was created by the  ", trimmedTag(head.creatorTag) + " program"});
            checkWorkHead(head, workPath_);
            return head;
        } catch (const WorkFileError& e) {
            failWorkFile(ErrorSource::Dialogue, e);
        }
    }

    OutputOption askOutputOption() {
        console_.write("(/,A)", {" <<  The OutPut Options are         : "});
        console_.write("(A,I2)", {" Do not Output               => ", 0});
        console_.write("(A,I2)", {" Print as a Map              => ", 1});
        console_.write("(A,I2)", {" OutPut for GrafTool         => ", 2});
        prompt(" <<  Specify Output Option    :  ");
        int option = -1;
        console_.read(option);
        if (option < 0 || option > 2) fail(ErrorSource::Dialogue, message::kUnknownOutputOption);
        return static_cast<OutputOption>(option);
    }

    // An output named after the work file would destroy it: refused before anything is opened.
    void refuseWorkFile(const std::string& path) const {
        if (same_file(path, workPath_)) fail(ErrorSource::Dialogue, message::kOutputIsWorkFile);
    }

    // The print file is checked here and written only when the maps are complete.
    void choosePrintFile() {
        NameField name = askName(" <<  Enter   FnPrnt    [.prn] : ", text_file_name(NameField::kShortWidth, ".PRN"));
        reportPath_ = printFileName(print_, name);
        if (reportPath_.empty()) return;  // the screen or DUMMY
        refuseWorkFile(reportPath_);
        checkPrintFile(name);
    }

    void askScaleOptions() {
        console_.write("(/,A)", {" <<  Dynamic Range Changing Options : "});
        console_.write("(A,A)", {" Do not Change Dynamic Range => ", "00        "});
        console_.write("(A,A)", {" Root^(2n+1)[Array]          => ", "n:=1,2,..."});
        console_.write("(A,A)", {" Lg |Array|                  => ", "-1        "});
        console_.write("(A,A)", {" Sign{Array}*Lg Amax/|Array| => ", "-2        "});
        prompt(" <<  Scale  S,Et,Jz,Ht,Hz ? : ");
        console_.read(scales_[0], scales_[1], scales_[2], scales_[3], scales_[4]);
        for (int n : scales_) {
            if (n < -2 || n > kLargestRootOption) fail(ErrorSource::Dialogue, message::kUnknownScaling);
        }
    }

    // The data file is checked here and written only when every answer is in.
    void chooseDataFile() {
        NameField name = askName(" <<  Enter FnGraf       [.dat]: ", text_file_name(NameField::kShortWidth, ".DAT"));
        dataPath_ = dataFileName(name);
        refuseWorkFile(dataPath_);
        checkDataFile(name);
    }

    WorkHeader readFullHeader() {
        try {
            work_->requireComplete();
            return work_->header();
        } catch (const WorkFileError& e) {
            failWorkFile(ErrorSource::Routine, e);
        }
    }

    ComplexPlane readBlock(ComplexBlock block) {
        try {
            return work_->read(block);
        } catch (const WorkFileError& e) {
            failWorkFile(ErrorSource::Routine, e);
        }
    }

    Area askArea() {
        console_.write("(/,A)", {" <<  Specify Ouput Area.  Enter  Imin=Imax  or  Jmin=Jmax  for a profile."});
        Area area{0, 0, 0, 0};
        console_.write("(A,$)", {" <<  Enter     Imin,   Imax   : "});
        console_.read(area.Imin, area.Imax);
        console_.write("(A,$)", {" <<  Enter     Jmin,   Jmax   : "});
        console_.read(area.Jmin, area.Jmax);
        return area;
    }

    FieldSet readFields(const WorkHeader& h) {
        WorkResults r;
        try {
            r = readWorkResults(*work_);
        } catch (const WorkFileError& e) {
            failWorkFile(ErrorSource::Routine, e);
        }
        FieldSet set{h.NX, h.NY, std::move(r.S), std::move(r.Ex), std::move(r.Ey), {}, std::move(r.Hx),
                     std::move(r.Hy), std::move(r.Hz)};
        set.Jz.re = verticalCurrent(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.re, set.Ey.re);
        set.Jz.im = verticalCurrent(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.im, set.Ey.im);
        return set;
    }

    void processWorkFile(OutputOption option) {
        const WorkHeader h = readFullHeader();
        Summary summary{h, normalValues(h.T, h.Z), std::nullopt};
        if (h.NS_DPL > 0) {
            summary.dipole = totalDipoleMoment(h, readBlock(ComplexBlock::SourceX), readBlock(ComplexBlock::SourceY));
        }
        console_.screen() << reportSummary(summary, HeadForm::Polarization);
        const Area area = askArea();
        checkArea(area, h.NX, h.NY);
        const FieldSet set = readFields(h);
        if (option == OutputOption::Maps) {
            writeReport(summary, set, area);
        } else {
            writePlotData(summary, set, area);
        }
    }

    static void writeReportText(std::ostream& out, const Summary& summary, const FieldSet& set, const ScaleOptions& scales,
                          const Area& area, int W) {
        out << reportSummary(summary, fileHeadForm(summary.header.polarization));
        writeMaps(out, set, scales, areaWindow(W, area));
    }

    void writeReport(const Summary& summary, const FieldSet& set, const Area& area) {
        if (!reportPath_.empty()) {
            ResultFile file(reportPath_);
            writeReportText(file.stream(), summary, set, scales_, area, kFileMapColumns);
            file.commit();
            return;
        }
        std::ostream& out = print_.out();
        writeReportText(out, summary, set, scales_, area, print_.isScreen() ? kScreenMapColumns : kFileMapColumns);
        out.flush();
        if (!out) fail(ErrorSource::Routine, message::kWriteFailed);
    }

    void writePlotData(const Summary& summary, const FieldSet& set, const Area& area) {
        const WorkHeader& h = summary.header;
        console_.write("(/,A)", {" <<  Specify Coordinates of the Left Upper Corner of the Numerical Grid."});
        console_.write("(A)", {" <<  Numerical Grid Cell Centers :  x(i)=x0+(i-0.5)*Dx,  y(j)=y0+(j-0.5)*Dy"});
        console_.write("(A,$)", {" <<  Enter     x0,     y0     : "});
        float x0 = 0.0f;
        float y0 = 0.0f;
        console_.read(x0, y0);
        ResultFile file(dataPath_);
        std::ostream& out = file.stream();
        out << plotDataSummary(summary, fileHeadForm(h.polarization));
        out << plotDataPoints(h, x0, y0);
        const CellCentres centres{cellCentres(x0, h.DX, h.NX), cellCentres(y0, h.DY, h.NY)};
        writePlotSets(out, set, area, centres);
        file.commit();
    }

    Console& console_;
    std::optional<WorkFileReader> work_;
    std::string workPath_;
    PrintStream print_;
    std::string reportPath_;  // empty: the report goes to the print stream (screen or DUMMY)
    std::string dataPath_;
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
        throw FatalError('\n' + e.message(), e.status());
    }
    screen.flush();
}

}  // namespace sheet

#include "fieldmap/fieldmap.hpp"

#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "common/console.hpp"
#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/name_field.hpp"
#include "common/print_stream.hpp"
#include "fieldmap/field_maps.hpp"
#include "fieldmap/field_set.hpp"
#include "fieldmap/header_summary.hpp"
#include "fieldmap/messages.hpp"
#include "fieldmap/plot_data.hpp"
#include "fieldmap/vertical_current.hpp"
#include "fieldmap/work_input.hpp"

namespace sheet {

namespace fieldmap {
namespace {

enum class OutputOption { None = 0, Maps = 1, PlotData = 2 };

constexpr std::string_view kCreatorTag = "QX-PROG";
constexpr int kCompleteStatus = 3;
// 2n + 1 of a root option must be an integer.
constexpr int kLargestRootOption = (std::numeric_limits<int>::max() - 1) / 2;

class FieldOutputRun {
public:
    explicit FieldOutputRun(Console& console) : console_(console), print_(console.screen()) {}

    void run() {
        console_.write("(3/,10X,A,3/)", {"***  QF-FIELD program  ***"});
        const HeaderHead head = openWorkFile();
        const OutputOption option = askOutputOption();
        if (option == OutputOption::None) return;
        if (option == OutputOption::Maps) {
            openPrintFile();
            if (head.polarization != 'R') askScaleOptions();
        } else {
            openDataFile();
        }
        processWorkFile(option, head);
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

    // The work file, its creator tag and the first items of its header.
    HeaderHead openWorkFile() {
        NameField name = askName(" <<  Enter WorkFileName [.wkf]: ", store_file_name(NameField::kShortWidth, ".wkf"));
        ADD_EXT(name, ".wkf");
        work_ = std::make_unique<WorkFileInput>(name);
        const bool whole = work_->readHeader(headerText_);
        if (trimmedTag(std::string_view(headerText_).substr(0, 16)) != kCreatorTag) {
            fail(ErrorSource::Dialogue, message::kUnknownProgram);
        }
        if (!whole) fail(ErrorSource::Dialogue, message::kTruncated);
        HeaderHead head;
        try {
            head = parseHeaderHead(headerText_);
        } catch (const fmt::FormatReadError&) {
            fail(ErrorSource::Dialogue, message::kDamagedHeader);
        }
        console_.write("(3/,2A,2/)",
                       {" <<<  WorkFile was created by the  ", trimmedTag(head.creatorTag) + " program"});
        checkGrid(head);
        return head;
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

    void openPrintFile() {
        NameField name = askName(" <<  Enter   FnPrnt    [.prn] : ", text_file_name(NameField::kShortWidth, ".PRN"));
        OPEN_PRNT(print_, name, PrintFileRule::Replace);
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

    void openDataFile() {
        NameField name = askName(" <<  Enter FnGraf       [.dat]: ", text_file_name(NameField::kShortWidth, ".DAT"));
        OPEN_WDATA(data_, name);
    }

    WorkHeader readFullHeader(const HeaderHead& head) {
        const std::optional<int> status = work_->statusWord();
        if (!status || *status != kCompleteStatus) fail(ErrorSource::Routine, message::kStepNotExecuted);
        WorkHeader header;
        try {
            header = parseHeader(headerText_);
        } catch (const fmt::FormatReadError&) {
            fail(ErrorSource::Routine, message::kDamagedHeader);
        }
        checkFullHeader(header);
        work_->setGridSize(head.NX * head.NY);
        return header;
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
        const WorkFilePlan& plan = work_->plan();
        FieldSet set;
        set.NX = h.NX;
        set.NY = h.NY;
        set.S = work_->readReal(plan.conductance);
        set.Ex = work_->readComplex(plan.totalEx);
        set.Ey = work_->readComplex(plan.totalEy);
        set.Hx = work_->readComplex(plan.totalHx);
        set.Hy = work_->readComplex(plan.totalHy);
        set.Hz = work_->readComplex(plan.totalHz);
        set.Jz.re = verticalCurrent(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.re, set.Ey.re);
        set.Jz.im = verticalCurrent(h.NX, h.NY, h.DX, h.DY, set.S, set.Ex.im, set.Ey.im);
        return set;
    }

    void processWorkFile(OutputOption option, const HeaderHead& head) {
        const WorkHeader h = readFullHeader(head);
        Summary summary{h, normalValues(h.T, h.Z), std::nullopt};
        if (h.NS_DPL > 0) {
            summary.dipole = totalDipoleMoment(h, work_->readComplex(work_->plan().sourceX),
                                               work_->readComplex(work_->plan().sourceY));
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

    void writeReport(const Summary& summary, const FieldSet& set, const Area& area) {
        std::ostream& out = print_.out();
        out << reportSummary(summary, fileHeadForm(summary.header.polarization));
        const int W = print_.isScreen() ? kScreenMapColumns : kFileMapColumns;
        writeMaps(out, set, scales_, areaWindow(W, area));
        out.flush();
        if (!out) fail(ErrorSource::Routine, message::kWriteFailed);
    }

    void writePlotData(const Summary& summary, const FieldSet& set, const Area& area) {
        const WorkHeader& h = summary.header;
        data_ << plotDataSummary(summary, fileHeadForm(h.polarization));
        console_.write("(/,A)", {" <<  Specify Coordinates of the Left Upper Corner of the Numerical Grid."});
        console_.write("(A)", {" <<  Numerical Grid Cell Centers :  x(i)=x0+(i-0.5)*Dx,  y(j)=y0+(j-0.5)*Dy"});
        console_.write("(A,$)", {" <<  Enter     x0,     y0     : "});
        float x0 = 0.0f;
        float y0 = 0.0f;
        console_.read(x0, y0);
        data_ << plotDataPoints(h, x0, y0);
        const CellCentres centres{cellCentres(x0, h.DX, h.NX), cellCentres(y0, h.DY, h.NY)};
        writePlotSets(data_, set, area, centres);
        data_.flush();
        if (!data_) fail(ErrorSource::Routine, message::kWriteFailed);
    }

    Console& console_;
    std::unique_ptr<WorkFileInput> work_;
    std::string headerText_;
    PrintStream print_;
    std::ofstream data_;
    ScaleOptions scales_{};
};

}  // namespace
}  // namespace fieldmap

int run_fieldmap(std::istream& keyboard, std::ostream& screen) {
    Console console(keyboard, screen);
    int status = 0;
    try {
        // The run's files are closed when it ends, by an error too.
        fieldmap::FieldOutputRun(console).run();
    } catch (const FatalError& e) {
        // Messages that end the run are whole lines: the line of a prompt is ended first.
        if (!e.message().starts_with('\n')) screen << '\n';
        screen << e.message() << '\n';
        status = e.status() != 0 ? e.status() : 1;
    } catch (const std::exception& e) {
        screen << fmt::write("(2/,A)", {std::string("<<<  fieldmap stopped: ") + e.what() + "  >>>"});
        status = 1;
    }
    screen.flush();
    return status;
}

}  // namespace sheet

#include "batch/mpi/mpi_sweep.hpp"

#include <mpi.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/byte_codec.hpp"
#include "batch/job_folder.hpp"
#include "batch/period_distributor.hpp"
#include "batch/period_jobs.hpp"
#include "batch/period_run.hpp"
#include "batch/sheetbatch.hpp"
#include "common/program_main.hpp"

namespace sheet::batch {

namespace {

namespace fs = std::filesystem;

constexpr int kPeriodTag = 1;   // rank 0 to a rank: the next period to run (0: no more)
constexpr int kOutcomeTag = 2;  // a rank to rank 0: the outcome of its period

class MpiSession {
public:
    MpiSession() {
        MPI_Init(nullptr, nullptr);
        MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
        MPI_Comm_size(MPI_COMM_WORLD, &size_);
    }
    ~MpiSession() { MPI_Finalize(); }
    MpiSession(const MpiSession&) = delete;
    MpiSession& operator=(const MpiSession&) = delete;

    int rank() const { return rank_; }
    int size() const { return size_; }

    // The number of ranks on this rank's machine.
    int ranks_here() const {
        MPI_Comm machine;
        MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &machine);
        int ranks = 1;
        MPI_Comm_size(machine, &ranks);
        MPI_Comm_free(&machine);
        return ranks;
    }

private:
    int rank_ = 0;
    int size_ = 1;
};

int message_size(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("a period's data exceed what one MPI message carries");
    return static_cast<int>(bytes);
}

void send_bytes(const std::string& bytes, int rank, int tag) {
    MPI_Send(bytes.data(), message_size(bytes.size()), MPI_BYTE, rank, tag, MPI_COMM_WORLD);
}

// Receives the next message of `tag` from `rank` (or any rank); `from` gets the sender.
std::string receive_bytes(int rank, int tag, int* from = nullptr) {
    MPI_Status status;
    MPI_Probe(rank, tag, MPI_COMM_WORLD, &status);
    int count = 0;
    MPI_Get_count(&status, MPI_BYTE, &count);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    MPI_Recv(bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (from != nullptr) *from = status.MPI_SOURCE;
    return bytes;
}

// The sweep sent from rank 0 to every rank: an empty text when there is none.
std::string broadcast(std::string bytes) {
    long long size = static_cast<long long>(bytes.size());
    MPI_Bcast(&size, 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
    bytes.resize(static_cast<std::size_t>(size));
    MPI_Bcast(bytes.data(), message_size(bytes.size()), MPI_BYTE, 0, MPI_COMM_WORLD);
    return bytes;
}

// What every rank needs of the sweep: the mesh, the names the answers give, the inputs as data,
// whether the full-precision results are wanted, and the periods.
struct SweepMessage {
    PeriodWork work;
    std::vector<JobInput> inputs;
    std::vector<float> T;
};

std::string encode_sweep(const SweepMessage& sweep) {
    ByteWriter out;
    const SweepSetup& s = sweep.work.setup;
    out.whole(s.mesh.NX);
    out.whole(s.mesh.NY);
    out.text(s.DATAFN.field());
    out.text(s.PointFn.field());
    out.whole(sweep.work.result ? 1 : 0);
    out.whole(sweep.work.keep_work_files ? 1 : 0);
    out.whole(static_cast<std::int64_t>(sweep.inputs.size()));
    for (const JobInput& input : sweep.inputs) {
        out.text(input.name);
        out.whole(input.contents ? 1 : 0);
        out.text(input.contents.value_or(""));
    }
    out.whole(static_cast<std::int64_t>(sweep.T.size()));
    for (float T : sweep.T) out.real(T);
    return out.bytes();
}

SweepMessage decode_sweep(std::string_view bytes) {
    ByteReader in(bytes);
    SweepMessage sweep;
    sweep.work.steps = BatchSteps::standard();
    SweepSetup& s = sweep.work.setup;
    s.mesh.NX = static_cast<int>(in.whole());
    s.mesh.NY = static_cast<int>(in.whole());
    s.DATAFN.assign(in.text());
    s.PointFn.assign(in.text());
    if (in.whole() != 0) sweep.work.result = full_precision_result;
    sweep.work.keep_work_files = in.whole() != 0;
    sweep.inputs.resize(static_cast<std::size_t>(in.count()));
    for (JobInput& input : sweep.inputs) {
        input.name = in.text();
        const bool has_contents = in.whole() != 0;
        std::string contents = in.text();
        if (has_contents) input.contents = std::move(contents);
    }
    sweep.T.resize(static_cast<std::size_t>(in.count()));
    for (float& T : sweep.T) T = static_cast<float>(in.real());
    return sweep;
}

// A period handed to a rank: its tag (0: no more periods).
std::string encode_period(int i) {
    ByteWriter out;
    out.whole(i);
    return out.bytes();
}

int decode_period(std::string_view bytes) { return static_cast<int>(ByteReader(bytes).whole()); }

// The model deck and the point deck as data, for ranks whose folder is on another machine. A
// file that cannot be read travels as a link, so that the period fails on it as in place.
std::vector<JobInput> inputs_as_data(const SweepSetup& setup) {
    std::vector<JobInput> inputs;
    for (const std::string& name : {setup.DATAFN.name(), setup.PointFn.name()}) {
        JobInput input{name, {}};
        std::ifstream in(name, std::ios::binary);
        if (!fs::path(name).is_absolute() && fs::is_regular_file(name) && in) {
            input.contents = std::string{std::istreambuf_iterator<char>(in), {}};
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// Period i run by this rank in a job folder under its current folder; the files it leaves
// travel with the outcome (the work files from a failed period, as a serial sweep leaves them,
// and from every period when the sweep keeps them).
PeriodOutcome run_here(const SweepMessage& sweep, int i) {
    try {
        const JobFolder folder(fs::current_path(), fs::current_path(), i, sweep.inputs);
        PeriodOutcome outcome;
        {
            const InFolder inside(folder.work());
            outcome = run_period_recorded(sweep.work, i, sweep.T.at(static_cast<std::size_t>(i - 1)));
        }
        outcome.files = folder.carry(outcome.end != PeriodEnd::Done || sweep.work.keep_work_files);
        return outcome;
    } catch (const std::exception& error) {
        return failed_period(i, error);
    }
}

// Rank 0's side: hands periods to the other ranks, runs one itself when each has its share,
// and commits the outcomes in list order. While rank 0 runs a period it cannot hand out the
// next, so a rank gets its next period before it ends the one it runs, as long as more periods
// are left than there are ranks: it then never waits for rank 0.
class RankDistributor : public PeriodDistributor {
public:
    explicit RankDistributor(int ranks) : ranks_(ranks), in_hand_(static_cast<std::size_t>(ranks), 0) {}

    void run(const PeriodWork& work, const std::vector<float>& T, const CommitOutcome& commit) override {
        sweep_ = SweepMessage{work, inputs_as_data(work.setup), T};
        broadcast(encode_sweep(sweep_));
        sent_ = true;
        end_ = T.size();
        std::size_t next_start = 0;
        std::size_t next_commit = 0;
        while (next_commit < end_) {
            if (const auto it = arrived_.find(next_commit); it != arrived_.end()) {
                PeriodOutcome outcome = std::move(it->second);
                arrived_.erase(it);
                ++next_commit;
                commit(std::move(outcome));
                continue;
            }
            for (int rank = 0; next_start < end_ && (rank = rank_for_next(end_ - next_start)) > 0; ++next_start) {
                hand_out(next_start, rank);
            }
            if (next_start < end_) {
                const int i = static_cast<int>(next_start) + 1;
                ++next_start;
                accept(run_here(sweep_, i));
            } else {
                accept(receive_outcome());
            }
            while (busy_ > 0 && outcome_waiting()) accept(receive_outcome());
        }
    }

    // Ends the other ranks: waits for the periods still under way, then tells every rank that
    // nothing more comes (or that no sweep comes at all).
    void release() {
        if (!sent_) {
            broadcast({});
            return;
        }
        while (busy_ > 0) receive_outcome();
        for (int rank = 1; rank < ranks_; ++rank) send_bytes(encode_period(0), rank, kPeriodTag);
    }

private:
    // The rank (other than 0) to hand the next period to when `left` periods are not handed
    // out yet: the one with the fewest in hand, if it has none, or one while more periods are
    // left than there are ranks. 0 when there is none.
    int rank_for_next(std::size_t left) const {
        const std::size_t most = left > static_cast<std::size_t>(ranks_) ? 2 : 1;
        int best = 0;
        for (int rank = 1; rank < ranks_; ++rank) {
            const std::size_t n = in_hand_[static_cast<std::size_t>(rank)];
            if (n < most && (best == 0 || n < in_hand_[static_cast<std::size_t>(best)])) best = rank;
        }
        return best;
    }

    void hand_out(std::size_t index, int rank) {
        const int i = static_cast<int>(index) + 1;
        send_bytes(encode_period(i), rank, kPeriodTag);
        ++in_hand_[static_cast<std::size_t>(rank)];
        ++busy_;
    }

    bool outcome_waiting() {
        int flag = 0;
        MPI_Iprobe(MPI_ANY_SOURCE, kOutcomeTag, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
        return flag != 0;
    }

    PeriodOutcome receive_outcome() {
        int from = 0;
        const std::string bytes = receive_bytes(MPI_ANY_SOURCE, kOutcomeTag, &from);
        --in_hand_[static_cast<std::size_t>(from)];
        --busy_;
        return decode_outcome(bytes);
    }

    // Keeps an outcome for its turn; a failed period ends the list after it.
    void accept(PeriodOutcome&& outcome) {
        const auto index = static_cast<std::size_t>(outcome.period - 1);
        if (index >= end_) return;
        if (outcome.end != PeriodEnd::Done) {
            end_ = index + 1;
            arrived_.erase(arrived_.upper_bound(index), arrived_.end());
        }
        arrived_.emplace(index, std::move(outcome));
    }

    int ranks_ = 1;
    std::vector<std::size_t> in_hand_;  // the periods each rank runs or has waiting
    int busy_ = 0;
    bool sent_ = false;
    SweepMessage sweep_;
    std::size_t end_ = 0;
    std::map<std::size_t, PeriodOutcome> arrived_;
};

// A rank other than 0: runs the periods it is handed until rank 0 says there are no more.
int serve_periods() {
    const std::string bytes = broadcast({});
    if (bytes.empty()) return 0;
    const SweepMessage sweep = decode_sweep(bytes);
    for (;;) {
        const int i = decode_period(receive_bytes(0, kPeriodTag));
        if (i == 0) return 0;
        send_bytes(encode(run_here(sweep, i)), 0, kOutcomeTag);
    }
}

}  // namespace

int run_mpi_sheetbatch(const SweepOptions& options) {
    const MpiSession mpi;
    take_share_of_cores(mpi.ranks_here());
    if (mpi.rank() != 0) return serve_periods();
    RankDistributor ranks(mpi.size());
    const int status = run_program(
        [&](std::istream& in, std::ostream& out) { run_sheetbatch(in, out, BatchSteps::standard(), options, &ranks); });
    ranks.release();
    return status;
}

}  // namespace sheet::batch

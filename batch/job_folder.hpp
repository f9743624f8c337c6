// The scratch folder in which one period runs away from the others: a folder of its own (in the
// sweep's own folder, or with MPI in a rank's current folder), where the period's answer files, work files, kernel file and reports have
// the names a serial sweep gives them, and its inputs are found under the names the answers
// give. When the period is done its files are moved to where they wait for the sweep's commit
// (or carried as data from another machine) and the folder is removed.
#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/period_outcome.hpp"

namespace sheet::batch {

// An input of the period as the answers name it: relative to the run folder, or absolute.
struct JobInput {
    std::string name;
    // Written into the job's folder when set (the run folder is on another machine); otherwise
    // the job's folder holds a link to the run folder's file. An absolute name is used as it is.
    std::optional<std::string> contents;
};

// Where the periods of a sweep run and leave their files: the run folder (where the answers'
// inputs are found), the folder the job folders are made in, and the folder where the files the
// periods keep wait for the sweep's commit.
struct SweepPlaces {
    std::filesystem::path run;
    std::filesystem::path jobs;
    std::filesystem::path staged;
};

class JobFolder {
public:
    // Creates the job folder of period i in `place`, its inputs found in `run_folder`.
    JobFolder(const std::filesystem::path& run_folder, const std::filesystem::path& place, int i,
              const std::vector<JobInput>& inputs);
    ~JobFolder();
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;

    // The folder the period runs in.
    const std::filesystem::path& work() const { return work_; }

    // Moves every file the period made, its work files only when `with_work_files`, into
    // `folder` under its own name. Throws FatalError when a file cannot be moved.
    void move_into(const std::filesystem::path& folder, bool with_work_files) const;

    // The files the period made, as data; the work files only when `with_work_files`.
    std::vector<CarriedFile> carry(bool with_work_files) const;

private:
    std::vector<std::filesystem::path> made_files() const;

    std::filesystem::path run_;
    std::filesystem::path root_;
    std::filesystem::path work_;
    std::set<std::string> placed_;  // top-level names the job folder got before the period ran
};

// Makes `folder` the current folder until the end of the scope.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Writes `files` into `folder`, each under its name and complete or not at all. Throws
// FatalError when one cannot be written.
void write_carried_files(const std::filesystem::path& folder, const std::vector<CarriedFile>& files);

}  // namespace sheet::batch

// Grid planes moved through a record-store channel: one plane (NXY words) or a complex plane
// (the real plane followed directly by the imaginary plane, one two-part transfer).
//
// The work file is addressed by 4096-byte records (a block starts at the record of the record
// plan); the kernel file by units of one grid plane. A transfer that fails (a missing or short
// file, a full disk) ends the run with a message naming the file and the record: a run never
// goes on with planes it could not read or write.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/record_store.hpp"

namespace sheet::engine {

class PlaneFile {
public:
    // `name` is the file's name for messages; `record_length` in bytes.
    PlaneFile(RecordStore& store, std::string name, std::int32_t record_length)
        : store_(&store), name_(std::move(name)), record_length_(record_length) {}

    void read(std::int32_t record, std::span<float> plane) const;
    void read(std::int32_t record, std::span<float> re, std::span<float> im) const;
    void write(std::int32_t record, std::span<const float> plane) const;
    void write(std::int32_t record, std::span<const float> re, std::span<const float> im) const;

    const std::string& name() const { return name_; }

private:
    [[noreturn]] void fail(const char* what, std::int32_t record) const;

    RecordStore* store_;
    std::string name_;
    std::int32_t record_length_;
};

}  // namespace sheet::engine

/*
 * Moves grid planes between float spans and a RecordStore: one part for a real plane, two parts
 * for a complex one. Any status other than kOk becomes a FatalError naming the file, the record
 * and whether it was a read or a write.
 */
#include "engine/files/plane_file.hpp"

#include <stdexcept>

#include "common/errors.hpp"

namespace sheet::engine {

namespace {

std::int32_t words(std::span<const float> plane) { return static_cast<std::int32_t>(plane.size()); }

// A two-part transfer passes one word count for both parts, so the parts must have the same
// length.
void require_same_size(std::span<const float> re, std::span<const float> im) {
    if (re.size() != im.size()) throw std::invalid_argument("complex plane parts of different sizes");
}

}  // namespace

void PlaneFile::fail(const char* what, std::int32_t record) const {
    throw FatalError("<<<  Cannot " + std::string(what) + " record " + std::to_string(record) + " of " + name_ +
                     "  >>>");
}

void PlaneFile::read(std::int32_t record, std::span<float> plane) const {
    // The record length goes with every transfer, so the same code serves the work file's
    // 4096-byte records and the kernel file's units.
    if (store_->read(record, 1, words(plane), record_length_, store_bytes(plane)) != RecordStore::kOk)
        fail("read", record);
}

void PlaneFile::read(std::int32_t record, std::span<float> re, std::span<float> im) const {
    require_same_size(re, im);
    if (store_->read(record, 2, words(re), record_length_, store_bytes(re), store_bytes(im)) != RecordStore::kOk)
        fail("read", record);
}

void PlaneFile::write(std::int32_t record, std::span<const float> plane) const {
    if (store_->write(record, 1, words(plane), record_length_, std::as_bytes(plane)) != RecordStore::kOk)
        fail("write", record);
}

void PlaneFile::write(std::int32_t record, std::span<const float> re, std::span<const float> im) const {
    require_same_size(re, im);
    if (store_->write(record, 2, words(re), record_length_, std::as_bytes(re), std::as_bytes(im)) != RecordStore::kOk)
        fail("write", record);
}

}  // namespace sheet::engine

/*
 * Turns a PeriodOutcome into bytes and back, field by field, through ByteWriter and ByteReader.
 * encode and decode_outcome must keep one fixed order, so a field added to one needs the same
 * place in the other. An optional result is preceded by a 0 or 1 flag, and each list by its size.
 * Decoding refuses an end code outside the enum and any bytes left over.
 */
#include "batch/period_outcome.hpp"

#include "batch/byte_codec.hpp"

namespace sheet::batch {

namespace {

void put_point(ByteWriter& out, const PointTransfer& p) {
    out.text(p.name);
    out.whole(p.i);
    out.whole(p.j);
    out.real(p.x);
    out.real(p.y);
    // The four Z values, then the two T values, go out in array order, each group followed by its
    // singular flag as 0 or 1. get_point reads them back in the same order.
    for (const auto& z : p.Z) out.complex(z);
    out.whole(p.Z_singular ? 1 : 0);
    for (const auto& t : p.T) out.complex(t);
    out.whole(p.T_singular ? 1 : 0);
}

PointTransfer get_point(ByteReader& in) {
    PointTransfer p;
    p.name = in.text();
    p.i = static_cast<int>(in.whole());
    p.j = static_cast<int>(in.whole());
    p.x = in.real();
    p.y = in.real();
    for (auto& z : p.Z) z = in.complex();
    p.Z_singular = in.whole() != 0;
    for (auto& t : p.T) t = in.complex();
    p.T_singular = in.whole() != 0;
    return p;
}

void put_result(ByteWriter& out, const PeriodResult& r) {
    out.real(r.period);
    out.text(r.model.title);
    out.whole(r.model.NX);
    out.whole(r.model.NY);
    out.real(r.model.DX);
    out.real(r.model.DY);
    // The count goes before the points so get_result can size the list before reading them.
    out.whole(static_cast<std::int64_t>(r.points.size()));
    for (const PointTransfer& p : r.points) put_point(out, p);
}

PeriodResult get_result(ByteReader& in) {
    PeriodResult r;
    r.period = in.real();
    r.model.title = in.text();
    r.model.NX = static_cast<int>(in.whole());
    r.model.NY = static_cast<int>(in.whole());
    r.model.DX = in.real();
    r.model.DY = in.real();
    // resize builds default points from the count put_result wrote, and get_point then overwrites
    // each one.
    r.points.resize(static_cast<std::size_t>(in.count()));
    for (PointTransfer& p : r.points) p = get_point(in);
    return r;
}

}  // namespace

std::string encode(const PeriodOutcome& outcome) {
    ByteWriter out;
    out.whole(outcome.period);
    out.text(outcome.screen);
    out.whole(static_cast<std::int64_t>(outcome.end));
    out.text(outcome.message);
    out.whole(outcome.status);
    out.whole(outcome.result ? 1 : 0);
    if (outcome.result) put_result(out, *outcome.result);
    out.whole(static_cast<std::int64_t>(outcome.files.size()));
    for (const CarriedFile& file : outcome.files) {
        out.text(file.name);
        out.text(file.bytes);
    }
    return out.bytes();
}

PeriodOutcome decode_outcome(std::string_view bytes) {
    ByteReader in(bytes);
    PeriodOutcome outcome;
    outcome.period = static_cast<int>(in.whole());
    outcome.screen = in.text();
    const std::int64_t end = in.whole();
    // The code is checked against the last enumerator, Internal, so any value below 0 or above it
    // is refused before the cast.
    if (end < 0 || end > static_cast<std::int64_t>(PeriodEnd::Internal))
        throw std::runtime_error("no period outcome in the data");
    outcome.end = static_cast<PeriodEnd>(end);
    outcome.message = in.text();
    outcome.status = static_cast<int>(in.whole());
    if (in.whole() != 0) outcome.result = get_result(in);
    outcome.files.resize(static_cast<std::size_t>(in.count()));
    for (CarriedFile& file : outcome.files) {
        file.name = in.text();
        file.bytes = in.text();
    }
    // Bytes left over mean the data was not one outcome, so they fail the same way short data
    // does.
    if (!in.at_end()) throw std::runtime_error("no period outcome in the data");
    return outcome;
}

}  // namespace sheet::batch

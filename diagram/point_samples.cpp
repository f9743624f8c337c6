/*
 * Gathers, for one work file, the field and conductance values that the report and the transfer
 * functions need at each output point. gather_samples reads each block once as a whole plane. The
 * sample template then copies that plane's value at every point into one PointSample member,
 * chosen by a member pointer. plane_index turns a one-based (IDG, JDG) into the column-by-column
 * word offset used for every plane.
 */
#include "diagram/point_samples.hpp"

namespace sheet::diagram {

namespace {

template <class Value, class Sample>
void sample(const std::vector<Value>& plane, const std::vector<OutputPoint>& points, int NY,
            std::vector<Sample>& samples, Value Sample::*member) {
    for (std::size_t n = 0; n < points.size(); ++n) {
        // samples already holds one entry per point. Each call fills one member and leaves the
        // members set by earlier calls untouched.
        samples[n].*member = plane[plane_index(points[n], NY)];
    }
}

}  // namespace

std::size_t plane_index(const OutputPoint& p, int NY) {
    // Example: NY = 4, IDG = 2, JDG = 3 gives 1·4 + 2 = 6. The offset relies on IDG and JDG being
    // at least 1.
    return static_cast<std::size_t>(p.IDG - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(p.JDG - 1);
}

std::vector<PointSample> gather_samples(DiagramWorkFile& file, int NY, const std::vector<OutputPoint>& points) {
    std::vector<PointSample> samples(points.size());
    auto real_block = [&](RealBlock block, float PointSample::*member) {
        sample(file.real_plane(block), points, NY, samples, member);
    };
    auto complex_block = [&](ComplexBlock block, Complex PointSample::*member) {
        sample(file.complex_plane(block), points, NY, samples, member);
    };
    real_block(RealBlock::NormalConductance, &PointSample::normal_s);
    complex_block(ComplexBlock::SourceX, &PointSample::normal_ex);
    complex_block(ComplexBlock::SourceY, &PointSample::normal_ey);
    complex_block(ComplexBlock::NormalHx, &PointSample::normal_hx);
    complex_block(ComplexBlock::NormalHy, &PointSample::normal_hy);
    complex_block(ComplexBlock::NormalHz, &PointSample::normal_hz);
    real_block(RealBlock::Conductance, &PointSample::S);
    complex_block(ComplexBlock::TotalEx, &PointSample::Ex);
    complex_block(ComplexBlock::TotalEy, &PointSample::Ey);
    complex_block(ComplexBlock::TotalHx, &PointSample::Hx);
    complex_block(ComplexBlock::TotalHy, &PointSample::Hy);
    complex_block(ComplexBlock::TotalHz, &PointSample::Hz);
    return samples;
}

PolarizationFields total_fields(const PointSample& s) { return {s.S, s.Ex, s.Ey, s.Hx, s.Hy, s.Hz}; }

}  // namespace sheet::diagram

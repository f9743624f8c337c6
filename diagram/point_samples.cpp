#include "diagram/point_samples.hpp"

namespace sheet::diagram {

namespace {

template <class Value, class Sample>
void sample(const std::vector<Value>& plane, const std::vector<OutputPoint>& points, int NY,
            std::vector<Sample>& samples, Value Sample::*member)
{
    for (std::size_t n = 0; n < points.size(); ++n) {
        samples[n].*member = plane[plane_index(points[n], NY)];
    }
}

}  // namespace

std::size_t plane_index(const OutputPoint& p, int NY)
{
    return static_cast<std::size_t>(p.IDG - 1) * static_cast<std::size_t>(NY) +
           static_cast<std::size_t>(p.JDG - 1);
}

std::vector<PointSample> gather_samples(DiagramWorkFile& file, const DiagramRecordMap& map,
                                        int NX, int NY, const std::vector<OutputPoint>& points)
{
    const int NXY = NX * NY;
    std::vector<PointSample> samples(points.size());
    auto real_block = [&](std::int32_t record, float PointSample::*member) {
        sample(file.real_plane(record, NXY), points, NY, samples, member);
    };
    auto complex_block = [&](std::int32_t record, Complex PointSample::*member) {
        sample(file.complex_plane(record, NXY), points, NY, samples, member);
    };
    real_block(map.normalConductance, &PointSample::normalS);
    complex_block(map.sourceX, &PointSample::normalEx);
    complex_block(map.sourceY, &PointSample::normalEy);
    complex_block(map.normalHx, &PointSample::normalHx);
    complex_block(map.normalHy, &PointSample::normalHy);
    complex_block(map.normalHz, &PointSample::normalHz);
    real_block(map.conductance, &PointSample::S);
    complex_block(map.totalEx, &PointSample::Ex);
    complex_block(map.totalEy, &PointSample::Ey);
    complex_block(map.totalHx, &PointSample::Hx);
    complex_block(map.totalHy, &PointSample::Hy);
    complex_block(map.totalHz, &PointSample::Hz);
    return samples;
}

PolarizationFields total_fields(const PointSample& s) { return {s.S, s.Ex, s.Ey, s.Hx, s.Hy, s.Hz}; }

}  // namespace sheet::diagram

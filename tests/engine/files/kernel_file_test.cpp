// The kernel file's doubled-grid arrays: their place in the file, and units the file does not
// hold, which read as zeros.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "../runs/spine_fixture.hpp"
#include "common/errors.hpp"
#include "engine/files/kernel_file.hpp"

namespace sheet::engine::testing {
namespace {

constexpr fft::GridShape kShape{4, 2};  // NXY = 8: a unit is 32 bytes, a doubled-grid part 32 words
constexpr std::size_t kUnitBytes = 32, kPart = 32;

class KernelFileTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(store_.open('n', "k.wkg"), RecordStore::kOk);
    }
    // The file's floats from unit `unit` on.
    std::vector<float> file_floats(int unit, std::size_t count) {
        const std::string bytes = contents("k.wkg").substr((unit - 1) * kUnitBytes, count * 4);
        std::vector<float> v(count);
        std::memcpy(v.data(), bytes.data(), bytes.size());
        return v;
    }

    RecordStore store_;
    KernelFileSpectra spectra_{store_, "k.wkg", kShape};
    std::vector<float> re_ = std::vector<float>(kPart), im_ = std::vector<float>(kPart);
};

TEST_F(KernelFileTest, RealBlockInFourUnitsThenImaginaryBlock) {
    std::iota(re_.begin(), re_.end(), 1.0f);
    std::iota(im_.begin(), im_.end(), 101.0f);
    spectra_.write(34, re_, im_);
    EXPECT_EQ(contents("k.wkg").size(), (34 - 1 + 8) * kUnitBytes);
    EXPECT_EQ(file_floats(34, kPart), re_);
    EXPECT_EQ(file_floats(38, kPart), im_);

    std::vector<float> re(kPart, -1.0f), im(kPart, -1.0f);
    spectra_.read(34, re, im);
    EXPECT_EQ(re, re_);
    EXPECT_EQ(im, im_);
}

TEST_F(KernelFileTest, UnitsTheFileDoesNotHoldReadAsZeros) {
    std::iota(re_.begin(), re_.end(), 1.0f);
    std::iota(im_.begin(), im_.end(), 101.0f);
    spectra_.write(58, re_, im_);  // the file ends with unit 65; units 1..57 are a hole

    const std::vector<float> zeros(kPart, 0.0f);
    for (int first : {34, 66, 90}) {
        SCOPED_TRACE(first);
        std::vector<float> re(kPart, 7.0f), im(kPart, 7.0f);
        spectra_.read(first, re, im);
        EXPECT_EQ(re, zeros);
        EXPECT_EQ(im, zeros);
    }
    // An array running past the end of the file: what it holds, then zeros.
    std::vector<float> re(kPart, 7.0f), im(kPart, 7.0f);
    spectra_.read(62, re, im);
    EXPECT_EQ(re, im_);
    EXPECT_EQ(im, zeros);
}

TEST_F(KernelFileTest, AChannelWithoutAFileEndsTheRun) {
    store_.close();
    EXPECT_THROW(spectra_.read(34, re_, im_), FatalError);
    EXPECT_THROW(spectra_.write(34, re_, im_), FatalError);
}

}  // namespace
}  // namespace sheet::engine::testing

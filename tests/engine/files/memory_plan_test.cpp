// The memory plan of a run, the free memory it is checked against, and the refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/errors.hpp"
#include "engine/files/memory_plan.hpp"

namespace sheet::engine {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The files' sizes against those the guide's cost table measured on disk (0.11 MB and 0.43 MB at
// 32 x 32, 5.8 MB and 28 MB at 256 x 256), and the growth of the memory with the cells: every part
// but the fixed one is proportional to them, so doubling both sides multiplies it by four.
TEST(MemoryPlan, FilesAsMeasuredAndMemoryInProportionToTheCells) {
    const struct {
        int NX, NY;
        std::uint64_t work_file, kernel_file;
    } cases[] = {
        {32, 32, 110592, 430080},
        {256, 256, 5787648, 27525120},
    };
    for (const auto& c : cases) {
        const MemoryPlan p = memory_plan(c.NX, c.NY, {});
        EXPECT_EQ(p.work_file, c.work_file) << c.NX;
        EXPECT_EQ(p.kernel_file, c.kernel_file) << c.NX;
    }
    const MemoryPlan small = memory_plan(512, 256, {}), large = memory_plan(1024, 512, {});
    EXPECT_EQ(large.memory() - large.fixed, 4 * (small.memory() - small.fixed));
    // Any shape: the cells count, not the sides.
    EXPECT_EQ(memory_plan(300, 170, {}).memory(), memory_plan(170, 300, {}).memory());
}

// What a run holds at 2048 x 2048: the figures of the guide's formula, part by part.
TEST(MemoryPlan, PartsOfTheRunsThatNeedThem) {
    const std::uint64_t c = 2048 * 2048;
    const struct {
        const char* name;
        RunParts parts;
        std::uint64_t krylov, kernel_step;
    } cases[] = {
        {"new run", {true, true}, 192 * c, 96 * c},  // cycles of 11: 12 Krylov vectors in 768 MiB
        {"restart at step 1 or 2", {false, true}, 192 * c, 0},
        {"output step only", {false, false}, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const MemoryPlan p = memory_plan(2048, 2048, k.parts);
        EXPECT_EQ(p.spectra, 320 * c);
        EXPECT_EQ(p.applications, 64 * c);
        EXPECT_EQ(p.planes, 108 * c);
        EXPECT_EQ(p.krylov, k.krylov);
        EXPECT_EQ(p.kernel_step, k.kernel_step);
        EXPECT_EQ(p.memory(), p.spectra + p.applications + p.planes + p.krylov + p.kernel_step + 16 * kMiB);
    }
}

TEST(FreeMemory, ReadsMemAvailableAndByteCounts) {
    const std::string meminfo =
        "MemTotal:        8000000 kB\nMemFree:          100000 kB\nMemAvailable:    2500000 kB\nBuffers: 1 kB\n";
    EXPECT_EQ(parse_mem_available(meminfo), std::uint64_t{2500000} * 1024);
    EXPECT_EQ(parse_mem_available("MemTotal: 8000000 kB\nMemFree: 100000 kB\n"), std::nullopt);
    EXPECT_EQ(parse_mem_available(""), std::nullopt);

    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"2000000000", 2000000000},
        {"0", 0},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"2e9", std::nullopt},
        {" 100", std::nullopt},
        {"99999999999999999999", std::nullopt},  // beyond 64 bits
    };
    for (const auto& c : cases) EXPECT_EQ(parse_byte_count(c.text), c.bytes) << c.text;
}

TEST(FreeMemory, RefusesARunThatNeedsMoreThanIsFree) {
    const MemoryPlan p = memory_plan(2048, 2048, {});  // about 3288 MB
    const auto message = [&](std::optional<std::uint64_t> free, int runs) -> std::string {
        try {
            check_memory(p, 2048, 2048, free, runs);
        } catch (const FatalError& e) {
            return e.message();
        }
        return "";
    };
    EXPECT_EQ(message(p.memory(), 1), "");
    EXPECT_EQ(message(std::nullopt, 1), "");  // nothing known: nothing refused
    EXPECT_EQ(message(std::uint64_t{3000} * 1000000, 1),
              "<<<  The run needs about 3288 MB of memory for 2048 x 2048 cells; only 3000 MB are free: use fewer "
              "cells, or free memory  >>>");
    EXPECT_EQ(message(std::uint64_t{6000} * 1000000, 2),
              "<<<  The sweep's 2 runs side by side need about 6577 MB of memory for 2048 x 2048 cells; only 6000 MB "
              "are free: give fewer --jobs  >>>");
}

}  // namespace
}  // namespace sheet::engine

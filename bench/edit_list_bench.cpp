// Speed of the edit-list engine on the suite's largest records: the 8192-character header
// record (written and read back), map lines of 42 columns, and a table row of reals.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/edit_list.hpp"

namespace {

using namespace sheet::fmt;

// Runs f once per repeat with the repeat index and adds up the byte counts it returns. Prints the
// mean time per call and those bytes per second of wall time, so each lambda decides what its MB/s
// figure counts.
template <class F>
void time(const char* what, int repeats, F&& f) {
    auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (int i = 0; i < repeats; ++i) bytes += f(i);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-40s %10.2f us per call  %8.1f MB/s\n", what, 1e6 * seconds / repeats, bytes / seconds / 1e6);
}

}  // namespace

int main() {
    static const EditList header(
        "(A16,A80,E12.5,A1,2I4,I5,3E10.3,I4,23E12.5,23E12.5,2I4,E12.5,I4,64I4,64I4,64E12.5,I4,64A20,"
        "64E12.5,64E12.5,2E12.5,A4,A4,2I4,3I5,3E12.5,2D12.5,2D12.5,2E12.5,2E12.5,F6.1)");
    // The items follow the descriptors in order: A16, A80, E12.5, A1, 2I4, I5, 3E10.3 and I4 take
    // these eleven values, and the loops below fill the repeated groups.
    Items items{" QX-PROG        ", field("title", 80), 100.0f, "X", 32, 16, 512, 1000.0f, 500.0f, 5e5f, 2};
    // 46 reals for the two 23E12.5 groups.
    for (int i = 0; i < 46; ++i) items.emplace_back(0.01f * static_cast<float>(i));
    items.insert(items.end(), {1, 0, 0.0f, 0});
    // 128 integers for 64I4,64I4, then 64 reals for 64E12.5.
    for (int i = 0; i < 128; ++i) items.emplace_back(i);
    for (int i = 0; i < 64; ++i) items.emplace_back(-1.0f * static_cast<float>(i));
    items.emplace_back(2);
    for (int i = 0; i < 64; ++i) items.emplace_back(field("P", 20));
    // 130 reals for 64E12.5,64E12.5,2E12.5; the doubles below go to the D12.5 pairs.
    for (int i = 0; i < 130; ++i) items.emplace_back(1.5f * static_cast<float>(i));
    items.insert(items.end(), {"LOCL", "INTL", 128, 64, 1024, 1, 0, 10.0f, 9.5f, 1.0f, 1e-4, -1e-4, 1e-3, -1e-3, 1e-4f,
                               -1e-4f, 0.0f, 0.0f, 0.0f});
    std::string record = header.write(items);
    std::printf("header record: %zu characters\n", record.size());
    time("header record write", 2000, [&](int) { return header.write(items).size(); });
    // The byte figure is the item count times 12, an estimate of the characters read rather than
    // the record's length.
    time("header record read", 2000, [&](int) { return header.read(record).size() * 12; });

    static const EditList map_line("(' ',I3,'*',42I3)");
    // 43 integers: 7 for the leading I3, then 42 digits 0 to 9 for 42I3.
    Items row{7};
    for (int i = 0; i < 42; ++i) row.emplace_back(i % 10);
    time("map line (' ',I3,'*',42I3)", 100000, [&](int) { return map_line.write(row).size(); });

    static const EditList field_row(
        "(' :(',I3,',',I3,'):',0P,F9.2,' :(',1P,E9.2,',',E9.2,'):(',E9.2,',',E9.2,'):(',E9.2,',',E9.2,"
        "'):(',E9.2,',',E9.2,'):(',E9.2,',',E9.2,'):')");
    // 1 and 2 go to the two I3, 0.1 to F9.2, and the loop adds the ten E9.2 values.
    Items values{1, 2, 0.1f};
    for (int i = 0; i < 10; ++i) values.emplace_back(1.2345e-3f * static_cast<float>(i + 1));
    time("field table row (10 E9.2)", 100000, [&](int) { return field_row.write(values).size(); });

    std::string big;
    static const EditList many("(23E12.5)");
    Items reals;
    for (int i = 0; i < 65536; ++i) reals.emplace_back(static_cast<float>(i) * 0.37f);
    // 65536 reals against a list of 23 descriptors makes the list start over about 2850 times.
    // Clearing big keeps its capacity between calls.
    time("65536 reals with reversion (23E12.5)", 20, [&](int) {
        big.clear();
        many.write_to(big, reals);
        return big.size();
    });
}

/*
 * Reads the OUTPUT_POINTS group into fixed-size lists. It then builds the output list from the
 * listed points, followed by the generated column-by-row grid, and stops at kMaxDiagramPoints. The
 * grid check and the base point check run on that list. Both throw FatalError with the program's
 * messages.
 */
#include "diagram/point_deck.hpp"

#include <cstdint>
#include <span>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/group_input.hpp"
#include "diagram/diagram_messages.hpp"

namespace sheet::diagram {

namespace {

constexpr std::size_t kListed = kMaxDiagramPoints;

[[noreturn]] void fail(std::string_view message) { throw FatalError(std::string(message)); }

// The indices first, first + step, ... up to last (64-bit, so no step can overflow).
std::vector<std::int64_t> index_run(int first, int last, int step) {
    std::vector<std::int64_t> run;
    const std::int64_t s = step > 0 ? step : 1;
    // Stops once the run holds kListed + 1 indices, enough to show the list overflows; first >
    // last gives an empty run. Example: 1 to 5 step 2 gives 1, 3, 5.
    for (std::int64_t i = first; i <= last && run.size() <= kListed; i += s) {
        run.push_back(i);
    }
    return run;
}

}  // namespace

// Each list holds kListed entries of 20 blanks or 0, so values the group does not give stay at
// these.
PointDeck::PointDeck() : PDG(kListed, std::string(kPointNameLength, ' ')), IDG(kListed, 0), JDG(kListed, 0) {}

PointDeck read_point_deck(TextInput& in) {
    PointDeck deck;
    GroupInput group("OUTPUT_POINTS");
    group.member("NDIAG", deck.NDIAG)
        .member("PDG", std::span<std::string>(deck.PDG), kPointNameLength)
        .member("IDG", std::span<int>(deck.IDG))
        .member("JDG", std::span<int>(deck.JDG))
        .member("NBASE", deck.NBASE)
        .member("ID0", deck.ID0)
        .member("IDL", deck.IDL)
        .member("IDS", deck.IDS)
        .member("JD0", deck.JD0)
        .member("JDL", deck.JDL)
        .member("JDS", deck.JDS);
    group.read(in);
    return deck;
}

PointList point_list(const PointDeck& deck) {
    if (deck.NDIAG < 0) {
        fail(message::kWrongPointCount);
    }
    PointList list;
    const std::size_t listed = std::min<std::size_t>(static_cast<std::size_t>(deck.NDIAG), kListed);
    // NDIAG above kListed keeps only the first kListed listed points and marks the list cut.
    list.cut = static_cast<std::size_t>(deck.NDIAG) > kListed;
    for (std::size_t n = 0; n < listed; ++n) {
        list.points.push_back({deck.PDG[n], deck.IDG[n], deck.JDG[n]});
    }
    const std::string blank(kPointNameLength, ' ');
    for (const std::int64_t i : index_run(deck.ID0, deck.IDL, deck.IDS)) {
        for (const std::int64_t j : index_run(deck.JD0, deck.JDL, deck.JDS)) {
            // Checked before each push: a full list is marked cut only when a generated point
            // would still follow.
            if (list.points.size() == kListed) {
                list.cut = true;
                return list;
            }
            list.points.push_back({blank, static_cast<int>(i), static_cast<int>(j)});
        }
    }
    return list;
}

void check_point_indices(const std::vector<OutputPoint>& points, int NX, int NY) {
    for (const OutputPoint& p : points) {
        // The column is tested before the row, so a point wrong in both gets the IDiag message.
        if (p.IDG < 1 || p.IDG > NX) {
            fail(message::kWrongIDiag);
        }
        if (p.JDG < 1 || p.JDG > NY) {
            fail(message::kWrongJDiag);
        }
    }
}

std::size_t base_point_index(int NBASE, std::size_t count) {
    if (NBASE < 1 || static_cast<std::size_t>(NBASE) > count) {
        fail(message::kWrongBasePoint);
    }
    // Converts the 1-based number to an index: NBASE = 1 gives index 0.
    return static_cast<std::size_t>(NBASE) - 1;
}

std::string cut_note() {
    static const fmt::EditList note("(/,A,I5,A)");
    return note.write({" <<< Only first  ", kMaxDiagramPoints, "  points are processed in one run."});
}

}  // namespace sheet::diagram

// Internals of the edit-list interpreter: the parsed tree and the cursor that walks it.
//
// The lexer/parser turns "(2/,' S0=',1P,E13.6)" into a tree of nodes with repeat counts: the
// root is a group holding its items in order, a nested n(...) is a group node with its own
// items. The cursor hands out one descriptor at a time (repeat counts expanded) and owns
// reversion: when the items outlast the list, output goes on at the last group opened at the
// outer level (with its repeat count), or at the start of the list when there is none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sheet::fmt::detail {

enum class Kind {
    Group,   // n(...)
    Text,    // 'text'
    Blanks,  // nX
    Slash,   // n/
    Dollar,  // $
    Colon,   // :
    Scale,   // kP
    A,
    I,
    F,
    E,
    D,
    G,
    Z,
};

inline bool is_data(Kind k) { return k >= Kind::A; }

struct Node {
    Kind kind = Kind::Group;
    int repeat = 1;                   // groups, data descriptors and slashes
    int width = -1;                   // w of a data descriptor (-1: none, as in plain A), n of nX, k of kP
    int digits = -1;                  // d of F/E/D/G, m of I/Z (-1: none)
    int exp_digits = -1;              // e of Ew.dEe, Gw.dEe (-1: none)
    std::string text;                 // 'text'
    std::vector<Node> items;          // a group's items
    std::size_t reversion_index = 0;  // root only: where reversion resumes (index into items)
    bool has_data = false;            // groups: holds a data descriptor somewhere
};

// Parses a whole edit list "( ... )". Throws std::invalid_argument with the position marked.
Node parse(std::string_view list);

// Walks the tree one descriptor at a time.
class Cursor {
public:
    explicit Cursor(const Node& root);
    // The next descriptor (never a group), or nullptr at the end of the list.
    const Node* next();
    // Goes on at the reversion point of the list (after the end of the list was reached).
    void revert();

private:
    struct Frame {
        const Node* group;
        std::size_t index;  // next item of the group
        int passes_left;    // passes through the group still to start after this one
    };
    const Node& root_;
    std::vector<Frame> stack_;
    const Node* repeating_ = nullptr;  // a data descriptor with copies still to hand out
    int copies_left_ = 0;
};

}  // namespace sheet::fmt::detail

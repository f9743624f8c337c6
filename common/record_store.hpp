// The record store: binary files of fixed-length records of raw 4-byte words, addressed by record
// number. Record I (from 1) of length LREC begins at byte (I - 1) * LREC. Words are moved as raw
// memory in the machine's byte order (little-endian); nothing else is written: no markers, no
// padding, and a record written in part keeps the rest of its bytes (or a hole at the file end).
//
// A program has two independent channels, WORK_IO1 and WORK_IO2, each holding at most one open
// file. Every operation yields 0 on success and -1 on failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sheet {

// How the store takes a file name from the caller's name field: always the first 32 characters,
// then either cut at the first blank (modeling program, field output program, the batch driver's
// diagram step) or with the trailing blanks ignored (diagram program).
enum class StoreNameRule { CutAtFirstBlank, TrimTrailingBlanks };

class RecordStore {
public:
    static constexpr std::size_t kNameLength = 32;
    static constexpr int kOk = 0;
    static constexpr int kFailed = -1;

    explicit RecordStore(StoreNameRule rule = StoreNameRule::CutAtFirstBlank) : rule_(rule) {}
    ~RecordStore();
    RecordStore(RecordStore&& other) noexcept;
    RecordStore& operator=(RecordStore&& other) noexcept;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // The single entry. Letters, in either case:
    //   t  open an existing file for reading only      n  create (or truncate) for read and write
    //   o  open an existing file for read and write    c  close
    //   r  read J parts (1 or 2) of K words from record I into buf1 (and buf2)
    //   w  write J parts of K words from buf1 (and buf2) at record I
    // The second part follows the first one directly in the file (4*K bytes after it). `name` is
    // used by the open letters only. Buffers shorter than 4*K bytes, J other than 1 or 2, I < 1
    // and unknown letters fail (-1) without moving any data.
    int operator()(char op, std::string_view name, std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC,
                   std::span<std::byte> buf1, std::span<std::byte> buf2 = {});

    // The same operations by name.
    int open(char mode, std::string_view name);  // mode t, n or o
    int close();
    int read(std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC, std::span<std::byte> buf1,
             std::span<std::byte> buf2 = {});
    int write(std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC, std::span<const std::byte> buf1,
              std::span<const std::byte> buf2 = {});

    bool is_open() const { return fd_ >= 0; }
    // The system's error number of the last failed operation (0 after a success), for callers
    // that report a failed open themselves.
    int last_error() const { return last_error_; }
    // The file name the store uses for a name field under this channel's rule.
    std::string file_name(std::string_view field) const;

private:
    int fail(int error);
    int succeed();

    StoreNameRule rule_;
    int fd_ = -1;
    int last_error_ = 0;
};

// The two channels of a program.
struct StoreChannels {
    explicit StoreChannels(StoreNameRule rule = StoreNameRule::CutAtFirstBlank) : WORK_IO1(rule), WORK_IO2(rule) {}
    RecordStore WORK_IO1;
    RecordStore WORK_IO2;
};

// Views of caller arrays as store buffers.
template <class T>
std::span<std::byte> store_bytes(std::span<T> words) {
    static_assert(sizeof(T) == 4, "the store moves 4-byte words");
    return std::as_writable_bytes(words);
}
inline std::span<std::byte> store_bytes(std::string& text) {
    return std::as_writable_bytes(std::span<char>(text.data(), text.size()));
}

}  // namespace sheet

#include "common/record_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace sheet {

namespace {

// Only ASCII capitals are lowered, so letters match in either case without depending on the
// locale.
char lower_letter(char op) { return (op >= 'A' && op <= 'Z') ? static_cast<char>(op - 'A' + 'a') : op; }

// Open flags of the open letters; -1 for any other letter.
int open_flags(char mode) {
    // 't' opens read-only, 'n' creates or truncates read-write, and 'o' opens an existing file
    // read-write.
    switch (lower_letter(mode)) {
        case 't':
            return O_RDONLY;
        case 'n':
            return O_RDWR | O_CREAT | O_TRUNC;
        case 'o':
            return O_RDWR;
        default:
            return -1;
    }
}

// Moves up to `size` bytes at `offset`; returns the number moved (short at end of file) and
// sets `error` when the system reports a failure.
template <class Buffer, class Transfer>
std::size_t transfer_all(Buffer* data, std::size_t size, off_t offset, Transfer transfer, int& error) {
    std::size_t done = 0;
    while (done < size) {
        // EINTR repeats the same call. A zero return ends the loop short with `error` still 0,
        // which fail() turns into EIO.
        const ssize_t n = transfer(data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

struct Transfer {
    std::int64_t offset;  // byte offset of the first part
    std::size_t bytes;    // bytes per part
};

// Checks the arguments of a transfer; false when it cannot start.
bool plan_transfer(std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC, std::size_t size1,
                   std::size_t size2, Transfer& t) {
    // For example, I=3, K=10 and LREC=80 give offset (3-1)*80 = 160 and 40 bytes per part, so with
    // J=2 the second part starts at 200. The product is taken in 64 bits. buf2 is sized only when
    // J is 2.
    if (I < 1 || K < 0 || LREC < 0 || (J != 1 && J != 2)) return false;
    t.offset = (static_cast<std::int64_t>(I) - 1) * LREC;
    t.bytes = static_cast<std::size_t>(K) * 4;
    return size1 >= t.bytes && (J == 1 || size2 >= t.bytes);
}

}  // namespace

RecordStore::~RecordStore() { close(); }

RecordStore::RecordStore(RecordStore&& other) noexcept
    : rule_(other.rule_), fd_(std::exchange(other.fd_, -1)), last_error_(other.last_error_) {}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
    if (this != &other) {
        close();
        rule_ = other.rule_;
        fd_ = std::exchange(other.fd_, -1);
        last_error_ = other.last_error_;
    }
    return *this;
}

int RecordStore::fail(int error) {
    // A zero error, as from a short transfer at end of file, becomes EIO, so a failure always
    // leaves a nonzero code.
    last_error_ = error != 0 ? error : EIO;
    return kFailed;
}

int RecordStore::succeed() {
    last_error_ = 0;
    return kOk;
}

std::string RecordStore::file_name(std::string_view field) const {
    // CutAtFirstBlank ends the name at its first blank, and the other rule only drops trailing
    // blanks, so "a b  " gives "a" or "a b". An all-blank field gives an empty name.
    std::string_view name = field.substr(0, kNameLength);
    if (rule_ == StoreNameRule::CutAtFirstBlank) {
        name = name.substr(0, name.find(' '));
    } else {
        const auto last = name.find_last_not_of(' ');
        name = name.substr(0, last == std::string_view::npos ? 0 : last + 1);
    }
    return std::string(name);
}

int RecordStore::operator()(char op, std::string_view name, std::int32_t I, std::int32_t J, std::int32_t K,
                            std::int32_t LREC, std::span<std::byte> buf1, std::span<std::byte> buf2) {
    switch (lower_letter(op)) {
        case 't':
        case 'n':
        case 'o':
            // The letter is passed on so that open() picks the flags; the other operations ignore
            // the name.
            return open(op, name);
        case 'c':
            return close();
        case 'r':
            return read(I, J, K, LREC, buf1, buf2);
        case 'w':
            return write(I, J, K, LREC, buf1, buf2);
        default:
            return fail(EINVAL);
    }
}

int RecordStore::open(char mode, std::string_view name) {
    const int flags = open_flags(mode);
    if (flags < 0) return fail(EINVAL);
    // A handle still open on this channel is closed first, so that it is neither leaked nor left
    // with its file unsynchronised.
    close();
    const std::string path = file_name(name);
    if (path.empty()) return fail(ENOENT);
    // O_CLOEXEC keeps the descriptor out of child processes; 0666 is the mode of a created file,
    // reduced by the umask.
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    return fd_ < 0 ? fail(errno) : succeed();
}

int RecordStore::close() {
    // With no descriptor, close succeeds, so closing twice does no harm.
    if (fd_ < 0) return succeed();
    // fd_ is -1 before ::close returns, so a failed close is never tried again on the same number.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? succeed() : fail(errno);
}

int RecordStore::read(std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC, std::span<std::byte> buf1,
                      std::span<std::byte> buf2) {
    Transfer t{};
    // The arguments are checked before the descriptor, so a bad request reports EINVAL even on a
    // closed store.
    if (!plan_transfer(I, J, K, LREC, buf1.size(), buf2.size(), t)) return fail(EINVAL);
    if (fd_ < 0) return fail(EBADF);
    const auto pread = [this](std::byte* p, std::size_t n, off_t at) { return ::pread(fd_, p, n, at); };
    std::span<std::byte> parts[2] = {buf1, buf2};
    for (int part = 0; part < J; ++part) {
        int error = 0;
        // Part 1 begins t.bytes after the record's start, directly after part 0.
        const off_t at = static_cast<off_t>(t.offset + part * static_cast<std::int64_t>(t.bytes));
        if (transfer_all(parts[part].data(), t.bytes, at, pread, error) < t.bytes) return fail(error);
    }
    return succeed();
}

int RecordStore::write(std::int32_t I, std::int32_t J, std::int32_t K, std::int32_t LREC,
                       std::span<const std::byte> buf1, std::span<const std::byte> buf2) {
    Transfer t{};
    if (!plan_transfer(I, J, K, LREC, buf1.size(), buf2.size(), t)) return fail(EINVAL);
    if (fd_ < 0) return fail(EBADF);
    const auto pwrite = [this](const std::byte* p, std::size_t n, off_t at) { return ::pwrite(fd_, p, n, at); };
    std::span<const std::byte> parts[2] = {buf1, buf2};
    for (int part = 0; part < J; ++part) {
        int error = 0;
        const off_t at = static_cast<off_t>(t.offset + part * static_cast<std::int64_t>(t.bytes));
        // A short second part fails the call even though part 0 is already written.
        if (transfer_all(parts[part].data(), t.bytes, at, pwrite, error) < t.bytes) return fail(error);
    }
    return succeed();
}

}  // namespace sheet

// Plain data as bytes and back, for what the periods of a sweep send between processes and MPI
// ranks: whole numbers as 8 bytes, least significant first; doubles by their bit pattern in the
// same order; texts as their length and bytes. Every rank of a run is the same program on the
// same kind of machine.
#pragma once
#include <bit>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sheet::batch {

class ByteWriter {
public:
    void whole(std::int64_t value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (int k = 0; k < 8; ++k, bits >>= 8) bytes_.push_back(static_cast<char>(bits & 0xFFU));
    }
    void real(double value) { whole(std::bit_cast<std::int64_t>(value)); }
    void complex(std::complex<double> value) {
        real(value.real());
        real(value.imag());
    }
    void text(std::string_view value) {
        whole(static_cast<std::int64_t>(value.size()));
        bytes_.append(value);
    }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads what a ByteWriter wrote, in the same order. Throws std::runtime_error when the bytes
// end early or a length is impossible.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::int64_t whole() {
        const std::string_view b = take(8);
        std::uint64_t bits = 0;
        for (int k = 7; k >= 0; --k) bits = (bits << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(k)]);
        return static_cast<std::int64_t>(bits);
    }
    int count() {
        const std::int64_t n = whole();
        if (n < 0 || n > static_cast<std::int64_t>(bytes_.size()))
            throw std::runtime_error("impossible count in the data");
        return static_cast<int>(n);
    }
    double real() { return std::bit_cast<double>(whole()); }
    std::complex<double> complex() {
        const double re = real();
        return {re, real()};
    }
    std::string text() { return std::string(take(static_cast<std::size_t>(count()))); }

    bool at_end() const { return bytes_.empty(); }

private:
    std::string_view take(std::size_t n) {
        if (n > bytes_.size()) throw std::runtime_error("the data end early");
        const std::string_view part = bytes_.substr(0, n);
        bytes_.remove_prefix(n);
        return part;
    }

    std::string_view bytes_;
};

}  // namespace sheet::batch

/*
 * Decodes the PNG files the picture tests produce into raw pixel bytes and counts their distinct
 * colours. read_png walks the chunk list, keeps the IHDR geometry and joins every IDAT body, then
 * drops the two zlib header bytes and hands the rest to inflate. inflate reads DEFLATE block
 * headers through one BitReader and sends each block to the stored, fixed or dynamic decoder, and
 * all of them append to one shared output vector. unfiltered then turns the inflated scanlines,
 * each led by a filter byte, into plain pixels, and colour_count works on the finished PngImage
 * alone.
 */
#include "png_pixels.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace sheet::exporter::picture_testing {

namespace {

// Reads DEFLATE's bit stream least significant bit first within each byte, keeping a bit position
// over a borrowed byte vector; only a reference is held, so the vector must outlive the reader.
class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& data) : data_(data) {}

    // Packs `count` bits with the first one read as bit 0, the way DEFLATE stores its extra-bit
    // fields: bits 1, 0, 1 read in that order give 5. A count of zero reads nothing and returns 0,
    // which the zero entries of the extra-bit tables rely on.
    int bits(int count) {
        int value = 0;
        for (int k = 0; k < count; ++k) value |= bit() << k;
        return value;
    }
    // The position counts bits from the start, so position / 8 picks the byte and position % 8 the
    // bit in it; reading past the last bit throws instead of returning padding.
    int bit() {
        if (position_ >= data_.size() * 8) throw std::runtime_error("DEFLATE stream ends early");
        const int value = (data_[position_ / 8] >> (position_ % 8)) & 1;
        ++position_;
        return value;
    }
    // Moves to the next byte boundary and leaves an aligned position as it is: 13 becomes 16, and
    // 16 stays 16. Stored blocks need this before their length fields.
    void align() { position_ = (position_ + 7) / 8 * 8; }
    // Takes the whole byte under the current position and advances eight bits; its only caller
    // aligns first, so the byte returned is exactly the next one in the stream.
    std::uint8_t byte() {
        if (position_ / 8 >= data_.size()) throw std::runtime_error("DEFLATE stream ends early");
        const std::uint8_t value = data_[position_ / 8];
        position_ += 8;
        return value;
    }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t position_ = 0;
};

// A canonical Huffman code: the number of codes of each length and the symbols in code order.
struct Huffman {
    std::array<int, 16> count{};
    std::vector<int> symbol;

    // Builds the symbol order canonically: count[len] is how many symbols have that code length,
    // and offset[len] is where the first of them goes, so symbols are sorted by length and then by
    // number. Zero lengths are tallied and then cleared, so unused symbols take no slot. Example:
    // lengths {2, 1, 3, 3} give counts 1, 1, 2 for lengths 1 to 3 and the order 1, 0, 2, 3,
    // matching the codes 0, 10, 110 and 111.
    explicit Huffman(const std::vector<int>& lengths) {
        for (int length : lengths) ++count[static_cast<std::size_t>(length)];
        count[0] = 0;
        std::array<int, 16> offset{};
        for (std::size_t length = 1; length < 16; ++length) offset[length] = offset[length - 1] + count[length - 1];
        symbol.assign(lengths.size(), 0);
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != 0)
                symbol[static_cast<std::size_t>(offset[static_cast<std::size_t>(lengths[s])]++)] = static_cast<int>(s);
        }
    }

    // Reads one bit at a time, most significant first, as Huffman codes are packed. `first` is the
    // smallest code of the current length and `index` the number of symbols with shorter codes;
    // once code falls in [first, first + count), its distance from first is its rank. Tracing 10
    // with the example table: after one bit, code 1 is not below 0 + 1, so index becomes 1, first
    // 2 and code 2; the second bit leaves code 2, below 2 + 1, giving symbol[1 + 0], which is
    // symbol 0.
    int decode(BitReader& in) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (std::size_t length = 1; length < 16; ++length) {
            code |= in.bit();
            const int n = count[length];
            if (code - n < first) return symbol[static_cast<std::size_t>(index + (code - first))];
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        throw std::runtime_error("bad Huffman code");
    }
};

// Base lengths and extra-bit counts of DEFLATE length symbols 257 to 285, indexed by the symbol
// minus 257.
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distances and extra-bit counts of the 30 DEFLATE distance symbols, indexed by the decoded
// distance symbol.
constexpr std::array<int, 30> kDistanceBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                            33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes literal/length symbols until the end-of-block symbol 256. Symbols below 256 are output
// bytes; higher ones give a length, as a base plus extra bits, followed by a distance symbol and
// its extra bits, and that many bytes are copied from that far back in `out`.
void inflate_codes(BitReader& in, const Huffman& literals, const Huffman& distances, std::vector<std::uint8_t>& out) {
    for (;;) {
        const int s = literals.decode(in);
        if (s < 256) {
            out.push_back(static_cast<std::uint8_t>(s));
        } else if (s == 256) {
            return;
        } else {
            const std::size_t l = static_cast<std::size_t>(s - 257);
            // Symbols 286 and 287 are among the fixed code's 288 entries but carry no length, so
            // they are rejected here.
            if (l >= kLengthBase.size()) throw std::runtime_error("bad length code");
            const int length = kLengthBase[l] + in.bits(kLengthExtra[l]);
            const std::size_t d = static_cast<std::size_t>(distances.decode(in));
            if (d >= kDistanceBase.size()) throw std::runtime_error("bad distance code");
            const std::size_t distance = static_cast<std::size_t>(kDistanceBase[d] + in.bits(kDistanceExtra[d]));
            // A distance may reach back into earlier blocks, since every block appends to the same
            // `out`, but never before its first byte.
            if (distance > out.size()) throw std::runtime_error("distance beyond the output");
            // Copies one byte at a time, so a distance shorter than the length repeats recent
            // output: distance 1 with length 5 writes the last byte five more times.
            for (int k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
        }
    }
}

// Reads the block's own codes: the counts of literal/length codes, distance codes and code-length
// codes, then 3-bit lengths for the code-length alphabet in the fixed kOrder sequence, leaving
// unsent ones at 0.
void inflate_dynamic(BitReader& in, std::vector<std::uint8_t>& out) {
    const int literal_count = in.bits(5) + 257;
    const int distance_count = in.bits(5) + 1;
    const int code_count = in.bits(4) + 4;
    static constexpr std::array<int, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> code_lengths(19, 0);
    for (int k = 0; k < code_count; ++k)
        code_lengths[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(k)])] = in.bits(3);
    const Huffman lengths_code(code_lengths);
    std::vector<int> lengths;
    // Literal and distance lengths arrive as one run-length coded sequence, so a repeat may cross
    // from the literal part into the distance part. Symbol 16 repeats the previous length 3 to 6
    // times, 17 writes 3 to 10 zeros and 18 writes 11 to 138 zeros.
    while (static_cast<int>(lengths.size()) < literal_count + distance_count) {
        const int s = lengths_code.decode(in);
        if (s < 16) {
            lengths.push_back(s);
            continue;
        }
        int repeat = 0;
        int value = 0;
        if (s == 16) {
            if (lengths.empty()) throw std::runtime_error("repeat with no length before it");
            value = lengths.back();
            repeat = 3 + in.bits(2);
        } else if (s == 17) {
            repeat = 3 + in.bits(3);
        } else {
            repeat = 11 + in.bits(7);
        }
        lengths.insert(lengths.end(), static_cast<std::size_t>(repeat), value);
    }
    // The first literal_count lengths form the literal/length code and the next distance_count the
    // distance code; lengths that a final repeat adds beyond that total go unused.
    const Huffman literals({lengths.begin(), lengths.begin() + literal_count});
    const Huffman distances({lengths.begin() + literal_count, lengths.begin() + literal_count + distance_count});
    inflate_codes(in, literals, distances, out);
}

// Uses DEFLATE's fixed codes: lengths 8, 9, 7 and 8 over the symbol ranges 0–143, 144–255, 256–279
// and 280–287, and 5 bits for all 30 distance symbols.
void inflate_fixed(BitReader& in, std::vector<std::uint8_t>& out) {
    std::vector<int> lengths(288, 8);
    for (std::size_t s = 144; s < 256; ++s) lengths[s] = 9;
    for (std::size_t s = 256; s < 280; ++s) lengths[s] = 7;
    inflate_codes(in, Huffman(lengths), Huffman(std::vector<int>(30, 5)), out);
}

// A stored block starts on a byte boundary with a 16-bit length and its ones' complement, followed
// by that many literal bytes.
void inflate_stored(BitReader& in, std::vector<std::uint8_t>& out) {
    in.align();
    const int length = in.byte() | (in.byte() << 8);
    const int complement = in.byte() | (in.byte() << 8);
    // XOR with 0xffff flips all 16 bits, so a length of 5 must come with a complement of 0xfffa.
    if ((length ^ 0xffff) != complement) throw std::runtime_error("stored block with a bad length");
    for (int k = 0; k < length; ++k) out.push_back(in.byte());
}

// Reads four bytes at `at` as a most-significant-first 32-bit number, the byte order of PNG chunk
// lengths and IHDR fields; the caller must make sure those four bytes exist.
std::uint32_t big_endian(const std::vector<std::uint8_t>& data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           std::uint32_t{data[at + 3]};
}

// PNG's Paeth predictor picks whichever of left a, above b and upper-left c lies closest to a + b
// - c, preferring a and then b on ties. With a 10, b 20 and c 15, p is 15 and the distances are 5,
// 5 and 0, so c wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the filter of every scanline of `raw` (each row led by its filter type byte).
std::vector<std::uint8_t> unfiltered(const std::vector<std::uint8_t>& raw, int width, int height, int channels) {
    // Each raw row is one filter byte plus width * channels data bytes; with 8-bit samples a pixel
    // is `channels` bytes, which is also the filter's left distance bpp. A 2-wide, 3-channel,
    // 4-high image needs 4 * 7 = 28 raw bytes.
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (raw.size() != (row + 1) * static_cast<std::size_t>(height))
        throw std::runtime_error("image data of the wrong size");
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    const std::size_t bpp = static_cast<std::size_t>(channels);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const int filter = raw[y * (row + 1)];
        for (std::size_t x = 0; x < row; ++x) {
            const int value = raw[y * (row + 1) + 1 + x];
            // Neighbours are read from output that is already unfiltered, and they count as 0 off
            // the left or top edge.
            const int a = x >= bpp ? pixels[y * row + x - bpp] : 0;
            const int b = y > 0 ? pixels[(y - 1) * row + x] : 0;
            const int c = x >= bpp && y > 0 ? pixels[(y - 1) * row + x - bpp] : 0;
            int predictor = 0;
            switch (filter) {
                case 0:
                    predictor = 0;
                    break;
                case 1:
                    predictor = a;
                    break;
                case 2:
                    predictor = b;
                    break;
                case 3:
                    // Integer division floors the average, as PNG's Average filter requires, and
                    // both values are non-negative here.
                    predictor = (a + b) / 2;
                    break;
                case 4:
                    predictor = paeth(a, b, c);
                    break;
                default:
                    throw std::runtime_error("unknown scanline filter " + std::to_string(filter));
            }
            // The cast wraps the sum modulo 256. With filter 1 and one channel, raw bytes 10, 20,
            // 30 give pixels 10, 30, 60.
            pixels[y * row + x] = static_cast<std::uint8_t>(value + predictor);
        }
    }
    return pixels;
}

}  // namespace

// Each block begins with a final-block bit and a 2-bit type, and blocks are decoded in turn into
// one output until the final one ends. Type 3 is reserved and rejected, and nothing after the
// final block, such as a zlib checksum, is read.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& deflated) {
    BitReader in(deflated);
    std::vector<std::uint8_t> out;
    for (bool last = false; !last;) {
        last = in.bit() == 1;
        switch (in.bits(2)) {
            case 0:
                inflate_stored(in, out);
                break;
            case 1:
                inflate_fixed(in, out);
                break;
            case 2:
                inflate_dynamic(in, out);
                break;
            default:
                throw std::runtime_error("bad DEFLATE block type");
        }
    }
    return out;
}

PngImage read_png(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file into memory; a file that cannot be opened yields no bytes and so fails
    // the signature check.
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), data.begin())) {
        throw std::runtime_error(file.string() + ": no PNG signature");
    }
    PngImage image;
    std::vector<std::uint8_t> compressed;
    bool ended = false;
    // A chunk is a 4-byte length, a 4-byte type, its body and a 4-byte CRC, so 12 bytes is the
    // smallest chunk. The walk stops at IEND and leaves anything after it unread.
    for (std::size_t at = 8; at + 12 <= data.size() && !ended;) {
        const std::size_t length = big_endian(data, at);
        const std::string type(data.begin() + static_cast<long>(at) + 4, data.begin() + static_cast<long>(at) + 8);
        const std::size_t body = at + 8;
        // Checks that the body and the CRC fit in the file before any field inside the chunk is
        // read.
        if (body + length + 4 > data.size())
            throw std::runtime_error(file.string() + ": chunk " + type + " runs past the end");
        if (type == "IHDR") {
            image.width = static_cast<int>(big_endian(data, body));
            image.height = static_cast<int>(big_endian(data, body + 4));
            const int depth = data[body + 8];
            const int colour_type = data[body + 9];
            const int interlace = data[body + 12];
            // Channels per PNG colour type: grey (0) 1, RGB (2) 3, grey-alpha (4) 2, RGBA (6) 4.
            // Zero entries mark palette and undefined types, which are rejected below together
            // with other bit depths and interlaced images.
            static constexpr std::array<int, 7> kChannels{1, 0, 3, 0, 2, 0, 4};
            if (depth != 8 || colour_type > 6 || kChannels[static_cast<std::size_t>(colour_type)] == 0 ||
                interlace != 0) {
                throw std::runtime_error(file.string() + ": an image kind this reader does not handle");
            }
            image.channels = kChannels[static_cast<std::size_t>(colour_type)];
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so their bodies are joined in
            // file order.
            compressed.insert(compressed.end(), data.begin() + static_cast<long>(body),
                              data.begin() + static_cast<long>(body + length));
        } else if (type == "IEND") {
            ended = true;
        }
        // Other chunk types are stepped over, and every chunk's CRC is skipped along with its
        // body.
        at = body + length + 4;
    }
    if (!ended) throw std::runtime_error(file.string() + ": no IEND chunk");
    // Every accepted IHDR sets a nonzero channel count, so zero here means no IHDR was seen.
    if (image.channels == 0) throw std::runtime_error(file.string() + ": no IHDR chunk");
    if (compressed.size() < 2) throw std::runtime_error(file.string() + ": no image data");
    // The zlib stream: two header bytes, the DEFLATE data, a checksum.
    const std::vector<std::uint8_t> raw = inflate({compressed.begin() + 2, compressed.end()});
    image.pixels = unfiltered(raw, image.width, image.height, image.channels);
    return image;
}

// Keys each pixel by its full byte sequence, so alpha counts too: the same RGB at two opacities is
// two colours. An image with no pixels gives 0.
std::size_t colour_count(const PngImage& image) {
    std::set<std::vector<std::uint8_t>> colours;
    const std::size_t step = static_cast<std::size_t>(image.channels);
    for (std::size_t at = 0; at + step <= image.pixels.size(); at += step) {
        colours.emplace(image.pixels.begin() + static_cast<long>(at),
                        image.pixels.begin() + static_cast<long>(at + step));
    }
    return colours.size();
}

}  // namespace sheet::exporter::picture_testing

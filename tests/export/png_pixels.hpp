// A small PNG reader for the picture tests, independent of gnuplot and of the suite: the chunks,
// the zlib stream inflated by a plain DEFLATE decoder, the scanline filters undone, and the
// distinct colours counted. It reads 8-bit RGB, RGBA, grey and grey-alpha images without
// interlacing (what the cairo PNG terminal writes).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sheet::exporter::picture_testing {

struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;                  // bytes per pixel
    std::vector<std::uint8_t> pixels;  // rows top to bottom, `channels` bytes a pixel
};

// Reads the image. Throws std::runtime_error naming what is wrong with the file.
PngImage read_png(const std::filesystem::path& file);

// The number of distinct pixel values in the image.
std::size_t colour_count(const PngImage& image);

// Inflates a raw DEFLATE stream (RFC 1951). Throws std::runtime_error on a damaged stream.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& deflated);

}  // namespace sheet::exporter::picture_testing

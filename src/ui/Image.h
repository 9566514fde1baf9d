// An RGBA picture held by image elements and uploaded by the painter.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// Immutable RGBA8 pixels (straight alpha, row-major, top row first). Images are shared as
// std::shared_ptr<const Image>; a changed picture is a new Image. Serial is unique per
// Image made in this process, so a painter may cache uploads by it without being fooled by a
// new image at a freed image's address.
class Image {
  public:
    // Throws std::invalid_argument unless pixels holds width * height * 4 bytes.
    Image(int width, int height, std::vector<std::uint8_t> pixels);

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    std::uint64_t Serial() const { return serial; }

  private:
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    std::uint64_t serial;
};

} // namespace ui

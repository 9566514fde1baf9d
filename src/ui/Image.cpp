// An RGBA picture held by image elements and uploaded by the painter.
#include "ui/Image.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace ui {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

Image::Image(int w, int h, std::vector<std::uint8_t> px)
    : width(w), height(h), pixels(std::move(px)), serial(nextSerial++)
{
    if (w < 0 || h < 0 || pixels.size() != static_cast<std::size_t>(w) * h * 4)
        throw std::invalid_argument(
            "ui::Image: " + std::to_string(w) + " x " + std::to_string(h) + " needs " +
            std::to_string(std::size_t(w < 0 ? 0 : w) * (h < 0 ? 0 : h) * 4) + " bytes, got " +
            std::to_string(pixels.size()));
}

} // namespace ui

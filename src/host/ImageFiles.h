// PNG files: screenshots out, pictures in.
#pragma once

#include "ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// Writes RGBA pixels (rows top to bottom) as a PNG. Nothing on success, else why it failed.
std::optional<std::string> WritePng(const std::filesystem::path& file, int width, int height,
                                    std::span<const std::uint8_t> rgba);

// Reads a PNG (or any image stb_image knows) as RGBA; null if it is missing or unreadable.
std::shared_ptr<const ui::Image> ReadImage(const std::filesystem::path& file);

} // namespace host

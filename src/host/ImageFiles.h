// PNG files: screenshots out, packaged images in.
#pragma once

#include "ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Writes RGBA pixels (rows top to bottom) as a PNG. Nothing on success, else why it failed.
std::optional<std::string> WritePng(const std::filesystem::path& file, int width, int height,
                                    std::span<const std::uint8_t> rgba);

// Reads a PNG (or any image stb_image knows) as RGBA; null if it is missing or unreadable.
std::shared_ptr<const ui::Image> ReadImage(const std::filesystem::path& file);

// The folders searched for packaged files, first match wins: $TAVREL_DATA_DIR if set, the
// share/tavrel folder beside the installed executable, the folder the build installs to,
// and the source tree's data folder (so a build runs without installing).
std::vector<std::filesystem::path> DataFolders();

// The packaged image `name` (a file name.png in the first data folder that has one), or null.
std::shared_ptr<const ui::Image> LoadPackagedImage(std::string_view name);

} // namespace host

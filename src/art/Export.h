// Writes every image and sound the game makes as ordinary files, for looking at and
// checking them outside the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace art {

// Writes into `dir` (created if needed): cards/face-00.png … cards/face-53.png, one
// cards/back-<item id>.png per card-back item, emblem.png (PNG, RGBA, top row first) and
// sounds/<clip name>.wav for the six clips (mono, 44100 Hz, 32-bit float, the samples
// exactly). Nothing on success, else a one-line description of what failed.
[[nodiscard]] std::optional<std::string> ExportArt(const std::filesystem::path& dir);

// Writes the icon at every size of IconSizes into `dir` as an icon theme lays it out:
// <N>x<N>/apps/tavrel.png (PNG, RGBA). Nothing on success, else what failed.
std::optional<std::string> ExportIcons(const std::filesystem::path& dir);

// Writes RGBA pixels (`width` * 4 bytes a row, top row first) as a PNG, replacing `file` at
// once: every write is checked through close, and a failure leaves no file. Nothing on
// success, else "cannot write <path>: <reason>".
std::optional<std::string> WritePng(const std::filesystem::path& file, int width, int height,
                                    std::span<const std::uint8_t> rgba);

} // namespace art

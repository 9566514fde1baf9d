// Files packaged with the game (only the optional studio logo), found in its data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace art {

// The bytes of the packaged file `name`, or nothing when it is missing, cannot be read or
// is larger than maxBytes. The data folder is $TAVREL_DATA_DIR when that is set, else the
// first of <executable's folder>/../share/tavrel and <executable's folder>/data that
// holds the file.
std::optional<std::vector<std::uint8_t>> ReadPackagedFile(std::string_view name,
                                                          std::size_t maxBytes);

} // namespace art

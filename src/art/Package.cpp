/*
 * Searches the candidate data folders in order for an optional file and loads it whole into
 * memory. The folder list is built anew on every call, so a change of the environment counts at
 * once. A folder without the file passes the search on, while a file that is found but too large
 * or unreadable ends it.
 */
#include "art/Package.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace art {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> DataFolders()
{
#ifdef __EMSCRIPTEN__
    return {}; // a page has no folder beside it: the game runs without the optional files
#endif
    if (const char* dir = std::getenv("TAVREL_DATA_DIR"); dir && *dir)
        return {fs::path(dir)}; // an explicit folder is the only place looked in
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    fs::path bin = exe.parent_path();
    return {bin / ".." / "share" / "tavrel", bin / "data"};
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadPackagedFile(std::string_view name,
                                                          std::size_t maxBytes)
{
    for (const fs::path& folder : DataFolders()) {
        const fs::path file = folder / fs::path(std::string(name));
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            continue;
        const std::uintmax_t size = fs::file_size(file, error);
        // Checked before the buffer is allocated, so maxBytes bounds the memory too.
        if (error || size > maxBytes)
            return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // A file that shrank since its size was taken fails here, rather than returning a tail of
        // zeros.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

} // namespace art

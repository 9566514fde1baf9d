#include "host/ImageFiles.h"

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

std::optional<std::string> WritePng(const fs::path& file, int width, int height,
                                    std::span<const std::uint8_t> rgba)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "wrong pixel count for a " + std::to_string(width) + " x " + std::to_string(height) + " image";
    if (stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0)
        return "cannot write " + file.string();
    return std::nullopt;
}

std::shared_ptr<const ui::Image> ReadImage(const fs::path& file)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data)
        return nullptr;
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return std::make_shared<const ui::Image>(width, height, std::move(pixels));
}

std::vector<fs::path> DataFolders()
{
    std::vector<fs::path> folders;
    if (const char* dir = std::getenv("TAVREL_DATA_DIR"); dir && *dir)
        folders.emplace_back(dir);
    if (char* base = SDL_GetBasePath()) {
        folders.push_back(fs::path(base) / ".." / "share" / "tavrel");
        SDL_free(base);
    }
#ifdef TAVREL_INSTALLED_DATA_DIR
    folders.emplace_back(TAVREL_INSTALLED_DATA_DIR);
#endif
#ifdef TAVREL_SOURCE_DATA_DIR
    folders.emplace_back(TAVREL_SOURCE_DATA_DIR);
#endif
    return folders;
}

std::shared_ptr<const ui::Image> LoadPackagedImage(std::string_view name)
{
    // A name is a plain file name: nothing that climbs out of the data folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return nullptr;
    for (const fs::path& folder : DataFolders()) {
        fs::path file = folder / (std::string(name) + ".png");
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            if (auto image = ReadImage(file))
                return image;
    }
    return nullptr;
}

} // namespace host

/*
 * Passes RGBA pixels to the art module's PNG writer and decodes image files into shared ui images.
 */
#include "host/ImageFiles.h"

#include "art/Export.h"

#include <stb_image.h>

namespace host {

namespace fs = std::filesystem;

std::optional<std::string> WritePng(const fs::path& file, int width, int height,
                                    std::span<const std::uint8_t> rgba)
{
    // Signs are tested before the casts to an unsigned type; a 2 x 3 image needs 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "wrong pixel count for a " + std::to_string(width) + " x " + std::to_string(height) +
               " image";
    return art::WritePng(file, width, height, rgba);
}

std::shared_ptr<const ui::Image> ReadImage(const fs::path& file)
{
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb convert to RGBA; channels gets the file's own count.
    stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data)
        return nullptr;
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return std::make_shared<const ui::Image>(width, height, std::move(pixels));
}

} // namespace host

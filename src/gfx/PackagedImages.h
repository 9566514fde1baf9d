// The images the game ships (only the optional studio logo), reached by name.
#pragma once

#include "ui/Image.h"

#include <functional>
#include <memory>
#include <string_view>

namespace gfx {

// Reads the packaged image `name` (no folder, no extension), or gives null when there is none.
using ImageSource = std::function<std::shared_ptr<const ui::Image>(std::string_view name)>;

// The packaged image `name`, or null when it is missing, unreadable or no source is installed.
std::shared_ptr<const ui::Image> PackagedImage(std::string_view name);

// Installs the reader of packaged images (the host's, which knows the data folder).
void UsePackagedImages(ImageSource source);

} // namespace gfx

/*
 * Forwards image lookups by name to one process-wide reader; until a reader is installed, every
 * lookup gives null.
 */
#include "gfx/PackagedImages.h"

namespace gfx {

namespace {
ImageSource& Source()
{
    static ImageSource source;
    return source;
}
} // namespace

std::shared_ptr<const ui::Image> PackagedImage(std::string_view name)
{
    const ImageSource& source = Source();
    return source ? source(name) : nullptr;
}

void UsePackagedImages(ImageSource source) { Source() = std::move(source); }

} // namespace gfx

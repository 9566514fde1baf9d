// An element showing an RGBA image scaled to fit its content box.
#include "ui/ImageElement.h"

#include "ui/PaintContext.h"

#include <algorithm>

namespace ui {

// Sizes an element by its image's pixel dimensions, taken as points, and paints it as a single
// image command. Measuring ignores the offered width; the picture is fitted to the content box in
// FittedRect, whose result PaintContent scales to pixels.
ImageElement::ImageElement(std::shared_ptr<const Image> img, std::string name)
    : Element(std::move(name)), image(std::move(img))
{
}

void ImageElement::SetPicture(std::shared_ptr<const Image> img)
{
    image = std::move(img);
    MarkDirty();
}

glm::vec2 ImageElement::MeasureContent(const Font*, std::optional<float>) const
{
    return image ? glm::vec2(image->Width(), image->Height()) : glm::vec2(0, 0);
}

float ImageElement::MinContentWidth(const Font*) const
{
    return image ? float(image->Width()) : 0;
}

Rect ImageElement::FittedRect() const
{
    Rect box = ContentBox();
    // Also keeps the divisions below from a zero side; PaintContent draws nothing for the empty
    // rect.
    if (!image || image->Width() == 0 || image->Height() == 0)
        return {box.X, box.Y, 0, 0};
    // The tighter side decides: a 200 x 100 image in a 100 x 100 box gets min(0.5, 1) = 0.5, so it
    // covers 100 x 50, starting 25 down.
    float scale = std::min(box.W / float(image->Width()), box.H / float(image->Height()));
    float w = image->Width() * scale, h = image->Height() * scale;
    return {box.X + (box.W - w) / 2, box.Y + (box.H - h) / 2, w, h};
}

void ImageElement::PaintContent(PaintContext& ctx) const
{
    Rect fit = FittedRect();
    if (fit.W <= 0 || fit.H <= 0)
        return;
    ImageCommand cmd;
    cmd.Source = image;
    cmd.Origin = glm::vec2(fit.X, fit.Y) * ctx.Scale;
    cmd.Size = glm::vec2(fit.W, fit.H) * ctx.Scale;
    cmd.Transform = ctx.ToScreen;
    cmd.Opacity = ctx.Opacity;
    cmd.Clip = ctx.Clip;
    ctx.List.Commands.push_back(std::move(cmd));
}

} // namespace ui

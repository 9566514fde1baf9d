// An element showing an RGBA image scaled to fit its content box.
#pragma once

#include "ui/Element.h"
#include "ui/Image.h"

#include <memory>

namespace ui {

// Shows its image as large as fits in the content box, keeping the image's aspect ratio,
// centred. Without a size of its own it takes the image's size in points.
class ImageElement : public Element {
  public:
    explicit ImageElement(std::shared_ptr<const Image> image = nullptr, std::string name = {});

    const std::shared_ptr<const Image>& Picture() const { return image; }
    void SetPicture(std::shared_ptr<const Image> img);

    // The part of the content box (local points) the image covers.
    Rect FittedRect() const;

    bool HasContent() const override { return true; }
    glm::vec2 MeasureContent(const Font* font, std::optional<float> width) const override;
    float MinContentWidth(const Font* font) const override;
    void PaintContent(PaintContext& ctx) const override;

  private:
    std::shared_ptr<const Image> image;
};

} // namespace ui

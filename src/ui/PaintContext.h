// What an element needs to add its draw commands to a frame's list.
#pragma once

#include "ui/DrawList.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {

// Given to Element::PaintContent. Local coordinates are the element's own, in points, with
// the origin at its border box's top-left corner; the helpers turn them into pixels.
struct PaintContext {
    DrawList& List;
    const Font& TextFont;
    float Scale;     // pixels per point
    Affine ToScreen; // the element's local pixels to screen pixels
    float Opacity;   // the element's opacity times its ancestors'
    int Clip;        // the clip its commands go in, or -1
    Rect ContentBox; // inside border and padding, in local points

    // A plain box at rect (local points), with the element's transform, opacity and clip.
    void AddBox(Rect rect, base::Color color, float radius = 0) const
    {
        BoxCommand box;
        box.Size = glm::vec2(rect.W, rect.H) * Scale;
        box.Transform = ToScreen * Translation(glm::vec2(rect.X, rect.Y) * Scale);
        box.Radii = Corners::All(radius * Scale);
        box.Background = color;
        box.Opacity = Opacity;
        box.Clip = Clip;
        List.Commands.push_back(box);
    }
};

} // namespace ui

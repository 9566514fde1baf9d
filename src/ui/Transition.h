// Animated values of one element: what is on screen while its style moves to new targets.
#pragma once

#include "ui/Style.h"

#include <glm/vec2.hpp>

namespace ui {

// The ease curve of every transition: cubic-bezier(0.25, 0.1, 0.25, 1). t and the result
// are in 0..1.
float Ease(float t);

// The values of the animated properties that are on screen now, and the transitions moving
// them. The style holds where each property is going; this holds where it is.
class Animated {
  public:
    float Opacity = 1;
    glm::vec2 Translate{0, 0};
    glm::vec2 Scale{1, 1};
    Length Width, Left;

    // Takes the style's values as the new targets at time nowMs. A changed target with a
    // transition time animates from the value on screen; without one it applies at once,
    // as does everything on the first call (an element appears as styled).
    void Retarget(const Style& style, double nowMs);

    // Moves every running transition to time nowMs.
    void Advance(double nowMs);

    bool IsAnimating() const;
    // True while width or left is between two values, so layout must run every frame.
    bool IsAnimatingLayout() const;
    bool IsAnimatingWidth() const { return width.Running; }
    bool IsAnimatingLeft() const { return left.Running; }

  private:
    template <class T> struct Track {
        T From{}, To{};
        double StartMs = 0, DurationMs = 0;
        bool Running = false;
    };

    bool started = false;
    float targetOpacity = 1;
    glm::vec2 targetTranslate{0, 0}, targetScale{1, 1};
    Length targetWidth, targetLeft;
    Track<float> opacity;
    Track<glm::vec2> translate, scale;
    Track<float> width, left; // only between two lengths of the same unit
};

} // namespace ui

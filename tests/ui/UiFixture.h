// A panel on a manual clock with the real font, and a text dump of laid-out boxes.
#pragma once

#include "base/Clock.h"
#include "font/FreeTypeFont.h"
#include "ui/Panel.h"

#include <sstream>
#include <string>

namespace uitest {

inline const font::FreeTypeFont& TestFont()
{
    static const font::FreeTypeFont font;
    return font;
}

// A 390 x 844 point screen at one pixel per point, stepped by hand.
struct UiFixture {
    base::ManualClock clock;
    ui::Panel panel{TestFont(), clock};

    UiFixture() { panel.SetScreenSize(390, 844); }

    // Advances the clock and runs one frame step.
    ui::Panel::FrameReport Advance(double ms)
    {
        clock.Advance(ms);
        return panel.Step();
    }
};

// "name [x,y wxh]" of a laid-out element, rounded to 0.01 points.
inline std::string Box(const ui::Element& e)
{
    auto num = [](float v) {
        std::ostringstream o;
        o << std::round(v * 100) / 100;
        return o.str();
    };
    ui::Rect r = e.LayoutRect();
    return e.Name() + " [" + num(r.X) + "," + num(r.Y) + " " + num(r.W) + "x" + num(r.H) + "]";
}

} // namespace uitest

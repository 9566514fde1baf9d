// A size in pixels or window coordinates.
#pragma once

namespace host {

struct PixelSize {
    int Width = 0, Height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

} // namespace host

// How the monkey's input reaches the app: through a host, as a person's would. The desktop's
// hands queue SDL events for its loop; the browser's feed the shared frame step directly.
#pragma once

#include "host/Content.h"
#include "host/PixelSize.h"
#include "ui/Element.h"

#include <cstddef>
#include <string_view>

namespace monkey {

class Hands {
  public:
    virtual ~Hands() = default;

    // The screen's size in pixels, as the app is shown it.
    virtual host::PixelSize Size() const = 0;
    // The screen has this size from the next frame on: a window resized, a device turned.
    virtual void Resize(host::PixelSize size) = 0;

    // Input, in the order given, for the next frame. Points are in pixels of the screen.
    virtual void Pointer(float x, float y, bool down, bool finger) = 0;
    // The back key: Escape on a keyboard, or a phone's own back key.
    virtual void Back(bool phoneKey) = 0;
    virtual void Edit(ui::EditKey key) = 0;
    virtual void Text(std::string_view utf8) = 0;

    // One frame of the host's loop on `content`: the input given since the last frame, the
    // step, the drawing, the saving. Throws std::runtime_error when the host fails.
    virtual void Frame(host::Content& content) = 0;

    // GL memory of the UI's kept picture now, in bytes (none while the UI is painted straight):
    // it follows the screen's size, so the memory check leaves it out.
    virtual std::size_t KeptUiBytes() const = 0;
};

} // namespace monkey

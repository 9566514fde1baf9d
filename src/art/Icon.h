// The program's icon: a mark painted by code, like the cards, at every size a desktop asks for.
#pragma once

#include "ui/Image.h"

#include <array>

namespace art {

// The sizes the desktop's icon themes hold, in pixels per side.
inline constexpr std::array<int, 9> IconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// The icon at `side` x `side` pixels (RGBA, straight alpha, top row first): a cream card
// with a black spade over a red card back, on a rounded felt tile with a gold rim. Each size
// is painted for itself, so the small ones stay sharp rather than shrunk. Throws
// std::invalid_argument unless 1 <= side <= 1024.
ui::Image Icon(int side);

} // namespace art

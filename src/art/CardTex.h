// Card faces and the card back, painted pixel by pixel, and the textures kept of them.
#pragma once

#include "art/Texture.h"
#include "base/Color.h"
#include "game/Card.h"

namespace art::CardTex {

// Every card image is W x H pixels: a 2 : 3 card with corners of radius 16.
inline constexpr int W = 192;
inline constexpr int H = 288;

// The corner index: the rank label's top-left cell at (IndexLeft, IndexTop) in cells of
// IndexScale pixels (seven rows tall), its suit symbol of IndexPipSize centred under it
// at y = IndexPipY; the same turned half a circle in the bottom right corner.
inline constexpr int IndexLeft = 14;
inline constexpr int IndexTop = 14;
inline constexpr int IndexScale = 6;
inline constexpr int IndexPipSize = 26;
inline constexpr int IndexPipY = IndexTop + 7 * IndexScale + 9 + IndexPipSize / 2;

inline constexpr base::Color32 Cream{248, 242, 226, 255};  // face fill
inline constexpr base::Color32 Edge{188, 178, 152, 255};   // face border
inline constexpr base::Color32 RedInk{200, 55, 45, 255};   // hearts and diamonds
inline constexpr base::Color32 BlackInk{27, 27, 27, 255};  // spades and clubs
inline constexpr base::Color32 Gold{227, 182, 92, 255};    // colour joker; the back's gold
inline constexpr base::Color32 JokerGrey{60, 60, 60, 255}; // black-and-white joker

// The face of a card: cream with an edge, both corner indexes and the centre picture.
Pixels PaintFace(game::Card c);
// A back framed in `frame` with a lattice field from `field` (a card-back item's A and B).
Pixels PaintBack(base::Color frame, base::Color field);

// The face texture of a card, painted on the first request and kept (painted again only
// if its texture is gone). Mipmapped, clamped, bilinear, anisotropy 4, like every card.
TexturePtr Face(game::Card c);
// The back of the equipped card-back item. Only one back is kept: equipping another back
// paints a new one on the next request.
TexturePtr Back();

// Drops every kept texture, for when the textures' graphics context has been replaced;
// the next requests paint anew.
void Forget();

} // namespace art::CardTex

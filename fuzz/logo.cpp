// Bytes as the logo image: decoding never faults, never allocates past what the largest
// accepted picture needs (the run sets libFuzzer's allocation limit), and answers either
// nothing or a picture within the side limit, which the light version keeps the shape of.
#include "art/Brand.h"

#include "fuzz/Check.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const art::Brand::ImagePtr image = art::Brand::Decode(std::span(data, size));
    if (!image)
        return 0;
    const int w = image->Width(), h = image->Height();
    FUZZ_CHECK(w >= 1 && h >= 1 && w <= art::Brand::MaxLogoSide && h <= art::Brand::MaxLogoSide);
    FUZZ_CHECK(image->Pixels().size() == std::size_t(w) * std::size_t(h) * 4);

    const art::Brand::ImagePtr light = art::Brand::Lighten(*image);
    FUZZ_CHECK(light && light->Width() == w && light->Height() == h);
    const auto& from = image->Pixels();
    const auto& to = light->Pixels();
    FUZZ_CHECK(to.size() == from.size());
    for (std::size_t i = 0; i < from.size(); i += 4) {
        FUZZ_CHECK(to[i + 3] == from[i + 3]);
        if (from[i + 3] == 0)
            FUZZ_CHECK(to[i] == from[i] && to[i + 1] == from[i + 1] && to[i + 2] == from[i + 2]);
    }
    return 0;
}

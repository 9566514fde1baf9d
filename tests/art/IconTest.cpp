#include "art/Icon.h"

#include "TempFolder.h"
#include "art/Export.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

struct Rgba {
    int R, G, B, A;
};

Rgba At(const ui::Image& icon, int x, int y)
{
    const auto* p = &icon.Pixels()[(static_cast<std::size_t>(y) * icon.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// What a person needs to see at a glance: the tile, the black spade, the red back, the cream
// face and the gold rim, each on at least one pixel, with the corners left transparent so
// the tile reads as rounded on any panel.
TEST(Icon, EverySizeShowsTheWholeMarkOnARoundedTile)
{
    for (int side : art::IconSizes) {
        SCOPED_TRACE(side);
        const ui::Image icon = art::Icon(side);
        ASSERT_EQ(icon.Width(), side);
        ASSERT_EQ(icon.Height(), side);
        bool ink = false, red = false, cream = false, gold = false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const Rgba p = At(icon, x, y);
                if (p.A < 250)
                    continue;
                ink |= p.R < 70 && p.G < 70 && p.B < 70;
                red |= p.R > 150 && p.G < 90 && p.B < 90;
                cream |= p.R > 225 && p.G > 220 && p.B > 200;
                gold |= p.R > 200 && p.G > 150 && p.G < 200 && p.B < 130;
            }
        EXPECT_TRUE(ink) << "no spade";
        EXPECT_TRUE(red) << "no card back";
        EXPECT_TRUE(cream) << "no card face";
        EXPECT_TRUE(gold) << "no rim";
        for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
            EXPECT_EQ(At(icon, x, y).A, 0) << "corner " << x << "," << y;
        EXPECT_EQ(At(icon, side / 2, side / 2).A, 255);
    }
}

TEST(Icon, RefusesSidesItCannotPaint)
{
    for (int side : {0, -16, 1025})
        EXPECT_THROW(art::Icon(side), std::invalid_argument) << side;
}

// The export is what the install and the window icon use: every size in its place in the
// theme's layout, each file the painted pixels exactly, and no two sizes the same file.
TEST(Icon, ExportWritesEverySizeAsTheThemeLaysItOut)
{
    art_test::TempFolder out;
    const fs::path dir = out.path / "hicolor"; // made by the export
    ASSERT_EQ(art::ExportIcons(dir), std::nullopt);
    std::size_t previousBytes = 0;
    for (int side : art::IconSizes) {
        SCOPED_TRACE(side);
        const fs::path file =
            dir / (std::to_string(side) + "x" + std::to_string(side)) / "apps" / "tavrel.png";
        int w = 0, h = 0, channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load(file.c_str(), &w, &h, &channels, 4),
                                                     stbi_image_free);
        ASSERT_TRUE(px) << file;
        ASSERT_EQ(w, side);
        ASSERT_EQ(h, side);
        const ui::Image painted = art::Icon(side);
        EXPECT_EQ(0, std::memcmp(px.get(), painted.Pixels().data(), painted.Pixels().size()));
        EXPECT_NE(fs::file_size(file), previousBytes);
        previousBytes = fs::file_size(file);
    }
}

TEST(Icon, ExportSaysWhenItCannotWrite)
{
    art_test::TempFolder out;
    out.Write("taken", {1, 2, 3}); // a file where the folder should go
    auto error = art::ExportIcons(out.path / "taken");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot create"), std::string::npos) << *error;
}

} // namespace

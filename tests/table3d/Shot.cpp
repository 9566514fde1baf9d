// table3d-shot OUT.png WxH [empty|full|flight|mid] [--msaa N] [--crop X,Y,W,H]: renders the 3D
// table off screen through the game's renderer and writes the frame (or the part of it whose
// top left corner is X, Y) as a PNG.
#include "Scenarios.h"

#include "GlTestContext.h"

#include "base/Device.h"
#include "base/Prefs.h"
#include "gfx/SceneRenderer.h"
#include "host/ImageFiles.h"
#include "table3d/GlTextures.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// Exit status 2 marks a bad command line; a failure while rendering or writing gives 1.
int Usage()
{
    std::fprintf(
        stderr,
        "usage: table3d-shot OUT.png WxH [empty|full|flight|mid] [--msaa N] [--crop X,Y,W,H]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace table3d;
    if (argc < 3)
        return Usage();
    int width = 0, height = 0;
    if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return Usage();
    scenarios::Scenario scenario = scenarios::Scenario::Full;
    int samples = 0;
    int cropX = 0, cropY = 0, cropW = 0, cropH = 0;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        // Both flags need a value, which ++i consumes. A flag that comes last falls through to
        // Parse, matches no scenario and ends in the usage text.
        if (arg == "--msaa" && i + 1 < argc) {
            samples = std::atoi(argv[++i]);
        } else if (arg == "--crop" && i + 1 < argc) {
            // The crop must lie wholly inside the picture: at 540x1170, 100,200,300,400 passes
            // because 100 + 300 is within 540 and 200 + 400 within 1170.
            if (std::sscanf(argv[++i], "%d,%d,%d,%d", &cropX, &cropY, &cropW, &cropH) != 4 ||
                cropX < 0 || cropY < 0 || cropW <= 0 || cropH <= 0 || cropX + cropW > width ||
                cropY + cropH > height)
                return Usage();
        } else if (auto s = scenarios::Parse(arg)) {
            scenario = *s;
        } else {
            return Usage();
        }
    }
    try {
        base::MemoryPrefs prefs;
        base::UsePreferences(prefs);
        // The screen size is set before the table is created, and the context is made before the
        // textures and the renderer that need it.
        base::Device().ScreenWidth = width;
        base::Device().ScreenHeight = height;
        testgl::EnsureContext();
        UseGlTextures();

        gfx::Scene scene;
        base::ManualClock clock;
        auto table = Table3D::Create(scene, clock);
        scenarios::Stage(*table, clock, scenario);

        gfx::SceneRenderer renderer;
        renderer.Init();
        testgl::Frame frame = testgl::Render(
            width, height, [&] { renderer.Draw(scene, width, height); }, 0, 0, 0, 1, samples);
        // Zero can only mean that no --crop was given, as the parsing refuses a width of zero; the
        // whole frame is then written.
        if (cropW == 0) {
            cropW = width;
            cropH = height;
        }
        std::vector<std::uint8_t> picture;
        for (int y = cropY; y < cropY + cropH; ++y) {
            // Four bytes a pixel, rows from the top: in a frame 540 wide, the crop 100,200,300,400
            // starts at byte (200 * 540 + 100) * 4 = 432400 and takes 300 * 4 = 1200 bytes from
            // each of its 400 rows.
            auto row = frame.Pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + cropX) * 4;
            picture.insert(picture.end(), row, row + static_cast<std::ptrdiff_t>(cropW) * 4);
        }
        if (auto error = host::WritePng(argv[1], cropW, cropH, picture)) {
            std::fprintf(stderr, "table3d-shot: %s\n", error->c_str());
            return 1;
        }
        const auto& stats = renderer.LastStats();
        std::printf("%s: %d draw calls (%d for the shadow map), %d meshes\n", argv[1],
                    stats.DrawCalls, stats.ShadowDrawCalls, stats.Instances);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "table3d-shot: %s\n", e.what());
        return 1;
    }
    return 0;
}

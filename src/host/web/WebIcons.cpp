// tavrel-web-icons DIR: the page's icons, painted by the game's own icon code at the sizes a
// web app's manifest names. A desktop tool, run by scripts/build-web.
#include "art/Icon.h"
#include "host/ImageFiles.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: tavrel-web-icons DIR\n", stderr);
        return 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (int side : {192, 512}) {
            ui::Image icon = art::Icon(side);
            std::string name = "icon-" + std::to_string(side) + ".png";
            if (auto error =
                    host::WritePng(dir / name, icon.Width(), icon.Height(), icon.Pixels())) {
                std::fprintf(stderr, "tavrel-web-icons: %s\n", error->c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavrel-web-icons: %s\n", e.what());
        return 1;
    }
    return 0;
}

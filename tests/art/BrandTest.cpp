/*
 * Checks the logo and emblem images, the limits of the image decoder and the lookup of packaged
 * files. Test pictures are made in memory, by the encoder or by hand, and passed to Brand::Decode,
 * which must return the right picture or null. Two things are shared by the whole process: the
 * environment variable naming the data folder, which a guard object restores, and the logo, which
 * is looked up once. The logo test must therefore not follow code in the same process that has
 * already found a logo.
 */
#include "art/Brand.h"

#include "TempFolder.h"
#include "art/Package.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Brand = art::Brand;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;
using art_test::TempFolder;

Rgba PixelAt(const ui::Image& image, int x, int y)
{
    const std::uint8_t* p = &image.Pixels()[(static_cast<std::size_t>(y) * image.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Bytes EncodePng(int w, int h, const Bytes& rgba)
{
    Bytes png;
    // The encoder may hand over the file in several pieces, so the callback appends. It captures
    // nothing, since a plain function pointer is needed, and finds the vector through the context
    // argument.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), bytes, bytes + size);
        },
        &png, w, h, 4, rgba.data(), w * 4);
    return png;
}

// Sets or clears TAVREL_DATA_DIR for the life of the object.
class DataDir {
  public:
    explicit DataDir(const char* value)
    {
        // Copied before the variable is changed, as setenv may invalidate what getenv returned. An
        // empty optional means the variable was not set, which differs from being set to an empty
        // string.
        if (const char* old = std::getenv("TAVREL_DATA_DIR"))
            saved = old;
        if (value)
            ::setenv("TAVREL_DATA_DIR", value, 1);
        else
            ::unsetenv("TAVREL_DATA_DIR");
    }
    ~DataDir()
    {
        if (saved)
            ::setenv("TAVREL_DATA_DIR", saved->c_str(), 1);
        else
            ::unsetenv("TAVREL_DATA_DIR");
    }

  private:
    std::optional<std::string> saved;
};

TEST(BrandLighten, DarkArtworkTurnsLightAndBlueAccentsLighter)
{
    struct Case {
        Rgba in, out;
    };
    // The bluish row works out as 40 + 0.6 * 110 = 106, 80 + 0.6 * 95 = 137 and 200 + 0.6 * 55 =
    // 233. The row after it lies about 0.406 of the way from cream to navy: 246 - 0.406 * 228 =
    // 153.4 for red, cut to 153.
    const std::vector<Case> cases = {
        {{0, 0, 0, 255}, {246, 239, 223, 255}},       // black becomes cream
        {{255, 255, 255, 255}, {18, 24, 35, 255}},    // white becomes navy
        {{40, 80, 200, 255}, {106, 137, 233, 255}},   // bluish: 60 % toward (150, 175, 255)
        {{100, 100, 130, 255}, {153, 151, 146, 255}}, // blue only 30 above red is not bluish
        {{0, 0, 0, 128}, {246, 239, 223, 128}},       // half-transparent keeps its alpha
        {{10, 20, 30, 0}, {10, 20, 30, 0}},           // fully transparent is left alone
    };
    Bytes px;
    for (const Case& c : cases)
        for (int v : c.in)
            px.push_back(static_cast<std::uint8_t>(v));
    const ui::Image logo(static_cast<int>(cases.size()), 1, px);

    Brand::ImagePtr light = Brand::Lighten(logo);
    ASSERT_EQ(light->Width(), logo.Width());
    ASSERT_EQ(light->Height(), 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PixelAt(*light, static_cast<int>(i), 0), cases[i].out) << "case " << i;
}

TEST(BrandEmblem, GoldRingsAndDiamondsOnTransparent)
{
    Brand::ImagePtr emblem = Brand::Emblem();
    ASSERT_EQ(emblem->Width(), 256);
    ASSERT_EQ(emblem->Height(), 256);
    EXPECT_EQ(Brand::Emblem(), emblem); // made once

    struct Spot {
        int x, y;
        bool opaque;
    };
    for (const Spot& s :
         {Spot{0, 0, false}, Spot{255, 255, false}, Spot{128, 128, true}, // centre diamond
          Spot{247, 128, true},                                           // outer ring, e = 119.5
          Spot{233, 128, true},                                           // inner ring, e = 105.5
          Spot{240, 128, false},                                          // between the rings
          Spot{128, 179, true},  // diamond outline, f = 0.967
          Spot{128, 170, false}, // between outline and centre diamond
          Spot{128, 152, false}}) {
        // Transparent pixels must carry the gold too, with only the alpha at 0, so that blending
        // neighbours at an edge does not bring in another colour.
        EXPECT_EQ(PixelAt(*emblem, s.x, s.y), (Rgba{242, 210, 140, s.opaque ? 255 : 0}))
            << s.x << ", " << s.y;
    }
    // Centred on (127.5, 127.5): symmetric both ways, so row order does not matter.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // With 256 pixels a side the centre falls between 127 and 128, so x mirrors to 255 -
            // x. ASSERT stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(PixelAt(*emblem, x, y), PixelAt(*emblem, 255 - x, y)) << x << ", " << y;
            ASSERT_EQ(PixelAt(*emblem, x, y), PixelAt(*emblem, x, 255 - y)) << x << ", " << y;
        }
}

TEST(BrandDecode, ReadsAnImageTopRowFirst)
{
    // Four different pixels make a flip in either direction visible, and the green at alpha 128
    // would come back darker if colours were multiplied by alpha.
    const Bytes rgba = {255, 0, 0,   255, 0, 255, 0, 128, //
                        0,   0, 255, 255, 0, 0,   0, 0};
    Brand::ImagePtr image = Brand::Decode(EncodePng(2, 2, rgba));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 2);
    EXPECT_EQ(image->Pixels(), rgba);
}

TEST(BrandDecode, RefusesBadAndOversizedFilesWithoutDecodingThem)
{
    const Bytes valid = EncodePng(1, 1, {1, 2, 3, 4});
    // A PNG's size lives in its header (IHDR) at bytes 16..23, big-endian.
    auto claiming = [&valid](std::uint32_t w, std::uint32_t h) {
        Bytes png = valid;
        for (int i = 0; i < 4; ++i) {
            // The highest byte goes first: 4097 is 0x1001, written as 0, 0, 16, 1.
            png[static_cast<std::size_t>(16 + i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            png[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return png;
    };
    const std::string text = "this is not an image";
    struct Case {
        const char* what;
        Bytes file;
    };
    for (const Case& c : {Case{"empty", {}},
                          Case{"truncated", Bytes(valid.begin(), valid.begin() + valid.size() / 2)},
                          Case{"not an image", Bytes(text.begin(), text.end())},
                          Case{"claims 100000 x 100000", claiming(100000, 100000)},
                          Case{"claims 4097 x 1", claiming(4097, 1)}}) {
        EXPECT_EQ(Brand::Decode(c.file), nullptr) << c.what;
    }

    // The largest accepted side still decodes.
    Brand::ImagePtr wide = Brand::Decode(EncodePng(4096, 1, Bytes(4096 * 4, 200)));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Width(), 4096);
    // One pixel over the limit, this time in a complete file, so the size alone is the reason for
    // the refusal.
    EXPECT_EQ(Brand::Decode(EncodePng(4097, 1, Bytes(4097 * 4, 200))), nullptr);
}

// stb_image_write's compressor, which the system's library exports.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

TEST(BrandDecode, RefusesWhatTheFuzzerFoundWithoutAFaultOrAVastAllocation)
{
    auto hex = [](std::string_view h) {
        Bytes bytes;
        for (std::size_t i = 0; i + 1 < h.size(); i += 2)
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"a PNM whose width overflows", hex("5035323131313131313131313131312358")},
        {"a 16-bit PNM read past its end", hex("5035350b350b35353535")},
        {"a PNG chunk claiming 1.4 GB",
         hex("89504e470d0a1a0a0000000d4948445200000003000000020806000000000000005900002049444154"
             "789c631091d3f8af6173e73f030844ae426082")},
        {"a PNG with an empty data chunk",
         hex("89504e470d0a1a0a0000000d49484452000000270000001701040000010607281a0000000049444154")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Brand::Decode(c.file), nullptr) << c.what;

    // A 1 x 1 picture whose data inflates to 4 MB: the decoder may not grow its buffer past
    // what one pixel needs.
    std::vector<unsigned char> zeros(4 << 20, 0);
    int zlen = 0;
    unsigned char* z = stbi_zlib_compress(zeros.data(), static_cast<int>(zeros.size()), &zlen, 9);
    ASSERT_NE(z, nullptr);
    // The file is put together by hand, a PNG chunk being a length, a four-letter type, the data
    // and a checksum. One RGBA pixel needs 5 bytes once inflated, a filter byte and four channels,
    // against the 4,194,304 zeros packed here.
    Bytes bomb = hex("89504e470d0a1a0a0000000d494844520000000100000001080600000000000000");
    auto put32 = [&bomb](std::uint32_t v) {
        for (int i = 3; i >= 0; --i)
            bomb.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<std::uint32_t>(zlen));
    for (char ch : std::string("IDAT"))
        bomb.push_back(static_cast<std::uint8_t>(ch));
    bomb.insert(bomb.end(), z, z + zlen);
    // The compressor's buffer is the caller's to free, and its bytes have just been copied into
    // bomb.
    std::free(z);
    put32(0);
    put32(0);
    for (char ch : std::string("IEND"))
        bomb.push_back(static_cast<std::uint8_t>(ch));
    put32(0);
    EXPECT_EQ(Brand::Decode(bomb), nullptr);
}

TEST(BrandLogo, WithoutTheImageThereIsNoLogoAndItIsLookedForOnce)
{
    // Declared before env, so that the variable is restored before the folder object goes.
    TempFolder data;
    DataDir env(data.path.c_str());
    EXPECT_EQ(Brand::Logo(), nullptr);
    EXPECT_EQ(Brand::LightLogo(), nullptr);

    // A logo that appears later is not picked up: the lookup happened.
    data.Write("solvamere_logo.png", EncodePng(1, 1, {0, 0, 0, 255}));
    EXPECT_EQ(Brand::Logo(), nullptr);
    EXPECT_NE(Brand::Emblem(), nullptr); // what the callers fall back to
}

TEST(PackagedFile, FoundInTheDataFolderWithinItsSizeLimit)
{
    TempFolder data;
    DataDir env(data.path.c_str());
    const Bytes bytes = {1, 2, 3, 4, 5};
    data.Write("thing.bin", bytes);

    // The limit is inclusive: five bytes pass with a limit of 5. With a limit of 4 the file is
    // refused whole, not cut to fit, and gives the same answer as a missing one.
    EXPECT_EQ(art::ReadPackagedFile("thing.bin", 5), bytes);
    EXPECT_EQ(art::ReadPackagedFile("thing.bin", 4), std::nullopt);
    EXPECT_EQ(art::ReadPackagedFile("missing.bin", 100), std::nullopt);
}

TEST(PackagedFile, BesideTheExecutableWhenNoFolderIsSet)
{
    DataDir env(nullptr);
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "data";
    // The process id keeps test runs side by side from using the same file.
    const std::string name = "tavrel-test-" + std::to_string(::getpid()) + ".bin";
    fs::create_directories(folder);
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before it is read below.
    std::ofstream(folder / name) << "beside";

    std::optional<Bytes> found = art::ReadPackagedFile(name, 100);
    fs::remove(folder / name);
    std::error_code ignored;
    // The error_code overload reports a folder that still holds other files without throwing, so
    // the check below is still reached.
    fs::remove(folder, ignored); // only if empty
    EXPECT_EQ(found, (Bytes{'b', 'e', 's', 'i', 'd', 'e'}));
}

} // namespace

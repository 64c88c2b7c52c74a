/*
 * Loads sprites and fonts through Resources and compares the pixels, names and log lines that come
 * back. The fixture gives each test a new Resources pointed at the stored fixture folder, so no
 * cached result carries over from one test to the next. Tests that need other files write them
 * into a TempFolder and then move the content root there. Failures are judged by a null result
 * together with the text in Log, which is why the log is emptied before a check that depends on
 * fresh lines.
 */
#include "platform/core/Log.h"
#include "platform/data/ImageDecoder.h"
#include "platform/data/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zandor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// fixtures/resources/menu holds play.png (4x2 RGBA), back.png (3x1 palette with a transparent
// entry), photo.jpg (16x8, left half red, right half blue), readme.txt and the sub-folder icons/.
// Found from the content folder the test runner names, beside which the tests live: __FILE__ is
// relative to the build folder when the compiler cache rewrites paths.
fs::path fixtures() {
    const char* content = std::getenv("ZANDOR_CONTENT");
    // With ZANDOR_CONTENT at /a/content this gives /a/tests/platform/data/fixtures; when it is
    // unset, "content" has an empty parent and the path is relative to the working folder.
    return fs::path(content ? content : "content").parent_path() / "tests/platform/data/fixtures";
}

// A file that cannot be opened yields an empty result and no error, so a caller that indexes into
// the bytes has to check the size first.
Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends
        // with them.
        std::string pattern = (fs::temp_directory_path() / "zandor-resources-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports a failure without throwing, and an exception must not
        // leave a destructor.
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

Rgba pixel(const Texture& texture, int x, int y) {
    // Rows follow each other without padding, four bytes a pixel: in a texture 4 wide, (1, 1)
    // starts at byte (1*4 + 1)*4 = 20. x and y must lie inside the texture.
    const std::uint8_t* p = &texture.rgba[(static_cast<std::size_t>(y) * texture.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Keeps the order of the input, so comparing the result checks the sorting too.
std::vector<std::string> names(const std::vector<std::shared_ptr<const Sprite>>& sprites) {
    std::vector<std::string> out;
    for (const auto& s : sprites) out.push_back(s->name);
    return out;
}

std::size_t logLinesContaining(std::string_view text) {
    auto lines = Log::lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        resources.setContentRoot(fixtures());
    }
    Resources resources;
};

TEST_F(ResourcesTest, ASpriteCoversItsWholeTextureWithEveryPixelAsStored) {
    auto play = resources.sprite("menu/play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->folder, "menu");
    EXPECT_EQ(play->name, "play");
    ASSERT_TRUE(play->texture);
    const Texture& t = *play->texture;
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(play->rect.x, 0);
    EXPECT_EQ(play->rect.y, 0);
    EXPECT_EQ(play->rect.width, 4);
    EXPECT_EQ(play->rect.height, 2);
    EXPECT_EQ(pixel(t, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(t, 2, 0), (Rgba{0, 0, 255, 255}));
    // The colour survives under zero alpha; multiplying the alpha in would have turned this pixel
    // into {0, 0, 0, 0}.
    EXPECT_EQ(pixel(t, 3, 0), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(pixel(t, 1, 1), (Rgba{50, 60, 70, 80}));  // second row: rows run top to bottom
    EXPECT_EQ(resources.sprite("menu/play"), play) << "a second request is served from the cache";
}

TEST_F(ResourcesTest, PaletteAndJpegImagesArriveAsRgba) {
    auto back = resources.sprite("menu/back");
    ASSERT_TRUE(back);
    EXPECT_EQ(pixel(*back->texture, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*back->texture, 2, 0), (Rgba{0, 0, 255, 0})) << "the palette's transparency is kept";

    auto photo = resources.sprite("menu/photo");
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->texture->width, 16);
    ASSERT_EQ(photo->texture->height, 8);
    // JPEG is lossy, so the samples sit well away from the colour edge at x = 8 and are compared
    // with bounds, not exact values.
    Rgba left = pixel(*photo->texture, 2, 4);
    Rgba right = pixel(*photo->texture, 13, 4);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);
    EXPECT_EQ(left.a, 255);
}

TEST_F(ResourcesTest, AFolderListsItsImagesSortedByNameWithoutOtherFilesOrSubFolders) {
    EXPECT_EQ(names(resources.loadAllSprites("menu")), (std::vector<std::string>{"back", "photo", "play"}));
    EXPECT_EQ(names(resources.loadAllSprites("menu/icons")), (std::vector<std::string>{"star"}));
    // Shared pointers compare by address, so this holds only if both calls return the same Sprite
    // object.
    EXPECT_EQ(resources.loadAllSprites("menu")[2], resources.sprite("menu/play"))
        << "one cache for both ways in";
}

TEST_F(ResourcesTest, AddedSpritesJoinTheirFolderInNameOrder) {
    // Bytes(16, 7) is sixteen bytes of value 7, the 2 x 2 x 4 that the size asks for; with braces
    // it would be just two bytes.
    auto texture = std::make_shared<Texture>(Texture{"generated", 2, 2, Bytes(16, 7)});
    resources.addSprite(makeSprite(texture, "menu", "bar"));
    EXPECT_EQ(names(resources.loadAllSprites("menu")),
              (std::vector<std::string>{"back", "bar", "photo", "play"}));
    auto bar = resources.sprite("menu/bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->rect.width, 2);
    EXPECT_EQ(bar->texture, texture);
}

TEST_F(ResourcesTest, AMissingSpriteNamesTheFileItLookedForOnce) {
    EXPECT_EQ(resources.sprite("menu/nothing"), nullptr);
    EXPECT_EQ(resources.sprite("menu/nothing"), nullptr);
    std::string file = (fixtures() / "resources" / "menu" / "nothing.png").string();
    EXPECT_EQ(logLinesContaining(file), 1u) << "asking again every frame must not flood the log";

    EXPECT_TRUE(resources.loadAllSprites("chinese/Textures").empty());
    EXPECT_TRUE(Log::contains((fixtures() / "resources" / "chinese" / "Textures").string()));
}

TEST_F(ResourcesTest, NamesThatLeaveTheResourceFolderAreRefused) {
    // "menu/../menu/play" would end at a real sprite, so a name is judged by its spelling and not
    // by where it leads.
    for (std::string_view name :
         {"../ResourcesTest", "menu/../menu/play", "/etc/passwd", "menu//play", "menu/", ""}) {
        SCOPED_TRACE(name);
        // Emptied for each name, since a line left by the one before would satisfy the check
        // below.
        Log::clear();
        EXPECT_EQ(resources.sprite(name), nullptr);
        EXPECT_TRUE(Log::contains("not a resource name"));
    }
    EXPECT_TRUE(resources.loadAllSprites("../fixtures").empty());
}

// Every way an image file can be broken ends in an error line that names the file and says
// what is wrong with it; none of them crashes, and the good images of the folder still load.
TEST_F(ResourcesTest, BrokenImagesAreErrorsThatNameTheFile) {
    const Bytes png = readFile(fixtures() / "resources" / "menu" / "play.png");
    const Bytes jpeg = readFile(fixtures() / "resources" / "menu" / "photo.jpg");
    // The offsets and cuts below reach 20 bytes back from the end and 30 in from the start; these
    // sizes keep them in range and catch a fixture that could not be read.
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpeg.size(), 200u);

    // XOR with a nonzero value always alters the byte, and PNG keeps a checksum over each chunk,
    // so the change can be detected.
    Bytes flipped = png;
    flipped[png.size() - 20] ^= 0x5A;  // inside the compressed pixels
    Bytes huge = png;
    // Byte 16 is the highest byte of the big-endian width, after 8 bytes of signature and 8 of
    // chunk length and type, so a width of 4 becomes 0x7F000004. The expected reason is the limit,
    // so the size has to be judged before the header checksum, which no longer fits.
    huge[16] = 0x7F;  // declared width 2^31-ish, so nothing should be allocated for it
    Bytes jpegWithoutEnd(jpeg.begin(), jpeg.end() - 2);
    // Halfway between the start-of-scan marker and the end: inside the compressed pixels.
    std::size_t scan = 0;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
    // If no marker is found, scan stops at size - 1 and this fails. It also keeps the cut below
    // inside the file: with scan 600 and size 700 the cut falls at 660.
    ASSERT_LT(scan + 40, jpeg.size());
    Bytes jpegCutInScan(jpeg.begin(),
                        jpeg.begin() + static_cast<std::ptrdiff_t>((scan + jpeg.size()) / 2 + 10));
    Bytes jpegCutInHeader(jpeg.begin(), jpeg.begin() + 30);

    struct Case {
        std::string name;
        Bytes bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a PNG or JPEG"},
        {"html", text("<html><body>404</body></html>"), "not a PNG or JPEG"},
        {"gif", text("GIF89a\x01"), "not a PNG or JPEG"},
        {"png_signature_only", Bytes(png.begin(), png.begin() + 8), "PNG header"},
        {"png_cut_in_half", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
         "PNG cannot be decoded"},
        {"png_bit_flipped", flipped, "PNG cannot be decoded"},
        {"png_huge", huge, "over the limit"},
        {"jpeg_without_end_marker", jpegWithoutEnd, "no end-of-image marker"},
        {"jpeg_cut_in_scan", jpegCutInScan, "no end-of-image marker"},
        {"jpeg_cut_in_header", jpegCutInHeader, "JPEG is cut short"},
    };

    TempFolder content;
    writeFile(content.path() / "resources" / "broken" / "good.png", png);
    // All of them get the .png ending, JPEG data included, so the expected reasons hold only if
    // the format is taken from the bytes.
    for (const Case& c : cases)
        writeFile(content.path() / "resources" / "broken" / (c.name + ".png"), c.bytes);
    resources.setContentRoot(content.path());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        EXPECT_EQ(resources.sprite("broken/" + c.name), nullptr);
        std::string file = (content.path() / "resources" / "broken" / (c.name + ".png")).string();
        auto lines = Log::lines();
        // Exactly one line, so a file reported at two levels would fail here; the ASSERT also
        // keeps lines[0] valid.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    EXPECT_EQ(names(resources.loadAllSprites("broken")), (std::vector<std::string>{"good"}));
}

TEST(ImageDecoder, NamesWhatItWasGivenAndKnowsTheFormatBySignature) {
    DecodedImage image = decodeImage(text("plain text"), "https://ads.example/logo.png");
    EXPECT_FALSE(image);
    // rfind with position 0 can match only at the very beginning, so this tests for a prefix.
    EXPECT_EQ(image.error.rfind("https://ads.example/logo.png: ", 0), 0u) << image.error;

    EXPECT_EQ(sniffImageFormat(readFile(fixtures() / "resources" / "menu" / "play.png")), ImageFormat::Png);
    EXPECT_EQ(sniffImageFormat(readFile(fixtures() / "resources" / "menu" / "photo.jpg")), ImageFormat::Jpeg);
    EXPECT_EQ(sniffImageFormat(text("GIF89a")), ImageFormat::Unknown);
}

TEST_F(ResourcesTest, FontsComeFromTheContentFirstThenTheBuiltInChoices) {
    TempFolder content;
    // These bytes are no font, yet the request below succeeds: font() finds the file without
    // parsing it.
    writeFile(content.path() / "resources" / "fonts" / "Latin.ttf", text("stand-in"));
    resources.setContentRoot(content.path());

    auto latin = resources.font("Latin");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->file, content.path() / "resources" / "fonts" / "Latin.ttf");

    auto chinese = resources.font("Chinese");
    // GTEST_SKIP returns from the test, so on a machine without this font the checks below do not
    // run, the one for Klingon included.
    if (!fs::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
        GTEST_SKIP() << "fonts-wqy-microhei missing";
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->file, fs::path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
    EXPECT_EQ(chinese->name, "Chinese");

    EXPECT_EQ(resources.font("Klingon"), nullptr);
    EXPECT_TRUE(Log::contains("Font 'Klingon' is not known"));
}

// The placeholder sprites of the content (tools/make_sprites.py) load through the same path as
// every other sprite.
TEST(ContentSprites, EveryCommittedUiSpriteLoads) {
    const char* env = std::getenv("ZANDOR_CONTENT");
    fs::path content = env ? fs::path(env) : fs::path(__FILE__).parent_path() / "../../../content";
    if (!fs::is_directory(content / "resources" / "ui"))
        GTEST_SKIP() << "no sprites generated under " << content;
    Log::setEcho(false);
    Log::clear();
    Resources resources;
    resources.setContentRoot(content);
    auto sprites = resources.loadAllSprites("ui");
    EXPECT_GE(sprites.size(), 4u);
    for (const auto& sprite : sprites) {
        SCOPED_TRACE(sprite->name);
        EXPECT_GT(sprite->rect.width, 0);
        // Holds only if the sprite's rectangle covers as many pixels as its whole texture.
        EXPECT_EQ(sprite->texture->rgba.size(),
                  static_cast<std::size_t>(sprite->rect.width * sprite->rect.height * 4));
    }
    for (const char* name : {"ui/sound_on", "ui/sound_off", "ui/music_on", "ui/music_off"})
        EXPECT_TRUE(resources.sprite(name)) << name;
    // The message is evaluated only on failure, when there is at least one line, so front() is not
    // called on an empty list.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

}  // namespace
}  // namespace zandor

#pragma once

#include "platform/render/Rgba.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// SDL_ttf's font type, forward-declared so that only the desktop's .cpp files include SDL.
typedef struct _TTF_Font TTF_Font;

namespace zandor {

class Painter2D;

// Where text sits in its box: 0 left or bottom, 0.5 centre, 1 right or top.
struct TextPlacement {
    float horizontal = 0;
    float vertical = 1;
    bool wrap = true;  // break lines at spaces (and between Chinese characters) to fit the width
};

// Text drawn with SDL_ttf from a glyph cache: each glyph of a font at a pixel size is rendered
// once into an atlas texture and drawn as a quad from then on. Fonts are chosen by name through
// Resources::font ("Latin", "Chinese"); a character the chosen font lacks is taken from the other
// built-in fonts that have it (TTF_GlyphIsProvided32), so a Latin label can show a Chinese name.
class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False with one line in `error` when SDL_ttf cannot start; text is then not drawn.
    bool init(std::string& error);

    // Draws UTF-8 text into a box of pixels (lower-left corner x, y). pixelSize: [Limit: 1..512]
    void draw(Painter2D& painter, std::string_view utf8, std::string_view font, int pixelSize, float x,
              float y, float width, float height, TextPlacement placement, Rgba color);
    // Width and height in pixels of the text laid out without a width limit.
    std::pair<float, float> measure(std::string_view utf8, std::string_view font, int pixelSize);

    // Whether a font file's face has a glyph for the character (a missing one would draw a box).
    bool provides(std::string_view font, std::uint32_t codepoint, int pixelSize);

    static std::vector<std::uint32_t> decodeUtf8(std::string_view text);

private:
    struct Glyph {
        unsigned texture = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // pixels of the glyph's image; height is the line height
        int advance = 0;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int lineHeight = 0;
        int ascent = 0;
    };
    struct Line {
        std::vector<std::pair<const Glyph*, float>> glyphs;  // glyph and its x from the line start
        float width = 0;
    };

    Face* face(const std::string& file, int faceIndex, int pixelSize);
    Face* faceFor(std::string_view font, int pixelSize);
    // The glyph of a character, from the font or a fallback that has it; nullptr for none.
    const Glyph* glyph(std::string_view font, std::uint32_t codepoint, int pixelSize);
    const Glyph* render(Face& face, const std::string& key, std::uint32_t codepoint);
    bool place(int width, int height, int& x, int& y);
    std::vector<Line> layout(const std::vector<std::uint32_t>& text, std::string_view font, int pixelSize,
                             float maxWidth);

    bool m_ready = false;
    std::map<std::tuple<std::string, int, int>, Face> m_faces;  // file, face index, pixel size
    std::map<std::string, Glyph, std::less<>> m_glyphs;         // "font|size|codepoint"
    std::map<std::string, bool, std::less<>> m_warned;
    // The atlas pages: shelves packed left to right, bottom to top.
    std::vector<unsigned> m_pages;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
};

}  // namespace zandor

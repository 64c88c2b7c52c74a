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
    // The same into a buffer the caller keeps (its capacity is reused).
    static void decodeUtf8(std::string_view text, std::vector<std::uint32_t>& out);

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
    // A font by name at a pixel size, and a character of it (0 for the font itself). Looked up
    // through a view, so that finding what is cached builds no string.
    struct FontKey {
        std::string font;
        int pixelSize = 0;
        std::uint32_t codepoint = 0;
    };
    struct FontKeyView {
        std::string_view font;
        int pixelSize = 0;
        std::uint32_t codepoint = 0;
    };
    struct FontKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tuple(a.pixelSize, a.codepoint, std::string_view(a.font)) <
                   std::tuple(b.pixelSize, b.codepoint, std::string_view(b.font));
        }
    };

    Face* face(const std::string& file, int faceIndex, int pixelSize);
    Face* faceFor(std::string_view font, int pixelSize);
    // The glyph of a character, from the font or a fallback that has it; nullptr for none.
    const Glyph* glyph(std::string_view font, std::uint32_t codepoint, int pixelSize);
    const Glyph* render(Face& face, const FontKeyView& key);
    bool place(int width, int height, int& x, int& y);
    // Lays m_codepoints out into m_lines[0, m_lineCount).
    void layout(std::string_view font, int pixelSize, float maxWidth);
    Line& startLine();

    bool m_ready = false;
    std::map<std::tuple<std::string, int, int>, Face> m_faces;  // file, face index, pixel size
    std::map<FontKey, Face*, FontKeyLess> m_faceOfFont;          // the faces found by font name
    std::map<FontKey, Glyph, FontKeyLess> m_glyphs;
    std::map<std::string, bool, std::less<>> m_warned;
    // The atlas pages: shelves packed left to right, bottom to top.
    std::vector<unsigned> m_pages;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    // What each text is decoded and laid out into, kept from text to text so that steady frames
    // allocate nothing.
    std::vector<std::uint32_t> m_codepoints;
    std::vector<Line> m_lines;
    std::size_t m_lineCount = 0;
};

}  // namespace zandor

/*
 * Turns UTF-8 text into textured quads, rendering glyphs on first use and caching them in atlas
 * pages. draw() and measure() share one path: faceFor() resolves the font, decodeUtf8() fills
 * m_codepoints, and layout() fills m_lines with glyph pointers and pen positions, which draw()
 * turns into quads and measure() into a size. Those buffers hold one text at a time, so the next
 * call overwrites them. The faces and glyphs live in std::map nodes that are not erased while the
 * renderer lives, which keeps the stored pointers valid. init() must succeed before text is drawn,
 * and a GL context must be current.
 */
#include "app/desktop/TextRenderer.h"

#include "app/desktop/Painter2D.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace zandor {

namespace {

constexpr int kPageSize = 1024;  // pixels per side of an atlas page
constexpr int kPadding = 1;      // empty pixels around each glyph, so filtering never bleeds
// draw() and measure() clamp to this, so a request for 900 pixels uses the same faces and glyphs
// as 512.
constexpr int kMaxPixelSize = 512;
// Where a character missing from the asked font is looked for, in this order.
constexpr std::array<std::string_view, 2> kFallbackFonts = {"Latin", "Chinese"};

// layout() uses this twice: an overflowing wide character starts a new line itself, and one
// already placed leaves a break point after it.
bool isWide(std::uint32_t c) {
    // CJK ideographs, kana, full-width forms and punctuation: a line may break between any two.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

}  // namespace

TextRenderer::TextRenderer() = default;

// Fonts must be closed before TTF_Quit() shuts the library down, and the GL context must still be
// current for the pages. Faces that failed to open stay in the map with a null font, hence the
// check.
TextRenderer::~TextRenderer() {
    for (auto& [key, face] : m_faces)
        if (face.font) TTF_CloseFont(face.font);
    if (!m_pages.empty()) glDeleteTextures(static_cast<GLsizei>(m_pages.size()), m_pages.data());
    if (m_ready) TTF_Quit();
}

bool TextRenderer::init(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("text is not drawn: SDL_ttf cannot start (") + TTF_GetError() + ")";
        return false;
    }
    m_ready = true;
    return true;
}

std::vector<std::uint32_t> TextRenderer::decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    decodeUtf8(text, out);
    return out;
}

// The lead byte gives the sequence length and its top bits, then six bits come from each following
// byte. For C3 A9, extra is 1 and c starts as 3, then becomes (3 << 6) | 0x29 = 0xE9.
void TextRenderer::decodeUtf8(std::string_view text, std::vector<std::uint32_t>& out) {
    out.clear();
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t c = byte;
        if ((byte & 0xE0) == 0xC0) {
            extra = 1, c = byte & 0x1Fu;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2, c = byte & 0x0Fu;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3, c = byte & 0x07u;
        }
        // A stray continuation byte has extra 0 and fails here, as does a sequence cut off by the
        // end of the text. The bound also keeps the loop below from reading past the text.
        bool valid = byte < 0x80 || (extra > 0 && i + extra < n);
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back(0xFFFD);  // shown as the replacement character; the rest goes on
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
}

// A failed open is cached too, with a null font, so the same file, index and size is tried and
// logged just once. Callers get nullptr for it, never a Face without a font.
TextRenderer::Face* TextRenderer::face(const std::string& file, int faceIndex, int pixelSize) {
    auto key = std::make_tuple(file, faceIndex, pixelSize);
    if (auto it = m_faces.find(key); it != m_faces.end()) return it->second.font ? &it->second : nullptr;
    Face face;
    face.font = TTF_OpenFontIndex(file.c_str(), pixelSize, faceIndex);
    if (!face.font) {
        Log::write("Text: font file " + file + " cannot be opened (" + TTF_GetError() + ")");
    } else {
        face.lineHeight = TTF_FontHeight(face.font);
        face.ascent = TTF_FontAscent(face.font);
    }
    auto [it, inserted] = m_faces.emplace(key, face);
    return it->second.font ? &it->second : nullptr;
}

TextRenderer::Face* TextRenderer::faceFor(std::string_view font, int pixelSize) {
    // Codepoint 0 stands for the font itself in the shared key type.
    if (auto it = m_faceOfFont.find(FontKeyView{font, pixelSize, 0}); it != m_faceOfFont.end()) return it->second;
    auto found = Resources::global().font(font);
    if (!found) {
        std::string name(font);
        if (!m_warned[name]) {
            // The resources have logged which file is missing; the player sees it once here too.
            const char* remedy = name == "Latin"     ? "install fonts-dejavu-core"
                                 : name == "Chinese" ? "install fonts-wqy-microhei"
                                                     : "add it to content/resources/fonts";
            std::cerr << "zandor: text in font '" << name << "' is not drawn: its font file is missing ("
                      << remedy << ")\n";
            m_warned[name] = true;
        }
        return nullptr;
    }
    Face* chosen = face(found->file.string(), found->faceIndex, pixelSize);
    // Only faces that opened are kept by name: a missing font is asked for again (and was said once).
    if (chosen) m_faceOfFont.emplace(FontKey{std::string(font), pixelSize, 0}, chosen);
    return chosen;
}

// Asks the named font alone, without the fallbacks glyph() would try.
bool TextRenderer::provides(std::string_view font, std::uint32_t codepoint, int pixelSize) {
    Face* f = m_ready ? faceFor(font, pixelSize) : nullptr;
    return f && TTF_GlyphIsProvided32(f->font, codepoint) != 0;
}

// Reserves room on the last page and returns the image's corner inside its padding. A 20 by 30
// glyph on a fresh page lands at (1, 1), moves m_shelfX to 22 and makes the shelf 32 high. Glyphs
// over 1022 pixels on a side are refused.
bool TextRenderer::place(int width, int height, int& x, int& y) {
    if (width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize) return false;
    if (m_pages.empty() || m_shelfX + width + 2 * kPadding > kPageSize) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_pages.empty() || m_shelfY + height + 2 * kPadding > kPageSize) {
        GLuint page = 0;
        glGenTextures(1, &page);
        glBindTexture(GL_TEXTURE_2D, page);
        // Uploading zeros makes the padding transparent; with no data the page's contents would be
        // undefined and linear filtering could pick them up at glyph edges.
        std::vector<unsigned char> clear(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     clear.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_pages.push_back(page);
        m_shelfX = m_shelfY = m_shelfHeight = 0;
    }
    x = m_shelfX + kPadding;
    y = m_shelfY + kPadding;
    m_shelfX += width + 2 * kPadding;
    m_shelfHeight = std::max(m_shelfHeight, height + 2 * kPadding);
    return true;
}

const TextRenderer::Glyph* TextRenderer::render(Face& face, const FontKeyView& key) {
    const std::uint32_t codepoint = key.codepoint;
    Glyph glyph;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(face.font, codepoint, &minx, &maxx, &miny, &maxy, &glyph.advance) != 0)
        glyph.advance = 0;
    glyph.height = face.lineHeight;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face.font, codepoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    int x = 0, y = 0;
    // Spaces render nothing worth a texture: they only advance.
    if (rgba && rgba->w > 0 && rgba->h > 0 && maxx > minx && place(rgba->w, rgba->h, x, y)) {
        glBindTexture(GL_TEXTURE_2D, m_pages.back());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The surface's rows may be padded, so GL is told their real length in pixels: pitch is in
        // bytes, at 4 per pixel.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        // This is global GL state: left set, it would skew later uploads that expect tightly
        // packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glyph.texture = m_pages.back();
        glyph.width = rgba->w;
        glyph.height = rgba->h;
        // The surface's first row is the glyph's top: it sits at the atlas's lower t.
        glyph.u0 = static_cast<float>(x) / kPageSize;
        glyph.u1 = static_cast<float>(x + rgba->w) / kPageSize;
        glyph.v0 = static_cast<float>(y + rgba->h) / kPageSize;
        glyph.v1 = static_cast<float>(y) / kPageSize;
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (rendered) SDL_FreeSurface(rendered);
    // Stored under the asked font's name even when the face is a fallback, so the next lookup
    // skips the search. Glyphs without a texture are stored as well and keep their advance.
    return &m_glyphs.emplace(FontKey{std::string(key.font), key.pixelSize, codepoint}, glyph).first->second;
}

const TextRenderer::Glyph* TextRenderer::glyph(std::string_view font, std::uint32_t codepoint,
                                               int pixelSize) {
    const FontKeyView key{font, pixelSize, codepoint};
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    Face* chosen = faceFor(font, pixelSize);
    if (!chosen || !TTF_GlyphIsProvided32(chosen->font, codepoint)) {
        for (std::string_view fallback : kFallbackFonts) {
            if (fallback == font) continue;
            Face* other = faceFor(fallback, pixelSize);
            if (other && TTF_GlyphIsProvided32(other->font, codepoint)) {
                chosen = other;
                break;
            }
        }
    }
    // No font has it: the asked font's own missing-glyph box says so, rather than nothing.
    if (!chosen) return nullptr;
    return render(*chosen, key);
}

// Reuses a line left from an earlier text, with its glyph capacity, before growing m_lines.
// Growing may move the lines, which invalidates references to them.
TextRenderer::Line& TextRenderer::startLine() {
    if (m_lineCount == m_lines.size()) m_lines.emplace_back();
    Line& line = m_lines[m_lineCount++];
    line.glyphs.clear();
    line.width = 0;
    return line;
}

void TextRenderer::layout(std::string_view font, int pixelSize, float maxWidth) {
    m_lineCount = 0;
    startLine();
    std::size_t lastBreak = 0;  // index into the current line's glyphs after a space, 0: none
    float pen = 0;
    for (std::uint32_t c : m_codepoints) {
        if (c == '\n') {
            startLine();
            pen = 0;
            lastBreak = 0;
            continue;
        }
        const Glyph* g = glyph(font, c, pixelSize);
        // A character with no face at all is dropped and takes no room.
        if (!g) continue;
        const std::size_t full = m_lineCount - 1;
        bool overflows = maxWidth > 0 && pen + static_cast<float>(g->advance) > maxWidth &&
                         !m_lines[full].glyphs.empty();
        // A space never wraps: it may hang past the edge, and the trimming at the end removes it
        // if it closes the line.
        if (overflows && c != ' ') {
            const std::size_t size = m_lines[full].glyphs.size();
            // With no break point the cut is 0 and the word runs on past maxWidth instead of being
            // split.
            std::size_t cut = isWide(c) ? size : lastBreak;
            if (cut > 0 && cut <= size) {
                // Moves the glyphs from cut on to the next line and shifts them to start at 0.
                // With advances of 10 and maxWidth 50, "abc def" overflows at e: cut is 4, shift
                // is 40, d moves from 40 to 0, and pen drops from 50 to 10, where e goes.
                float shift = cut < size ? m_lines[full].glyphs[cut].second : pen;
                startLine();  // may move the lines: both are taken by index after it
                auto& from = m_lines[full].glyphs;
                auto& to = m_lines[full + 1].glyphs;
                for (std::size_t i = cut; i < from.size(); ++i) to.emplace_back(from[i].first, from[i].second - shift);
                from.resize(cut);
                pen -= shift;
                lastBreak = 0;
            }
        }
        Line& current = m_lines[m_lineCount - 1];
        current.glyphs.emplace_back(g, pen);
        pen += static_cast<float>(g->advance);
        if (c == ' ' || isWide(c)) lastBreak = current.glyphs.size();
    }
    for (std::size_t i = 0; i < m_lineCount; ++i) {
        Line& line = m_lines[i];
        // Trailing spaces do not count towards the width, so centred text is centred.
        while (!line.glyphs.empty() && line.glyphs.back().first->texture == 0) line.glyphs.pop_back();
        line.width = line.glyphs.empty()
                         ? 0
                         : line.glyphs.back().second + static_cast<float>(line.glyphs.back().first->advance);
    }
}

// A limit of 0 turns wrapping off, so only newlines make lines. Empty text still counts as one
// line: width 0, height one line.
std::pair<float, float> TextRenderer::measure(std::string_view utf8, std::string_view font, int pixelSize) {
    if (!m_ready) return {0, 0};
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    Face* f = faceFor(font, pixelSize);
    if (!f) return {0, 0};
    decodeUtf8(utf8, m_codepoints);
    layout(font, pixelSize, 0);
    float width = 0;
    for (std::size_t i = 0; i < m_lineCount; ++i) width = std::max(width, m_lines[i].width);
    return {width, static_cast<float>(m_lineCount * static_cast<std::size_t>(f->lineHeight))};
}

void TextRenderer::draw(Painter2D& painter, std::string_view utf8, std::string_view font, int pixelSize,
                        float x, float y, float width, float height, TextPlacement placement, Rgba color) {
    if (!m_ready || utf8.empty() || color.a <= 0) return;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    Face* f = faceFor(font, pixelSize);
    if (!f) return;
    decodeUtf8(utf8, m_codepoints);
    layout(font, pixelSize, placement.wrap ? width : 0);
    const float lineHeight = static_cast<float>(f->lineHeight);
    // Two lines of 20 make a block of 40. In a box with y 100 and height 60, vertical 0.5 gives a
    // top of 160 - 20 * 0.5 = 150.
    const float block = lineHeight * static_cast<float>(m_lineCount);
    // From the box's top: the vertical placement shares out the room left over.
    float top = y + height - (height - block) * (1 - placement.vertical);
    for (std::size_t i = 0; i < m_lineCount; ++i) {
        const Line& line = m_lines[i];
        // Line origins are rounded to whole pixels, so the linearly filtered glyphs stay sharp.
        float left = std::round(x + (width - line.width) * placement.horizontal);
        float lineTop = std::round(top);
        for (const auto& [g, penX] : line.glyphs) {
            // Spaces have no image; their advance is already in the penX of the glyphs after them.
            if (!g->texture) continue;
            float gx = left + penX;
            float gy = lineTop - static_cast<float>(g->height);
            painter.image(g->texture,
                          {gx, gy, gx + static_cast<float>(g->width), lineTop, g->u0, g->v0, g->u1, g->v1},
                          color);
        }
        top -= lineHeight;
    }
}

}  // namespace zandor

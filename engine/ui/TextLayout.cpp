/*
 * Turns label text into positioned runs of one colour each. ParseRichText cuts the text into
 * coloured spans at its colour tags; LayoutText cuts those into word, space and newline tokens,
 * measures them through the backend and packs them into lines. When wrapping, SplitLongWords runs
 * between measuring and packing, because it reads the token widths and its pieces must be packed
 * like words. A wrap width of zero or less leaves newlines as the sole line breaks.
 */
#include "engine/ui/TextLayout.h"

#include <cctype>

#include "engine/render/RenderBackend.h"

namespace eng {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view hex, Color& out) {
    // Six digits leave alpha at 1, eight set it. Both lengths are even, so the pairs read below
    // stay inside the string. ff8000 gives about 1, 0.502, 0; out is untouched on failure.
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

enum class TokenKind { Word, Space, Newline };
struct Token {
    TokenKind kind;
    std::string text;
    Color color;
    float width = 0;
};

// A word wider than the line (a file path, say) would run out of its box: it breaks after a '/',
// '-', '.' or '_' where it can, and where it must between two of those. A word with none of them
// (a plain word of a label) stays whole, so that a label too small for it shows as too small.
std::vector<Token> SplitLongWords(std::vector<Token> tokens, float fontSize, float wrapWidth,
                                  RenderBackend& metrics) {
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (Token& t : tokens) {
        if (t.kind != TokenKind::Word || t.width <= wrapWidth + 0.01f ||
            t.text.find_first_of("/-._") == std::string::npos) {
            out.push_back(std::move(t));
            continue;
        }
        std::string rest = std::move(t.text);
        while (!rest.empty()) {
            size_t fit = 0, lastBreak = 0;
            for (size_t i = 0; i < rest.size();) {
                size_t next = i;
                NextCodePoint(rest, next);
                // Testing fit > 0 lets the first code point through however narrow the line is, so
                // each pass removes something and the outer loop ends.
                if (fit > 0 && metrics.MeasureText(rest.substr(0, next), fontSize) > wrapWidth + 0.01f) break;
                const char c = rest[i];
                fit = next;
                if (c == '/' || c == '-' || c == '.' || c == '_') lastBreak = next;
                i = next;
            }
            // A remainder that fits is taken whole; otherwise the cut falls after the last
            // separator that fitted. With room for eight equally wide characters, assets/img
            // becomes assets/ and img.
            const size_t cut = fit < rest.size() && lastBreak > 0 ? lastBreak : fit;
            std::string piece = rest.substr(0, cut);
            const float width = metrics.MeasureText(piece, fontSize);
            out.push_back({TokenKind::Word, std::move(piece), t.color, width});
            rest.erase(0, cut);
        }
    }
    return out;
}

}  // namespace

std::vector<StyledSpan> ParseRichText(std::string_view text, Color base, bool rich) {
    std::vector<StyledSpan> out;
    if (!rich) {
        out.push_back({std::string(text), base});
        return out;
    }
    // The bottom entry is the label's own colour and is not popped, so a stray closing tag is
    // swallowed without effect.
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back({current, stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.rfind("color=", 0) == 0) {
                    std::string_view v = tag.substr(6);
                    if (!v.empty() && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
                    if (!v.empty() && v.front() == '#' && ParseHexColor(v.substr(1), c)) {
                        flush();
                        // The label's alpha scales the tag's, so fading the label fades its
                        // coloured parts too: base alpha 0.5 with a six-digit tag gives 0.5.
                        c.a *= base.a;
                        stack.push_back(c);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1;
                    continue;
                }
            }
        }
        // A '<' that opens no accepted tag also lands here, so an unknown tag or a malformed
        // colour shows as written.
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return out;
}

TextLayoutResult LayoutText(const std::vector<StyledSpan>& spans, float fontSize, float wrapWidth,
                            float lineSpacing, RenderBackend& metrics) {
    TextLayoutResult res;
    res.fontSize = fontSize;
    res.lineHeight = metrics.LineHeight(fontSize) * lineSpacing;

    // Break points: between words, around spaces, and on both sides of every wide character.
    std::vector<Token> tokens;
    bool lastWide = false;
    for (const StyledSpan& span : spans) {
        const std::string& s = span.text;
        size_t i = 0;
        while (i < s.size()) {
            size_t start = i;
            char32_t cp = NextCodePoint(s, i);
            if (cp == '\r') continue;
            TokenKind kind = cp == '\n'                  ? TokenKind::Newline
                             : (cp == ' ' || cp == '\t') ? TokenKind::Space
                                                         : TokenKind::Word;
            bool wide = IsWideCodePoint(cp);
            // A token holds one kind and one colour, so a colour change inside a word also allows
            // a break there. lastWide keeps a narrow letter from joining the wide character before
            // it.
            bool extend = !tokens.empty() && kind != TokenKind::Newline && tokens.back().kind == kind &&
                          !wide && !lastWide && tokens.back().color == span.color;
            std::string piece = s.substr(start, i - start);
            if (extend)
                tokens.back().text += piece;
            else
                tokens.push_back({kind, piece, span.color, 0});
            lastWide = wide;
        }
    }
    for (Token& t : tokens)
        if (t.kind != TokenKind::Newline) t.width = metrics.MeasureText(t.text, fontSize);
    if (wrapWidth > 0) tokens = SplitLongWords(std::move(tokens), fontSize, wrapWidth, metrics);

    LaidLine line;
    auto addToLine = [&](const Token& t) {
        if (!line.runs.empty() && line.runs.back().color == t.color) {
            line.runs.back().text += t.text;
            line.runs.back().width += t.width;
        } else {
            // The run starts at the line's width so far, so line.width must grow after this.
            line.runs.push_back({t.text, t.color, line.width, t.width});
        }
        line.width += t.width;
    };
    auto endLine = [&] {
        // Trailing spaces do not count towards the line's width.
        while (!line.runs.empty()) {
            LaidRun& r = line.runs.back();
            // A run made up of spaces is removed whole and the run before it is trimmed next,
            // since a colour change can split the trailing spaces over several runs.
            size_t keep = r.text.find_last_not_of(' ');
            if (keep == std::string::npos) {
                line.width -= r.width;
                line.runs.pop_back();
                continue;
            }
            if (keep + 1 < r.text.size()) {
                std::string trimmed = r.text.substr(0, keep + 1);
                float w = metrics.MeasureText(trimmed, fontSize);
                line.width -= r.width - w;
                r.width = w;
                r.text = trimmed;
            }
            break;
        }
        if (line.width > res.width) res.width = line.width;
        res.lines.push_back(std::move(line));
        line = LaidLine{};
    };
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Newline) {
            endLine();
            continue;
        }
        // When wrapping, spaces that would start a later line are dropped; the first line keeps
        // its indent.
        if (t.kind == TokenKind::Space && line.runs.empty() && !res.lines.empty() && wrapWidth > 0) continue;
        // The line must already hold something, so a word too wide for it doesn't leave a blank
        // line above. At wrap width 100, a word of 60, a space of 10 and a word of 50 make 120:
        // the line ends, loses its space and measures 60.
        if (wrapWidth > 0 && t.kind == TokenKind::Word && !line.runs.empty() &&
            line.width + t.width > wrapWidth + 0.01f) {
            endLine();
        }
        addToLine(t);
    }
    // Closes the last line even when it is empty, so empty text gives one blank line and a final
    // newline adds one.
    endLine();
    return res;
}

}  // namespace eng

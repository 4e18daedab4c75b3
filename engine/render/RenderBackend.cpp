/*
 * Stores a frame as flat arrays, compares two frames, and decodes and measures UTF-8 text for the
 * backend that draws nothing. Commands hold no geometry of their own: they point by index into the
 * vertex, index, text and clip arrays of the same list, so a command means nothing without its
 * list. A mesh is built in a fixed order: begin the command, push its vertices, then add
 * triangles, all before the next command starts. The comparisons either match the arrays slot by
 * slot or follow each command's indices to what it draws.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Animating.h"

namespace eng {

// Width, height and clear colour keep their values. The vectors keep their capacity, so refilling
// the same list each frame mostly avoids new allocations.
void DrawList::Clear() {
    source = nullptr;
    vertices.clear();
    indices.clear();
    commands.clear();
    texts.clear();
    clips.clear();
}

// The returned reference points into the command vector, so it is good only until the next command
// is added. The base is the vertex count at this moment, which is why it must be taken before the
// mesh's vertices are pushed.
DrawCommand& DrawList::BeginMesh(const Sprite* sprite, bool grey, int clip, uint32_t& base) {
    base = static_cast<uint32_t>(vertices.size());
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Mesh;
    cmd.sprite = sprite;
    cmd.grey = grey;
    cmd.clip = clip;
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    cmd.source = source;
    commands.push_back(cmd);
    return commands.back();
}

// With base 8, the corners 0, 1, 2 are stored as 8, 9, 10. The count goes to the last command in
// the list, so a mesh command must have been begun and no other command added since.
void DrawList::AddTriangle(uint32_t base, uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(base + a);
    indices.push_back(base + b);
    indices.push_back(base + c);
    commands.back().indexCount += 3;
}

void DrawList::AddText(TextRun run, int clip) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    // Taken before the run is pushed, so the size is the slot the run is about to fill.
    cmd.text = static_cast<int>(texts.size());
    cmd.clip = clip;
    cmd.source = source;
    texts.push_back(std::move(run));
    commands.push_back(cmd);
}

// Equal rectangles are not merged; each call gets a new index. Two commands can therefore have
// different clip indices and still be clipped alike.
int DrawList::AddClip(const ClipRect& c) {
    clips.push_back(c);
    return static_cast<int>(clips.size()) - 1;
}

// Compares raw indices and offsets, so it is stricter than ChangeFrom: a frame with an extra
// unused clip is different here although every command draws the same.
bool DrawList::SameAs(const DrawList& o) const {
    auto sameColor = [](const Color& a, const Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (width != o.width || height != o.height || !sameColor(clearColor, o.clearColor)) return false;
    // Equal sizes let the loops below use one index for both lists.
    if (vertices.size() != o.vertices.size() || indices.size() != o.indices.size() ||
        commands.size() != o.commands.size() || texts.size() != o.texts.size() ||
        clips.size() != o.clips.size())
        return false;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex &a = vertices[i], &b = o.vertices[i];
        if (a.pos.x != b.pos.x || a.pos.y != b.pos.y || a.uv.x != b.uv.x || a.uv.y != b.uv.y ||
            !sameColor(a.color, b.color))
            return false;
    }
    // An empty vector may return a null pointer, which memcmp must not be given even for zero
    // bytes.
    if (!indices.empty() &&
        std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(uint32_t)) != 0)
        return false;
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand &a = commands[i], &b = o.commands[i];
        if (a.kind != b.kind || a.grey != b.grey || a.sprite != b.sprite || a.firstIndex != b.firstIndex ||
            a.indexCount != b.indexCount || a.text != b.text || a.clip != b.clip)
            return false;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const TextRun &a = texts[i], &b = o.texts[i];
        if (a.text != b.text || a.fontSize != b.fontSize || !sameColor(a.color, b.color)) return false;
        for (int k = 0; k < 4; ++k)
            if (a.corners[k].x != b.corners[k].x || a.corners[k].y != b.corners[k].y) return false;
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        const ClipRect &a = clips[i], &b = o.clips[i];
        if (a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1) return false;
    }
    return true;
}

namespace {
bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameVertex(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           SameColor(a.color, b.color);
}
bool SameClip(const ClipRect& a, const ClipRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
}  // namespace

// The indices in a are looked up in this list and those in b in the other one; swapping them would
// read the wrong arrays.
bool DrawList::SameCommand(const DrawCommand& a, const DrawList& o, const DrawCommand& b) const {
    if (a.kind != b.kind || a.grey != b.grey || a.sprite != b.sprite || a.indexCount != b.indexCount ||
        (a.clip < 0) != (b.clip < 0))
        return false;
    if (a.clip >= 0 && !SameClip(clips[static_cast<size_t>(a.clip)], o.clips[static_cast<size_t>(b.clip)]))
        return false;
    if (a.kind == DrawCommand::Kind::Text) {
        const TextRun &x = texts[static_cast<size_t>(a.text)], &y = o.texts[static_cast<size_t>(b.text)];
        if (x.text != y.text || x.fontSize != y.fontSize || !SameColor(x.color, y.color)) return false;
        for (int k = 0; k < 4; ++k)
            if (x.corners[k].x != y.corners[k].x || x.corners[k].y != y.corners[k].y) return false;
        return true;
    }
    // Vertices are numbered from the command's first one, so the same mesh has the same indices
    // less that offset: a mesh before it that changed shape shifts it without changing it.
    const uint32_t da = a.firstIndex, db = b.firstIndex;
    // An empty mesh may start at the very end of the index array, so its first index is not read.
    // Otherwise 40, 41, 42 and 12, 13, 14 both reduce to 0, 1, 2 and match if their vertices do.
    const uint32_t ba = a.indexCount ? indices[da] : 0, bb = b.indexCount ? o.indices[db] : 0;
    for (uint32_t k = 0; k < a.indexCount; ++k) {
        const uint32_t ia = indices[da + k], ib = o.indices[db + k];
        if (ia - ba != ib - bb || !SameVertex(vertices[ia], o.vertices[ib])) return false;
    }
    return true;
}

DrawList::Change DrawList::ChangeFrom(const DrawList& o) const {
    if (width != o.width || height != o.height || !SameColor(clearColor, o.clearColor) ||
        commands.size() != o.commands.size())
        return Change::Other;
    Change change = Change::None;
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand &a = commands[i], &b = o.commands[i];
        if (SameCommand(a, o, b)) continue;
        // One difference without an ambient source settles the answer, while an ambient one only
        // lowers it to AmbientOnly and the scan goes on. The older frame's source is compared as
        // an address and not dereferenced.
        if (!a.source || a.source != b.source || !AmbientMotion::Covers(a.source)) return Change::Other;
        change = Change::AmbientOnly;
    }
    return change;
}

// The box starts inside out so that the first point sets all four sides. A mesh without triangles
// returns it that way, with x0 greater than x1. The command's clip is not applied.
ClipRect DrawList::Bounds(const DrawCommand& cmd) const {
    ClipRect r{1e30f, 1e30f, -1e30f, -1e30f};
    auto grow = [&r](Vec2 p) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    };
    if (cmd.kind == DrawCommand::Kind::Text) {
        for (const Vec2& p : texts[cmd.text].corners) grow(p);
    } else {
        for (uint32_t i = 0; i < cmd.indexCount; ++i) grow(vertices[indices[cmd.firstIndex + i]].pos);
    }
    return r;
}

void NullRenderBackend::Render(const DrawList&) { ++frames_; }

// Two narrow letters at size 20 measure (0.55 + 0.55) * 20 = 22. A malformed byte counts as one
// narrow character.
float NullRenderBackend::MeasureText(std::string_view utf8, float fontSize) {
    float em = 0;
    size_t i = 0;
    while (i < utf8.size()) em += IsWideCodePoint(NextCodePoint(utf8, i)) ? 1.0f : 0.55f;
    return em * fontSize;
}

// The position must be inside the text on entry. Each path moves it forward by at least one byte,
// so loops over a string end.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The top bits of the first byte give the number of bytes that follow: 110 means one, 1110
    // two, 11110 three. A stray continuation byte gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    if (extra == 0) {
        ++i;
        return c;
    }
    // The sequence would run past the end of the text. Only its first byte is skipped, so the rest
    // is tried again.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the first byte. For E4 B8 AD that is 4, then 0x138 after the
    // second byte and 0x4E2D after the third.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Range ends are inclusive. Half-width forms from U+FF61 fall outside and count as narrow.
bool IsWideCodePoint(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace eng

/*
 * Scales pictures down, holds the one active codec and writes finished bytes into the data folder.
 * The codec sits in a static slot that is filled with a fake on first use, so callers can load and
 * encode before a real one is installed. BoxResample yields the three-channel form, which a codec
 * can then encode, and WriteDataFile stores the result. Replacing the codec destroys the previous
 * one, so a reference from Codec or UseFake is valid only until the next SetCodec or UseFake.
 */
#include "engine/platform/Pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/platform/Paths.h"

namespace eng {
namespace {
std::unique_ptr<PictureCodec>& CodecSlot() {
    static std::unique_ptr<PictureCodec> codec;
    return codec;
}

// Rounds before clamping, so 0.5 gives 127.5 and then 128, while values outside 0..1 saturate at 0
// or 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }
}  // namespace

Picture BoxResample(const Picture& src, int width, int height) {
    Picture out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.channels = 3;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    // An empty source, or one with fewer than three channels, still gives a picture of the
    // requested size, all black.
    if (src.empty() || src.channels < 3) return out;
    const double sx = static_cast<double>(src.width) / out.width;
    const double sy = static_cast<double>(src.height) / out.height;
    // The weights of the source columns covered by each output column, computed once.
    struct Span {
        // Both ends are inclusive, and w[i - first] is the weight of source index i.
        int first, last;
        std::vector<double> w;
    };
    auto spans = [](int outSize, double scale, int srcSize) {
        std::vector<Span> v(outSize);
        for (int o = 0; o < outSize; ++o) {
            // Output cell o covers the source range a to b. Shrinking 5 columns to 2 gives a scale
            // of 2.5: cell 0 covers 0 to 2.5 with weights 1, 1, 0.5 on columns 0..2, and cell 1
            // covers 2.5 to 5 with weights 0.5, 1, 1 on columns 2..4. Column 2 is shared half and
            // half.
            const double a = o * scale, b = std::min<double>((o + 1) * scale, srcSize);
            Span& s = v[o];
            s.first = std::min(static_cast<int>(a), srcSize - 1);
            // b is an exclusive end, so ceil(b) - 1 is the last column touched: for b = 5 that is
            // 4. The clamps keep rounding in the scale from indexing past the source or ending
            // before first.
            s.last = std::max(s.first, std::min(static_cast<int>(std::ceil(b)) - 1, srcSize - 1));
            for (int i = s.first; i <= s.last; ++i) {
                double cover = std::min<double>(i + 1, b) - std::max<double>(i, a);
                // Rounding can leave no overlap; a lone column then gets weight 1 so that the
                // total stays above zero.
                s.w.push_back(cover > 0 ? cover : (s.first == s.last ? 1 : 0));
            }
        }
        return v;
    };
    const std::vector<Span> cols = spans(out.width, sx, src.width);
    const std::vector<Span> rows = spans(out.height, sy, src.height);
    const int ch = src.channels;
    for (int oy = 0; oy < out.height; ++oy) {
        const Span& r = rows[oy];
        for (int ox = 0; ox < out.width; ++ox) {
            const Span& c = cols[ox];
            double acc[3] = {0, 0, 0}, total = 0;
            for (int y = r.first; y <= r.last; ++y) {
                const double wy = r.w[y - r.first];
                const uint8_t* row = &src.pixels[(static_cast<size_t>(y) * src.width) * ch];
                for (int x = c.first; x <= c.last; ++x) {
                    // The product of the row and column weights is the covered area of this source
                    // pixel. Dividing by their sum below turns the accumulated colour into an
                    // average, whatever the scale.
                    const double w = wy * c.w[x - c.first];
                    const uint8_t* p = row + static_cast<size_t>(x) * ch;
                    acc[0] += w * p[0];
                    acc[1] += w * p[1];
                    acc[2] += w * p[2];
                    total += w;
                }
            }
            uint8_t* o = &out.pixels[(static_cast<size_t>(oy) * out.width + ox) * 3];
            for (int k = 0; k < 3; ++k)
                o[k] =
                    static_cast<uint8_t>(std::clamp(total > 0 ? std::lround(acc[k] / total) : 0L, 0L, 255L));
        }
    }
    return out;
}

void FakePictureCodec::Add(const std::string& path, int width, int height, Color color) {
    Picture p;
    p.width = width;
    p.height = height;
    p.channels = 4;
    p.pixels.resize(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4);
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    // The index modulo 4 walks through red, green, blue and alpha, which fills every pixel with
    // the same colour.
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = rgba[i % 4];
    pictures_[path] = std::move(p);
}

std::optional<Picture> FakePictureCodec::Load(const std::string& path) {
    ++loads_;
    auto it = pictures_.find(path);
    if (it == pictures_.end()) return std::nullopt;
    return it->second;
}

std::vector<uint8_t> FakePictureCodec::EncodeJpeg(const Picture& picture, int quality) {
    ++encodings_;
    // The arguments are recorded before the failure check, so a test can inspect an encoding that
    // threw as well.
    lastWidth_ = picture.width;
    lastHeight_ = picture.height;
    lastChannels_ = picture.channels;
    lastQuality_ = quality;
    if (!encodeFailure_.empty()) throw std::runtime_error(encodeFailure_);
    // Only the size and the first two bytes mean anything; the rest stays zero, and a size below 2
    // gets no marker.
    std::vector<uint8_t> bytes(encodedSize_, 0);
    if (bytes.size() >= 2) bytes[0] = 0xFF, bytes[1] = 0xD8;  // a JPEG's first marker
    return bytes;
}

PictureCodec& Pictures::Codec() {
    if (!CodecSlot()) CodecSlot() = std::make_unique<FakePictureCodec>();
    return *CodecSlot();
}

// Passing null empties the slot, and the next Codec call then creates a new fake.
void Pictures::SetCodec(std::unique_ptr<PictureCodec> codec) { CodecSlot() = std::move(codec); }

FakePictureCodec& Pictures::UseFake() {
    auto fake = std::make_unique<FakePictureCodec>();
    // The reference is taken before the move; the object itself stays where it is on the heap, now
    // owned by the slot.
    FakePictureCodec& ref = *fake;
    CodecSlot() = std::move(fake);
    return ref;
}

std::optional<std::string> Pictures::WriteDataFile(const std::string& fileName,
                                                   const std::vector<uint8_t>& bytes, std::string& error) {
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName == "." || fileName == "..") {
        error = "not a plain file name: " + fileName;
        return std::nullopt;
    }
    const std::string path = paths::DataDir() + "/" + fileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return std::nullopt;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only on close, so the stream is tested again afterwards to
    // catch a late write failure.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return std::nullopt;
    }
    return path;
}

}  // namespace eng

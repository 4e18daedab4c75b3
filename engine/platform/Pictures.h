#pragma once
// Pictures outside the sprite atlases: loading one by path, scaling it down with a box filter into
// 24-bit RGB, encoding it as JPEG and writing it into the data folder.
//
// Decoding and encoding need SDL2_image and so live in engine/platform/sdl; until that codec is
// installed (tests, headless tools) a fake codec stands in: it "loads" the pictures a test gave it
// and encodes any picture to the number of bytes the test chose.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;             // 4: RGBA, 3: RGB; 8 bits each, rows top to bottom, no padding
    std::vector<uint8_t> pixels;  // width * height * channels
    bool empty() const { return width <= 0 || height <= 0; }
};

// Each output pixel is the average of the source pixels its box covers (partial ones weighted by
// the covered area), written as RGB; alpha is dropped. Sizes below 1 become 1.
Picture BoxResample(const Picture& source, int width, int height);

class PictureCodec {
  public:
    virtual ~PictureCodec() = default;
    // The picture at a file path, or nothing when it is missing or cannot be decoded.
    virtual std::optional<Picture> Load(const std::string& path) = 0;
    // JPEG bytes at a quality 1..100; throws std::runtime_error when the encoder fails.
    virtual std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) = 0;
};

class FakePictureCodec : public PictureCodec {
  public:
    // A picture of one colour that Load returns for `path`.
    void Add(const std::string& path, int width, int height, Color color = {0.2f, 0.5f, 0.8f, 1});
    void SetEncodedSize(size_t bytes) { encodedSize_ = bytes; }
    // Every encoding fails with this message (empty: none).
    void FailEncoding(std::string message) { encodeFailure_ = std::move(message); }

    std::optional<Picture> Load(const std::string& path) override;
    std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) override;

    int loads() const { return loads_; }
    // Size and quality of the last picture encoded.
    int lastWidth() const { return lastWidth_; }
    int lastHeight() const { return lastHeight_; }
    int lastQuality() const { return lastQuality_; }
    int lastChannels() const { return lastChannels_; }
    int encodings() const { return encodings_; }

  private:
    std::map<std::string, Picture> pictures_;
    size_t encodedSize_ = 1000;
    std::string encodeFailure_;
    int loads_ = 0, encodings_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0, lastQuality_ = 0, lastChannels_ = 0;
};

class Pictures {
  public:
    static PictureCodec& Codec();
    static void SetCodec(std::unique_ptr<PictureCodec> codec);
    // Installs a fresh fake codec and returns it.
    static FakePictureCodec& UseFake();
    // Writes bytes to `fileName` directly in the data folder (the name must hold no separator);
    // the full path, or nothing with `error` filled.
    static std::optional<std::string> WriteDataFile(const std::string& fileName,
                                                    const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace eng

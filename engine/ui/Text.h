#pragma once
// A UI text label.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Text : public Cloneable<Text> {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    std::string text_;
    int fontSize_ = 40;
    Color color_ = Color::White();
};

}  // namespace eng

#pragma once
// Text made of pieces (string literals, strings, views) joined into one string sized once.
//
// Prefer it to `"+" + std::to_string(n)`: that form inserts at the front of a temporary, and
// GCC 12 in optimised builds misreads the inlined insert as an overlapping copy (-Wrestrict).
#include <string>
#include <string_view>

namespace eng {

template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    out.reserve((std::string_view(parts).size() + ... + 0));
    (out.append(std::string_view(parts)), ...);
    return out;
}

}  // namespace eng

/*
 * Backs the JSON templates with parsing, number checks and error text; a ReadError gathers its
 * member path while unwinding, and ReportFailure copies the result out.
 */
#include "engine/util/Json.h"

#include "engine/core/Log.h"

namespace eng::json {

ReadError::ReadError(std::string problem) : std::runtime_error(problem), problem_(std::move(problem)) {
    Rebuild();
}

// Inner steps arrive first: .count, then [2], then .items build .items[2].count.
void ReadError::Prefix(const std::string& step) {
    path_ = step + path_;
    Rebuild();
}

void ReadError::Rebuild() {
    std::string path = path_;
    // Only the displayed text loses the leading dot; path() keeps it.
    if (!path.empty() && path.front() == '.') path.erase(0, 1);
    text_ = path.empty() ? problem_ : path + ": " + problem_;
}

namespace detail {

double FiniteOrZero(double v) {
    if (std::isfinite(v)) return v;
    log::Warning("[Json] a non-finite number was written as 0");
    return 0;
}

void Fail(const char* problem) { throw ReadError(problem); }

bool ParseText(std::string_view text, Json& out, std::string* error) {
    // With exceptions off, malformed text yields a discarded value instead of a throw.
    out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        if (error) *error = "malformed JSON text";
        return false;
    }
    return true;
}

void ReportFailure(const std::exception& e, std::string* error) {
    if (error) *error = e.what();
}

std::string KeyStep(const char* key) { return std::string(".") + key; }

std::string IndexStep(size_t index) { return "[" + std::to_string(index) + "]"; }

}  // namespace detail
}  // namespace eng::json

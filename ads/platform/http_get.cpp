#include "ads/platform/http_get.h"

namespace quorl {

bool HttpBody::fits(std::string_view contentLength) {
    // A length that is not a number is the backend's to refuse; the streamed body is held anyway.
    unsigned long long n = 0;
    for (char c : contentLength) {
        if (c < '0' || c > '9') return !tooLarge_;
        if (n > limit_) break;  // already too large, and no overflow from here on
        n = n * 10 + unsigned(c - '0');
    }
    if (n > limit_) tooLarge_ = true;
    return !tooLarge_;
}

bool HttpBody::append(const char* data, size_t n) {
    if (tooLarge_ || text_.size() + n > limit_) {
        tooLarge_ = true;
        return false;
    }
    text_.append(data, n);
    return true;
}

std::string durationText(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
    return std::to_string(d.count()) + " ms";
}

}  // namespace quorl

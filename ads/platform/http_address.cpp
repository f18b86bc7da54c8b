/*
 * Splits an http or https address into an origin and a path, or gives nullopt at the first rule it
 * breaks. The scheme is cut off first, the rest is divided at its first slash, and the host and
 * port are then checked separately. The returned pieces are copied unchanged from the input, so
 * nothing is lower-cased or decoded.
 */
#include "ads/platform/http_address.h"

#include <cctype>

namespace quorl {

namespace {
// The cast matters because isalnum is undefined for a negative char, which a byte above 127 can
// be.
bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }
bool ipv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }
bool pathChar(char c) { return c > ' ' && c < 127 && c != '#'; }
}  // namespace

std::optional<HttpAddress> ParseHttpAddress(std::string_view text) {
    if (text.size() > 2048) return std::nullopt;
    std::string_view rest;
    if (text.starts_with("http://"))
        rest = text.substr(7);
    else if (text.starts_with("https://"))
        rest = text.substr(8);
    else
        return std::nullopt;
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);

    std::string_view host = authority, port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        // Requires two or more characters between the brackets: "[::]" has its bracket at index 3
        // and passes.
        if (close == std::string_view::npos || close < 3) return std::nullopt;
        for (char c : authority.substr(1, close - 1))
            if (!ipv6Char(c)) return std::nullopt;
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-')
            return std::nullopt;
        for (char c : host)
            if (!hostChar(c)) return std::nullopt;
    }
    if (!port.empty()) {
        // Five digits keep n at 99999 or less, so the sum cannot overflow before the range test.
        if (port.size() > 5) return std::nullopt;
        long n = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 65535) return std::nullopt;
    }
    for (char c : path)
        if (!pathChar(c)) return std::nullopt;
    const size_t originLength = text.size() - rest.size() + authority.size();
    return HttpAddress{std::string(text.substr(0, originLength)), std::string(path)};
}

}  // namespace quorl

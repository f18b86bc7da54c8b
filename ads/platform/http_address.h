#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quorl {

/// An address the remote configuration may be fetched from, split for the HTTP client.
struct HttpAddress {
    std::string origin;  // "http://host[:port]" or "https://host[:port]"
    std::string path;    // from the first '/', query included; "/" when the address has none
};

/// Reads "http(s)://host[:port][/path]": a host name, an IPv4 address or a bracketed IPv6 address,
/// a port from 1 to 65535, a path of printable ASCII without spaces or '#', at most 2048 characters
/// in all. Anything else (user names, other schemes, control characters) gives nullopt.
std::optional<HttpAddress> ParseHttpAddress(std::string_view text);

}  // namespace quorl

#pragma once
// One HTTP GET held to limits. The backend that performs it is chosen at build time (cpp-httplib
// on Linux); the limits, and the way an answer's body is held to its size limit, are shared by every
// backend, so each one ends a request the same way and its caller names the outcome.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "ads/platform/http_address.h"

namespace engine {
class Workers;
}

namespace quorl {

/// What one GET may take.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{5000};  // where the backend can tell connecting apart
    std::chrono::milliseconds readTimeout{5000};     // between two reads (or writes)
    /// The whole request, from its start to the answer's last byte, however slowly it trickles.
    std::chrono::milliseconds deadline{15000};
    size_t bodyLimit = 64 * 1024;
};

/// How a GET ended.
struct HttpAnswer {
    enum class End {
        Answered,      // status, retryAfter and body hold the answer
        TooLarge,      // the body is (or says it will be) larger than the limit
        PastDeadline,  // the deadline ended the request
        NoAnswer,      // refused, timed out between reads, broken: `problem` says which
        Stopped,       // the caller's stop token, or the workers stopping
    };
    End end = End::NoAnswer;
    int status = 0;
    std::string retryAfter;  // the Retry-After header, "" without one
    std::string body;
    std::string problem;
};

/// An answer's body as it arrives, held to the size limit.
class HttpBody {
public:
    explicit HttpBody(size_t limit) : limit_(limit) {}
    /// Whether a declared Content-Length fits the limit.
    bool fits(std::string_view contentLength);
    /// Appends a piece; false, and the body stops growing, once it would pass the limit.
    bool append(const char* data, size_t n);
    bool tooLarge() const { return tooLarge_; }
    std::string& text() { return text_; }

private:
    size_t limit_;
    bool tooLarge_ = false;
    std::string text_;
};

/// GETs `at` on the calling worker thread and blocks until the answer is in, a limit ends the
/// request, `stop` is requested or `workers` stop. Never throws for a network failure.
HttpAnswer HttpGet(const HttpAddress& at, const HttpLimits& limits, std::stop_token stop,
                   engine::Workers& workers);

/// A duration as a log line shows it: "15 s" in whole seconds, else "250 ms".
std::string durationText(std::chrono::milliseconds d);

}  // namespace quorl

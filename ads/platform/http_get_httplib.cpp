// HttpGet over cpp-httplib, for the native builds.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ads/platform/http_get.h"
#include "engine/tasks/workers.h"

namespace quorl {

HttpAnswer HttpGet(const HttpAddress& at, const HttpLimits& limits, std::stop_token stop,
                   engine::Workers& workers) {
    HttpAnswer answer;
    const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
    httplib::Client http(at.origin);
    http.set_connection_timeout(limits.connectTimeout);
    http.set_read_timeout(limits.readTimeout);
    http.set_write_timeout(limits.readTimeout);
    http.set_follow_location(false);
    // Shutting down stops the request, also one blocked on a server that never answers.
    auto hook = workers.onStop([&http] { http.stop(); });
    if (stop.stop_requested()) {
        answer.end = HttpAnswer::End::Stopped;
        return answer;
    }

    // The timeouts bound each read, not the whole: a server trickling a byte now and then would
    // hold the request open for ever. This watch stops it at the deadline, and again every 10 ms
    // until it returns, since a request still connecting has no socket to shut yet.
    std::atomic<bool> late{false};
    std::jthread watch([&](std::stop_token done) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait_until(lock, done, deadline, [] { return false; });
        if (done.stop_requested()) return;
        late = true;
        while (!done.stop_requested()) {
            http.stop();
            cv.wait_for(lock, done, std::chrono::milliseconds(10), [] { return false; });
        }
    });

    HttpBody body(limits.bodyLimit);
    auto res = http.Get(
        at.path, httplib::Headers{{"Accept", "application/json"}},
        [&](const httplib::Response& r) {
            return !r.has_header("Content-Length") || body.fits(r.get_header_value("Content-Length"));
        },
        [&](const char* data, size_t n) { return !stop.stop_requested() && body.append(data, n); });
    watch.request_stop();
    watch.join();

    if (stop.stop_requested()) {
        answer.end = HttpAnswer::End::Stopped;
    } else if (late) {
        answer.end = HttpAnswer::End::PastDeadline;
    } else if (body.tooLarge()) {
        answer.end = HttpAnswer::End::TooLarge;
    } else if (!res) {
        answer.problem = httplib::to_string(res.error());
    } else {
        answer.end = HttpAnswer::End::Answered;
        answer.status = res->status;
        answer.retryAfter = res->get_header_value("Retry-After");
        answer.body = std::move(body.text());
    }
    return answer;
}

}  // namespace quorl

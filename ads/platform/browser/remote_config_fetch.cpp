// The remote configuration's GET in a page: the browser's own fetch, asynchronous, its answer
// judged in the callback (no thread waits). A server on another origin must allow the page
// (Access-Control-Allow-Origin) and expose Retry-After (Access-Control-Expose-Headers).
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <optional>

#include "ads/platform/http_get.h"
#include "ads/platform/remote_config_client.h"
#include "engine/engine.h"

namespace quorl {

namespace {
// One request in flight: what its callbacks need, freed when it has ended.
struct Request {
    RemoteConfigClient* client = nullptr;
    engine::TaskSource<void> source;
    HttpBody body{0};
    emscripten_fetch_t* fetch = nullptr;
    std::optional<engine::Workers::StopHook> hook;
};

std::string header(emscripten_fetch_t* f, const char* name) {
    const size_t n = emscripten_fetch_get_response_headers_length(f);
    std::string raw(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
    // "name: value\r\n" lines; names compared without case.
    size_t pos = 0;
    const size_t len = std::strlen(name);
    while (pos < raw.size()) {
        const size_t eol = raw.find('\n', pos);
        std::string line = raw.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? raw.size() : eol + 1;
        if (line.size() > len && line[len] == ':' && strncasecmp(line.c_str(), name, len) == 0) {
            std::string v = line.substr(len + 1);
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(0, 1);
            while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
            return v;
        }
    }
    return {};
}

// Ends the request: the answer as the fetch left it, judged by the client.
void finish(emscripten_fetch_t* f, bool timedOut) {
    if (!f->userData) return;  // closed by us: already settled
    std::unique_ptr<Request> r(static_cast<Request*>(f->userData));
    HttpAnswer a;
    if (r->body.tooLarge()) {
        a.end = HttpAnswer::End::TooLarge;
    } else if (timedOut) {
        a.end = HttpAnswer::End::PastDeadline;
    } else if (f->status == 0) {
        a.end = HttpAnswer::End::NoAnswer;
        a.problem = f->statusText[0] ? f->statusText : "the browser could not reach the address";
    } else {
        a.status = f->status;
        a.retryAfter = header(f, "Retry-After");
        if (f->data && !r->body.append(f->data, size_t(f->numBytes))) {
            a.end = HttpAnswer::End::TooLarge;
        } else {
            a.end = HttpAnswer::End::Answered;
            a.body = std::move(r->body.text());
        }
    }
    r->fetch = nullptr;
    f->userData = nullptr;  // closing an unfinished fetch calls onerror once more
    emscripten_fetch_close(f);
    auto judge = [&] { r->client->settle(a); };
    r->source.run(judge);
}
}  // namespace

engine::Task<void> RemoteConfigClient::startFetch() {
    auto r = std::make_unique<Request>();
    engine::Task<void> task = r->source.task();
    std::string url;
    try {
        url = address().origin + address().path;
    } catch (...) {
        r->source.fail(std::current_exception());
        return task;
    }
    r->client = this;
    r->body = HttpBody(options_.limits.bodyLimit);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser's request has one timeout, for the whole of it: the client's deadline.
    attr.timeoutMSecs = unsigned(options_.limits.deadline.count());
    static const char* const headers[] = {"Accept", "application/json", nullptr};
    attr.requestHeaders = headers;
    attr.userData = r.get();
    attr.onsuccess = [](emscripten_fetch_t* f) { finish(f, false); };
    attr.onerror = [](emscripten_fetch_t* f) {
        // A timeout ends with no status and readyState DONE; see statusText.
        finish(f, f->status == 0 && std::strstr(f->statusText, "imeout") != nullptr);
    };
    attr.onprogress = [](emscripten_fetch_t* f) {
        auto* req = static_cast<Request*>(f->userData);
        if (!req) return;
        // A declared length past the limit ends the request at once, as the desktop's does.
        if (f->totalBytes > 0 && !req->body.fits(std::to_string(f->totalBytes))) finish(f, false);
    };
    Request* raw = r.release();
    // Shutting down ends the request: its task is cancelled and its callbacks never come.
    raw->hook.emplace(engine_.workers().onStop([raw] {
        if (!raw->fetch) return;
        raw->fetch->userData = nullptr;
        emscripten_fetch_close(raw->fetch);
        raw->fetch = nullptr;
        raw->source.cancel();
    }));
    raw->fetch = emscripten_fetch(&attr, url.c_str());
    return task;
}

}  // namespace quorl

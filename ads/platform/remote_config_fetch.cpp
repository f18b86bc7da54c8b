// The remote configuration's GET on the desktop: HttpGet (cpp-httplib) on a worker thread.
#include "ads/platform/remote_config_client.h"
#include "engine/engine.h"

namespace quorl {

engine::Task<void> RemoteConfigClient::startFetch() {
    return engine::runOnWorker(engine_.workers(), [this](std::stop_token stop) {
        settle(HttpGet(address(), options_.limits, stop, engine_.workers()));
    });
}

}  // namespace quorl

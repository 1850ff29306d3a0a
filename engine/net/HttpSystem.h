#pragma once
// Moves an HTTP client's transfers on once per frame, first thing in the frame, so a
// routine waiting on a request (co_await WaitDone(request)) resumes in the frame its
// reply arrived.
#include "engine/core/EngineSystem.h"
#include "engine/net/HttpClient.h"

namespace kvx {

class HttpSystem final : public EngineSystem {
public:
    explicit HttpSystem(HttpClient& client = HttpClient::Main()) : client_(client) {}
    HttpClient& client() const { return client_; }
    void PollInput() override { client_.Poll(); }

private:
    HttpClient& client_;
};

} // namespace kvx

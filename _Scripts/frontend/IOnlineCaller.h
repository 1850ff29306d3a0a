#pragma once
// The answer of an upload (OnlineManager) to the screen that asked for it.
#include <string>

class IOnlineCaller {
public:
    virtual ~IOnlineCaller() = default;
    // type: "upload" (level), "uploadw" (world) or "upload bug"; result: the new online
    // id in decimal (above 0), or "failed". Called once per upload, on the main thread.
    virtual void OnlineRequestFinished(const std::string& type, const std::string& result) = 0;
};

#pragma once
// The upload client: sends a level, a world or a bug-report level to the server and
// tells the caller the id the server gave, or "failed".
//
// Each upload is a routine on `owner` (a component of the caller's scene) and ends with
// it: when the owner is destroyed first, the request is abandoned and nothing is
// reported. Otherwise the caller hears exactly once. The caller and the file object
// must live as long as the owner does; the name cuts are made in the file object.
//
// The stored bytes are checked first (the container's hash); bytes that fail send
// nothing. The bytes go out unchanged as the request body; the upload reads and writes
// no file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/data/WorldFile.h"
#include "_Scripts/frontend/IOnlineCaller.h"
#include "engine/core/Routine.h"

namespace kvx {
class Component;
class Platform;
} // namespace kvx

class OnlineManager {
public:
    OnlineManager() = delete;

    static constexpr std::size_t kMaxNameLength = 22;    // code points
    static constexpr std::size_t kMaxCreatorLength = 16; // code points

    // The base address of the three uploads; starts as the game's default server.
    static std::string urlBase;

    // The upload starts in a later frame (after `delay` seconds when above 0).
    static void TryUploadLevel(kvx::Component& owner, IOnlineCaller& caller, LevelFile& file,
                               std::vector<std::uint8_t> levelBytes, float delay = 0);
    static void TryUploadWorld(kvx::Component& owner, IOnlineCaller& caller, WorldFile& file,
                               std::vector<std::uint8_t> worldBytes, float delay = 0);
    static void TryUploadBugLevel(kvx::Component& owner, IOnlineCaller& caller, LevelFile& file,
                                  std::vector<std::uint8_t> levelBytes);

    static kvx::Routine UploadLevel(IOnlineCaller& caller, LevelFile& file, std::vector<std::uint8_t> bytes,
                                    float delay);
    static kvx::Routine UploadWorld(IOnlineCaller& caller, WorldFile& file, std::vector<std::uint8_t> bytes,
                                    float delay);
    static kvx::Routine UploadBugLevel(IOnlineCaller& caller, LevelFile& file, std::vector<std::uint8_t> bytes);

    // The stored form of a record, made in memory: a copy that differs from the file on
    // disk (a flag set only for the server) is sent without rewriting the file.
    static std::vector<std::uint8_t> StoredBytes(const LevelFile& file);
    static std::vector<std::uint8_t> StoredBytes(const WorldFile& file);

    // Where "dev" comes from: the platform's random device identifier (never a
    // hardware id). Tests point it at a platform on a temporary folder.
    static void SetPlatform(kvx::Platform* platform);

private:
    static std::string DeviceId();
};

/*
 * Uploads levels, worlds and bug levels as routines run by the component passed in. Each routine
 * checks the hash of the bytes, builds an address from the file's fields, posts the bytes and
 * waits for the reply. Unless it is stopped earlier, it then answers the caller once, with a
 * request name and either the new id as digits or "failed". The level and world routines also
 * shorten names in the caller's file, and the level routine makes a thumbnail before anything is
 * sent.
 */
#include "_Scripts/frontend/OnlineManager.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"

std::string OnlineManager::urlBase = ServerProtocol::DefaultBaseAddress();

namespace {

// Null means the main platform. The pointer is not owned, so the object must outlive its use here
// or be reset through SetPlatform.
kvx::Platform* platformOverride = nullptr;

const std::string kFailed = "failed";

// Counts code points rather than bytes, so a Japanese character of three bytes counts as one and
// is not cut in half. A missing text stays missing.
void CutTo(Json::Text& text, std::size_t length) {
    if (text && kvx::Utf8::CodePointCount(*text) > length) text = kvx::Utf8::Substring(*text, 0, length);
}

// Steps 2 and onwards share this: the container's hash, or "" (logged) when it fails.
std::string CheckedHash(const std::vector<std::uint8_t>& bytes) {
    const std::string hash = SaveLoad::GetHashFromBytes(bytes);
    // The empty string returned here is the callers' signal to report "failed" before any request
    // is made.
    if (hash.size() < 5) {
        kvx::Log::Warning("Hash too short or didn't match...");
        return "";
    }
    return hash;
}

// The reply of a finished upload request as the result text, with its log lines.
std::string ResultOf(const kvx::HttpRequest& request, bool world, bool logRequestFailure) {
    if (!request.Succeeded()) {
        kvx::Log::Warning(request.Error());
        if (logRequestFailure) kvx::Log::Warning("level not uploaded");
        return kFailed;
    }
    kvx::Log::Info(request.Text());
    auto id = ServerProtocol::ReadInt(request.Text());
    if (!id) {
        kvx::Log::Warning("upload reply is not a number");
        // Turns an unreadable reply into code 0, so it falls into the refusal below. A reply of
        // "57" returns "57", while "-3" is logged as code -3 and returns "failed".
        id = 0;
    }
    if (*id <= 0) {
        kvx::Log::Warning(std::string(world ? "world" : "level") + " not uploaded with code: " + std::to_string(*id));
        return kFailed;
    }
    return std::to_string(*id);
}

} // namespace

void OnlineManager::SetPlatform(kvx::Platform* platform) { platformOverride = platform; }

std::string OnlineManager::DeviceId() {
    return (platformOverride ? *platformOverride : kvx::Platform::Main()).DeviceUniqueIdentifier();
}

std::vector<std::uint8_t> OnlineManager::StoredBytes(const LevelFile& file) {
    const std::string text = SaveLoad::ToText(file);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> OnlineManager::StoredBytes(const WorldFile& file) {
    const std::string text = SaveLoad::ToText(file);
    return {text.begin(), text.end()};
}

// The caller and file are held by reference while the routine waits, so both must live until it
// ends. The bytes are moved into the routine and need no such care.
void OnlineManager::TryUploadLevel(kvx::Component& owner, IOnlineCaller& caller, LevelFile& file,
                                   std::vector<std::uint8_t> levelBytes, float delay) {
    owner.StartRoutine(UploadLevel(caller, file, std::move(levelBytes), delay));
}

void OnlineManager::TryUploadWorld(kvx::Component& owner, IOnlineCaller& caller, WorldFile& file,
                                   std::vector<std::uint8_t> worldBytes, float delay) {
    owner.StartRoutine(UploadWorld(caller, file, std::move(worldBytes), delay));
}

void OnlineManager::TryUploadBugLevel(kvx::Component& owner, IOnlineCaller& caller, LevelFile& file,
                                      std::vector<std::uint8_t> levelBytes) {
    owner.StartRoutine(UploadBugLevel(caller, file, std::move(levelBytes)));
}

kvx::Routine OnlineManager::UploadLevel(IOnlineCaller& caller, LevelFile& file, std::vector<std::uint8_t> bytes,
                                        float delay) {
    // Both branches suspend, so even with no delay the checks and an early "failed" come after at
    // least one wait.
    if (delay > 0) co_await kvx::WaitSeconds(delay);
    else co_await kvx::NextFrame{};

    // Taken over the bytes exactly as they will be posted. The cuts further down change only the
    // file object and the address, so this hash stays valid for the body.
    const std::string hash = CheckedHash(bytes);
    if (hash.empty()) {
        caller.OnlineRequestFinished("upload", kFailed);
        co_return;
    }
    // Stays empty when the file has no main data or when it cannot be decompressed. Both cases end
    // the upload here, since the address needs a thumbnail made from that area.
    std::optional<LevelData> main;
    if (file.mainData) main = SaveLoad::DecompressLevelData(*file.mainData);
    if (!main) {
        kvx::Log::Warning("level upload: the main area cannot be read for the thumbnail");
        caller.OnlineRequestFinished("upload", kFailed);
        co_return;
    }
    const std::string thumbnail =
        SaveLoad::GenerateThumbnailText(*main, PreviewPalette::FromItems(GameVar::items));

    // Writes through the reference, so the caller's file holds the shortened texts when the answer
    // arrives.
    CutTo(file.levelName, kMaxNameLength);
    CutTo(file.creator, kMaxCreatorLength);
    const std::string address =
        ServerProtocol::UploadLevel(file.levelName.value_or(""), file.creator.value_or(""), thumbnail, hash,
                                    file.creatorGuid.value_or(""), DeviceId(), GameVar::versionNum);
    kvx::HttpRequestHandle request(ServerProtocol::Post(urlBase, address, bytes));
    co_await kvx::WaitDone(request.shared()); // the handle abandons it if the routine ends first
    // The flags choose the word "level" for the log and add a second line when the request itself
    // failed.
    caller.OnlineRequestFinished("upload", ResultOf(*request, false, true));
}

kvx::Routine OnlineManager::UploadWorld(IOnlineCaller& caller, WorldFile& file, std::vector<std::uint8_t> bytes,
                                        float delay) {
    // Same wait as for levels, but a world needs no thumbnail, so the hash is the only check
    // before sending.
    if (delay > 0) co_await kvx::WaitSeconds(delay);
    else co_await kvx::NextFrame{};

    const std::string hash = CheckedHash(bytes);
    if (hash.empty()) {
        caller.OnlineRequestFinished("uploadw", kFailed);
        co_return;
    }
    CutTo(file.worldName, kMaxNameLength);
    CutTo(file.creator, kMaxCreatorLength);
    const std::string address = ServerProtocol::UploadWorld(file.worldName.value_or(""), file.creator.value_or(""),
                                                            hash, file.creatorGuid.value_or(""), DeviceId(),
                                                            GameVar::versionNum);
    kvx::HttpRequestHandle request(ServerProtocol::Post(urlBase, address, bytes));
    co_await kvx::WaitDone(request.shared()); // the handle abandons it if the routine ends first
    // The separate name "uploadw" lets an object that receives several kinds of answer tell a
    // world from a level.
    caller.OnlineRequestFinished("uploadw", ResultOf(*request, true, false));
}

kvx::Routine OnlineManager::UploadBugLevel(IOnlineCaller& caller, LevelFile& file, std::vector<std::uint8_t> bytes) {
    // There is no wait first, unlike the other two routines: a bad hash is answered before this
    // one has suspended at all.
    const std::string hash = CheckedHash(bytes);
    if (hash.empty()) {
        caller.OnlineRequestFinished("upload bug", kFailed);
        co_return;
    }
    // The address carries only the creator's guid; names are neither sent in it nor shortened in
    // the file.
    kvx::HttpRequestHandle request(
        ServerProtocol::Post(urlBase, ServerProtocol::SendBug(file.creatorGuid.value_or("")), bytes));
    co_await kvx::WaitDone(request.shared()); // the handle abandons it if the routine ends first
    // Read by the level rules, so here too only a reply above 0 counts as success.
    caller.OnlineRequestFinished("upload bug", ResultOf(*request, false, true));
}

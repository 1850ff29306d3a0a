/*
 * Turns WAV data, or samples handed over directly, into checked float clips. Both LoadWav
 * overloads wrap their input in an SDL stream and pass it to FromRw, which decodes, converts to
 * float and calls Create. Create is the one place a clip is constructed, so its checks on
 * channels, frequency and whole frames hold for loaded and hand-made clips alike. A failure at any
 * stage logs a line and gives null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"

namespace kvx {
namespace {

constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 384000;

std::shared_ptr<AudioClip> FromRw(SDL_RWops* rw, const std::string& name) {
    if (!rw) {
        Log::Warning("Audio clip \"" + name + "\" could not be opened: " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so rw must not be used or closed after
    // this call.
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
        Log::Warning("Audio clip \"" + name + "\" is not a readable WAV: " + SDL_GetError());
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Source and target frequency are the same, so only format and channel count change here; the
    // mixer resamples while playing.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, channels, wavFormat.freq) < 0) {
        Log::Warning("Audio clip \"" + name + "\" has an unsupported sample format: " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 bytes of
    // 8-bit mono grow to 4000 bytes of float.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("Audio clip \"" + name + "\" could not be converted: " + SDL_GetError());
        return nullptr;
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::size_t count = bytes / sizeof(float);
    // Drops a trailing partial frame, such as 7 stereo floats cut to 6, which Create would
    // otherwise refuse.
    count -= count % static_cast<std::size_t>(channels);
    std::vector<float> samples(count);
    if (count > 0) std::memcpy(samples.data(), work.data(), count * sizeof(float));
    return AudioClip::Create(name, std::move(samples), channels, wavFormat.freq);
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Error("Audio clip \"" + name + "\": " + std::to_string(channels) + " channels (1 or 2 expected)");
        return nullptr;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        Log::Error("Audio clip \"" + name + "\": frequency " + std::to_string(frequency) + " Hz is out of range");
        return nullptr;
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Audio clip \"" + name + "\": sample count is not a whole number of frames");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    return FromRw(SDL_RWFromFile(path.c_str(), "rb"), path);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const void* bytes, std::size_t size, std::string name) {
    // The upper bound keeps the cast to int below from overflowing.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Warning("Audio clip \"" + name + "\" is empty");
        return nullptr;
    }
    // SDL reads the caller's memory without copying it; the bytes need to stay valid only until
    // this returns, as the clip owns its converted samples.
    return FromRw(SDL_RWFromConstMem(bytes, static_cast<int>(size)), name);
}

} // namespace kvx

#pragma once
// A sound held in memory as interleaved float PCM (mono or stereo). A clip never changes
// after it is made, so the audio thread reads it without locking; sources share it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

class AudioClip {
public:
    // samples: interleaved, channels 1 or 2, frequency in Hz. Null (with a log line) when
    // the arguments do not describe a clip.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // WAV in any layout SDL reads; converted to float, more than two channels folded to stereo.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    static std::shared_ptr<AudioClip> LoadWav(const void* bytes, std::size_t size, std::string name);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    std::int64_t samples() const { return static_cast<std::int64_t>(data_.size()) / channels_; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(samples()) / frequency_); }
    const std::vector<float>& data() const { return data_; }

private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
        : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {}

    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
};

} // namespace kvx

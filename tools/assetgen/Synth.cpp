/*
 * Turns JSON recipes into mono sample buffers and packs such buffers into 16-bit WAV bytes. Both
 * synth functions read their settings with fallbacks, then build the sound sample by sample,
 * mostly by advancing a phase counted in cycles and shaping the wave with an envelope, and finish
 * in Normalise. Randomness comes only from a generator seeded per call, so the same recipe and
 * seed repeat the same sound. EncodeWav takes its rate from the caller, which must match
 * kSampleRate for the pitch to hold.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    // Seed 0 starts at state 12345; from a zero state the shifts and xors would give zero forever.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / 8388607.5f - 1.0f;
    }

private:
    std::uint32_t state_;
};

double Osc(const std::string& wave, double phase, double duty) {
    // Wraps the phase into [0, 1), so callers can let it grow: 2.25 reads as 0.25.
    const double p = phase - std::floor(phase);
    if (wave == "square") return p < duty ? 1.0 : -1.0;
    if (wave == "triangle") return 4.0 * std::abs(p - 0.5) - 1.0;
    if (wave == "saw") return 2.0 * p - 1.0;
    // Unknown wave names also end up here as a sine.
    return std::sin(kTau * p);
}

double Num(const nlohmann::json& r, const char* key, double fallback) {
    // A missing key or a non-numeric value yields the fallback instead of an exception.
    const auto it = r.find(key);
    return it != r.end() && it->is_number() ? it->get<double>() : fallback;
}

void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // Empty or silent input leaves here, before the division by m.
    if (m <= 0) return;
    for (float& v : s) v *= peak / m;
    // Short fades at both ends against clicks.
    const std::size_t fade = std::min<std::size_t>(s.size() / 4, 64);
    // The gain starts at 0, so the first and last samples become exactly zero. 100 samples get
    // fades of 25, 1000 get 64.
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

} // namespace

// Noise takes precedence over an arpeggio, and an arpeggio over the plain tone, so vibrato,
// wobble, ring, noiseMix and sparkle act only on the plain tone.
std::vector<float> SynthEffect(const nlohmann::json& r, std::uint32_t seed) {
    const std::string wave = r.value("wave", std::string("square"));
    const double dur = std::clamp(Num(r, "dur", 0.2), 0.01, 4.0);
    const auto n = static_cast<std::size_t>(dur * kSampleRate);
    const double f0 = Num(r, "freq", 440), f1 = Num(r, "freqEnd", f0);
    const double duty = Num(r, "duty", 0.5);
    const double vibrato = Num(r, "vibrato", 0), tremolo = Num(r, "tremolo", 0);
    // Only the presence of these keys counts; even a value of false switches them on.
    const bool wobble = r.contains("wobble"), sparkle = r.contains("sparkle"), ring = r.contains("ring");
    const double noiseMix = Num(r, "noiseMix", 0);
    const double tone0 = Num(r, "tone", 0), tone1 = Num(r, "toneEnd", tone0), mix = Num(r, "mix", 0);
    std::vector<int> arp;
    if (r.contains("arp"))
        for (const auto& v : r["arp"]) arp.push_back(v.get<int>());
    const double step = Num(r, "step", 0.06);

    Noise noise(seed);
    std::vector<float> out(n);
    double phase = 0, tonePhase = 0, ringPhase = 0;
    float low = 0, low2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate, u = t / dur;
        double v = 0;
        if (wave == "noise") {
            // Brightness sweeps from freq to freqEnd (0..1: the share of each new sample).
            const double a = std::clamp(f0 + (f1 - f0) * u, 0.01, 1.0);
            low += static_cast<float>(a) * (noise.Next() - low);
            // Heavier smoothing makes the noise quieter, so the gain rises from 1.0 at a = 1 to
            // about 1.6 at a = 0.01.
            v = low * (1.0 + 0.6 * (1.0 - a));
            if (tone0 > 0 && mix > 0) {
                // Geometric glide, equal ratios in equal times: 200 to 800 passes 400 halfway.
                const double tf = tone0 * std::pow(tone1 / tone0, u);
                tonePhase += tf / kSampleRate;
                v = v * (1 - mix) + Osc("triangle", tonePhase, 0.5) * mix;
            }
            v *= std::pow(1.0 - u, 1.6);
        } else if (!arp.empty()) {
            // The last note holds until the end. With three notes and a step of 0.06, t = 0.5
            // would give index 8 but is held at 2.
            const std::size_t k = std::min(arp.size() - 1, static_cast<std::size_t>(t / step));
            const double tk = t - static_cast<double>(k) * step;
            const double f = f0 * std::pow(2.0, arp[k] / 12.0);
            phase += f / kSampleRate;
            // Each note restarts a 4 ms rise; the last one decays more slowly so that it rings
            // out.
            const double env = std::min(1.0, tk / 0.004) * std::exp(-tk * (k + 1 == arp.size() ? 5.0 : 9.0));
            v = Osc(wave, phase, duty) * env;
        } else {
            // The ratio needs both ends positive; otherwise the pitch stays at f0.
            double f = f1 > 0 && f0 > 0 ? f0 * std::pow(f1 / f0, u) : f0;
            if (vibrato > 0) f *= 1.0 + 0.04 * std::sin(kTau * vibrato * t);
            if (wobble) f *= 1.0 + 0.12 * std::sin(kTau * 14 * t);
            // Summing f per sample keeps the wave continuous while the pitch moves; computing f *
            // t would make the phase jump.
            phase += f / kSampleRate;
            v = Osc(wave, phase, duty);
            if (ring) {
                ringPhase += f * 2.76 / kSampleRate;
                v = 0.6 * v + 0.4 * std::sin(kTau * ringPhase);
            }
            if (noiseMix > 0) {
                low2 += 0.3f * (noise.Next() - low2);
                v = v * (1 - noiseMix) + low2 * 2.0 * noiseMix;
            }
            if (sparkle) v *= 0.7 + 0.3 * (std::sin(kTau * 31 * t) > 0 ? 1 : 0);
            const double env = std::min(1.0, t / 0.005) * std::pow(1.0 - u, 1.3);
            v *= env;
        }
        if (tremolo > 0) v *= 0.6 + 0.4 * std::sin(kTau * tremolo * t);
        out[i] = static_cast<float>(v);
    }
    // Volume sets the final peak, not a gain in the mix: 0.5 gives a peak of 0.425.
    Normalise(out, 0.85f * static_cast<float>(std::clamp(Num(r, "volume", 1.0), 0.05, 1.0)));
    return out;
}

std::vector<float> SynthInstrument(const nlohmann::json& r, std::uint32_t seed) {
    const std::string wave = r.value("wave", std::string("sine"));
    const double dur = std::clamp(Num(r, "dur", 1.0), 0.05, 4.0);
    const auto n = static_cast<std::size_t>(dur * kSampleRate);
    // Middle C, shifted by octaves: 1 gives about 523 Hz.
    const double f = 261.6255653 * std::pow(2.0, Num(r, "octave", 0));
    const double attack = Num(r, "attack", 0.01), decay = Num(r, "decay", 0.3), sustain = Num(r, "sustain", 0.5);
    const double harm = Num(r, "harm", 0), vibrato = Num(r, "vibrato", 0), lowpass = Num(r, "lowpass", 0);
    const double breath = Num(r, "breath", 0), duty = Num(r, "duty", 0.5);
    Noise noise(seed);
    std::vector<float> out(n);

    if (wave == "pluck") {
        // A plucked string: a noise burst circulating in a delay line that averages itself.
        const auto period = static_cast<std::size_t>(kSampleRate / f);
        std::vector<float> line(period);
        for (float& v : line) v = noise.Next();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = i % period;
            const float next = line[(k + 1) % period];
            out[i] = line[k];
            // The weights sum to 0.994, so the string loses energy on every pass, and averaging
            // neighbours dulls high frequencies first. At the end of the line, next is line[0],
            // already updated in this pass.
            line[k] = 0.497f * (line[k] + next);
        }
        Normalise(out, 0.85f);
        return out;
    }

    double phase = 0;
    float low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v;
        if (wave == "kick") {
            // The pitch drops from 155 Hz towards 45 Hz.
            const double kf = 45 + 110 * std::exp(-t * 30);
            phase += kf / kSampleRate;
            v = std::sin(kTau * phase) * std::exp(-t * 9);
        } else if (wave == "snare") {
            phase += 185.0 / kSampleRate;
            v = (0.7 * noise.Next() + 0.5 * std::sin(kTau * phase)) * std::exp(-t * 16);
        } else if (wave == "hat") {
            const float w = noise.Next();
            low += 0.5f * (w - low);
            v = (w - low) * std::exp(-t * 45);  // what the lowpass removes: the hiss
        } else {
            double fv = f;
            // Vibrato fades in over the first quarter second.
            if (vibrato > 0) fv *= 1.0 + 0.006 * std::sin(kTau * vibrato * t) * std::min(1.0, t * 4);
            phase += fv / kSampleRate;
            v = Osc(wave, phase, duty);
            // Dividing by 1 + harm keeps the sum within the range of a single wave.
            if (harm > 0) v = (v + harm * std::sin(kTau * phase * 2)) / (1 + harm);
            if (r.contains("bell"))
                v = 0.6 * v + 0.25 * std::sin(kTau * phase * 2.0) * std::exp(-t * 3) +
                    0.15 * std::sin(kTau * phase * 4.2) * std::exp(-t * 6);
            if (breath > 0) v += breath * noise.Next();
            if (lowpass > 0) {
                // Here lowpass is a smoothing share, not a frequency: smaller values sound duller,
                // and 1 changes nothing.
                low += static_cast<float>(lowpass) * (static_cast<float>(v) - low);
                v = low;
            }
            double env;
            // With an attack of 0 this branch is never taken, so nothing divides by zero.
            // Afterwards the level closes about 95% of its gap to sustain within decay seconds,
            // when decay is at least 0.03.
            if (t < attack) env = t / attack;
            else env = sustain + (1 - sustain) * std::exp(-(t - attack) / std::max(0.01, decay / 3));
            // Release covers the last 0.1 s: with dur = 1, t = 0.95 gives 0.5.
            const double release = std::max(0.0, (t - (dur - 0.1)) / 0.1);
            v *= env * (1 - release);
        }
        out[i] = static_cast<float>(v);
    }
    Normalise(out, 0.85f);
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    // Shifting writes the low byte first, as WAV requires, whatever the byte order of the host.
    const auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    const auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then the samples. 100 samples give 236.
    put32(36 + data);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * 2));
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(data);
    for (float s : samples) {
        // Clamping first keeps loud samples from wrapping round in 16 bits. Scaling is symmetric:
        // -1 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(static_cast<std::uint16_t>(v));
    }
    return out;
}

} // namespace assetgen

#pragma once
// A tiny deterministic synthesiser: instruments, effects and the WAV and
// Ogg Vorbis writers behind the game's generated sounds and music.

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;

// Mono samples, nominally in -1..1.
struct Track {
    std::vector<float> s;
    explicit Track(float seconds) : s(size_t(seconds * kRate) + 1, 0.0f) {}
    float seconds() const { return float(s.size()) / kRate; }
    // Adds another track starting at a time; with wrap, what runs past the end
    // comes back in at the start (for seamless loops).
    void mix(const std::vector<float>& other, float at, float gain, bool wrap = false);
    void normalise(float peak);
    void fade(float inSeconds, float outSeconds);
};

// A deterministic noise source.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float next();  // -1..1
private:
    uint32_t state_;
};

float midiToHz(float note);

// Instruments: each returns a rendered note of the given length (plus its ring-out).
std::vector<float> pluck(float hz, float seconds, uint32_t seed, float damping = 0.996f);
std::vector<float> bell(float hz, float seconds, float brightness = 2.0f);
std::vector<float> marimba(float hz, float seconds);
std::vector<float> pad(float hz, float seconds);
std::vector<float> bass(float hz, float seconds);
std::vector<float> brass(float hz, float seconds);
std::vector<float> kick(float seconds);
std::vector<float> shaker(float seconds, uint32_t seed);

// Filters working in place.
void lowPass(std::vector<float>& v, float cutoffHz);
void highPass(std::vector<float>& v, float cutoffHz);

bool writeWAV(const Track& t, const std::string& path);
bool writeOgg(const Track& t, const std::string& path, float quality);

}  // namespace synth

/*
 * Computes mono sound as vectors of float samples at kRate and writes it as 16-bit WAV or Ogg
 * Vorbis. Each instrument returns a fresh buffer, which Track::mix adds into a track at a given
 * time. The filters, normalise and fade change samples in place, so their order matters, and the
 * level is best set last, before a writer takes the track. All randomness comes from seeded Noise,
 * so the same calls give the same samples.
 */
#include "synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

namespace {

constexpr float kTwoPi = 6.2831853f;

// The extra sample keeps the buffer from being empty even for a length of zero.
std::vector<float> blank(float seconds) {
    return std::vector<float>(size_t(seconds * kRate) + 1, 0.0f);
}

// Rises in a straight line to 1 at the end of the attack, then decays exponentially; at a rate of
// 2.2 about 11% is left one second later. Starting from zero avoids a click.
float envelope(float t, float attack, float decayRate) {
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) * decayRate);
}

void put16(FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

}  // namespace

// A negative time counts as zero. Without wrap the rest is dropped at the track's end; with it, 30
// samples placed at 90 in a track of 100 fill 90 to 99 and then 0 to 19. Wrapping needs a track
// that is not empty, as the index is taken modulo its size.
void Track::mix(const std::vector<float>& other, float at, float gain, bool wrap) {
    size_t start = size_t(std::max(0.0f, at) * kRate);
    for (size_t i = 0; i < other.size(); ++i) {
        size_t j = start + i;
        if (j >= s.size()) {
            if (!wrap)
                break;
            j %= s.size();
        }
        s[j] += other[i] * gain;
    }
}

void Track::normalise(float peak) {
    // The tiny floor keeps a silent track from dividing by zero.
    float m = 1e-6f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    for (float& v : s)
        v *= peak / m;
}

void Track::fade(float in, float out) {
    size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        // Rest is the time left before the end. A zero length turns its fade off, and where both
        // overlap they multiply.
        float t = float(i) / kRate, rest = float(n - i) / kRate;
        if (in > 0 && t < in)
            s[i] *= t / in;
        if (out > 0 && rest < out)
            s[i] *= rest / out;
    }
}

float Noise::next() {
    // A linear congruential step that relies on unsigned wraparound. Reading the state as signed
    // and dividing by 2^31 gives values from -1 to 1.
    state_ = state_ * 1664525u + 1013904223u;
    return float(int32_t(state_)) / 2147483648.0f;
}

float midiToHz(float note) {
    // Note 69 is 440 Hz and twelve notes double the pitch, so 81 gives 880.
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Karplus-Strong string: one period of noise goes round a ring, and each pass averages
// neighbouring samples, so high tones die first. Damping below 1 shortens the ring.
std::vector<float> pluck(float hz, float seconds, uint32_t seed, float damping) {
    std::vector<float> out = blank(seconds);
    // A whole number of samples, so the pitch is slightly rounded; at least 2, since averaging
    // needs a neighbour.
    size_t period = std::max<size_t>(2, size_t(kRate / hz));
    std::vector<float> ring(period);
    Noise n(seed);
    // A softened burst gives a harp-like rather than metallic attack.
    float prev = 0;
    for (float& v : ring) {
        prev = prev * 0.5f + n.next() * 0.5f;
        v = prev;
    }
    size_t idx = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float a = ring[idx], b = ring[(idx + 1) % period];
        out[i] = a;
        ring[idx] = (a + b) * 0.5f * damping;
        idx = (idx + 1) % period;
    }
    return out;
}

std::vector<float> bell(float hz, float seconds, float brightness) {
    std::vector<float> out = blank(seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // The modulation depth falls with time, so the strike is rich in overtones and the tail is
        // close to a plain sine.
        float index = brightness * std::exp(-t * 3);
        float mod = std::sin(kTwoPi * hz * 3.5f * t) * index;
        out[i] = std::sin(kTwoPi * hz * t + mod) * envelope(t, 0.004f, 2.2f);
    }
    return out;
}

// A sine with a quarter-strength partial two octaves up that fades almost three times as fast,
// leaving a hard start and a round tail.
std::vector<float> marimba(float hz, float seconds) {
    std::vector<float> out = blank(seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        out[i] = (std::sin(kTwoPi * hz * t) * envelope(t, 0.003f, 5.0f) +
                  0.25f * std::sin(kTwoPi * hz * 4 * t) * envelope(t, 0.002f, 14.0f));
    }
    return out;
}

// Three slightly detuned sawtooths beat slowly against each other. The result is 0.6 s longer than
// asked, to hold the release.
std::vector<float> pad(float hz, float seconds) {
    std::vector<float> out = blank(seconds + 0.6f);
    const float detune[] = {0.997f, 1.0f, 1.004f};
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        float v = 0;
        for (float d : detune) {
            float ph = std::fmod(hz * d * t, 1.0f);
            v += (2 * ph - 1) / 3;
        }
        float env = std::min(1.0f, t / 0.35f);
        if (t > seconds)
            env *= std::max(0.0f, 1 - (t - seconds) / 0.6f);
        out[i] = v * env;
    }
    // Cutoffs follow the note, so low and high pads are equally soft.
    lowPass(out, hz * 2.5f);
    lowPass(out, hz * 3.0f);
    return out;
}

std::vector<float> bass(float hz, float seconds) {
    std::vector<float> out = blank(seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // The last 50 ms ramp down to zero, so a note ends without a click; the max below stops a
        // negative value from flipping the wave.
        float env = envelope(t, 0.01f, 1.6f) * std::min(1.0f, (seconds - t) / 0.05f + 0.0f);
        out[i] = (std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * hz * 2 * t)) *
                 std::max(0.0f, env);
    }
    return out;
}

std::vector<float> brass(float hz, float seconds) {
    std::vector<float> out = blank(seconds + 0.25f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        float bright = std::min(1.0f, t / 0.08f);
        float v = 0;
        // Higher harmonics come in later during the first 80 ms. At 20 ms bright is 0.25, so the
        // first is full, the third at 0.25 and the fifth at 0.06, each on top of its 1/h share.
        for (int h = 1; h <= 8; ++h)
            v += std::sin(kTwoPi * hz * h * t) / h * std::pow(bright, float(h - 1) * 0.5f);
        float env = std::min(1.0f, t / 0.03f);
        if (t > seconds)
            env *= std::max(0.0f, 1 - (t - seconds) / 0.25f);
        out[i] = v * env * 0.6f;
    }
    lowPass(out, 3200);
    return out;
}

std::vector<float> kick(float seconds) {
    std::vector<float> out = blank(seconds);
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // Drops quickly from 140 towards 50 Hz; the phase is summed because the pitch moves.
        float hz = 50 + 90 * std::exp(-t * 30);
        phase += kTwoPi * hz / kRate;
        out[i] = std::sin(phase) * std::exp(-t * 9);
    }
    return out;
}

std::vector<float> shaker(float seconds, uint32_t seed) {
    std::vector<float> out = blank(seconds);
    Noise n(seed);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        out[i] = n.next() * envelope(t, 0.005f, 40);
    }
    highPass(out, 4000);
    return out;
}

void lowPass(std::vector<float>& v, float cutoff) {
    // One-pole smoothing: each output moves a fraction towards the input, and a higher cutoff
    // gives a larger fraction.
    float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    float y = 0;
    for (float& x : v) {
        y += a * (x - y);
        x = y;
    }
}

void highPass(std::vector<float>& v, float cutoff) {
    // Works on a copy because lowPass overwrites its input; what the low-pass keeps is then taken
    // away.
    std::vector<float> low = v;
    lowPass(low, cutoff);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] -= low[i];
}

bool writeWAV(const Track& t, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint32_t bytes = uint32_t(t.s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    // Clamped first, as a value beyond full scale would not fit 16 bits and could come out with
    // the wrong sign.
    for (float v : t.s)
        put16(f, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return std::fclose(f) == 0;
}

bool writeOgg(const Track& t, const std::string& path, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed stream serial keeps the file the same on every build.
    ogg_stream_init(&os, 0x51564C31);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out, so audio starts on a new page, as Vorbis in
    // Ogg requires.
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    const size_t chunk = 1024;
    size_t pos = 0;
    bool done = false;
    while (!done) {
        size_t n = std::min(chunk, t.s.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended, so it can mark the
            // last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::copy_n(&t.s[pos], n, buf[0]);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Gives a page only when enough data has gathered or the stream ends, hence the
                // inner loops.
                while (ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, f);
                    std::fwrite(page.body, 1, page.body_len, f);
                    if (ogg_page_eos(&page))
                        done = true;
                }
            }
        }
        // Ends the loop even if no page marked as last came out once the input was used up.
        if (n == 0 && !done) {
            while (ogg_stream_flush(&os, &page)) {
                std::fwrite(page.header, 1, page.header_len, f);
                std::fwrite(page.body, 1, page.body_len, f);
            }
            done = true;
        }
    }
    // Torn down from the stream back to vi, which the encoder state refers to and which must
    // therefore go last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

}  // namespace synth

// Synthesises the game's sound effects (WAV) and its short looping music
// pieces (Ogg Vorbis) into the archive's staging folder.
//
// Usage: quorvel_make_sounds STAGE_FOLDER (writes sounds\* and sounds.manifest)

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "art/manifest.h"
#include "synth.h"

using namespace synth;

namespace {

// --- Effects ------------------------------------------------------------------

// Noise under an envelope of time in seconds: rustles, hisses and rumbles.
Track shapedNoise(float seconds, uint32_t seed, const std::function<float(float)>& envelope) {
    Track t(seconds);
    // The noise follows from the seed alone, so every run gives the same sound.
    Noise n(seed);
    for (size_t i = 0; i < t.s.size(); ++i)
        t.s[i] = n.next() * envelope(float(i) / kRate);
    return t;
}

// The noise of the blow at the start of a struck sound, fading over its
// first samples.
void addStrike(Track& t, uint32_t seed, size_t samples, float gain) {
    // Adds to what the track already holds, with a weight falling in a straight line: with 200
    // samples, sample 100 gets half the gain. A strike longer than the track is cut at its end.
    Noise n(seed);
    for (size_t i = 0; i < samples && i < t.s.size(); ++i)
        t.s[i] += n.next() * (1 - float(i) / samples) * gain;
}

// A bell at about 1319 Hz over a lower wooden knock. Here and in the other effects the mix gains
// only set the balance between parts; the closing normalise sets the final level.
Track menuClicked() {
    Track t(0.18f);
    t.mix(bell(midiToHz(88), 0.18f, 0.8f), 0, 0.35f);
    std::vector<float> knock = marimba(520, 0.08f);
    t.mix(knock, 0, 0.6f);
    t.normalise(0.6f);
    return t;
}

// The swell is half a sine wave, silent at both ends and fullest at 0.35 s. The flutter moves
// between 0.2 and 1.0, and the inner sine keeps its pace uneven.
Track scrollRustle() {
    Track t = shapedNoise(0.7f, 17, [](float x) {
        float swell = std::sin(std::min(1.0f, x / 0.7f) * 3.14159f);
        float flutter = 0.6f + 0.4f * std::sin(x * 60 + std::sin(x * 13) * 3);
        return swell * flutter;
    });
    lowPass(t.s, 2600);
    highPass(t.s, 300);
    // Filtering lowers the peak, so the level is set after it.
    t.normalise(0.45f);
    return t;
}

// Two bars at 420 and 655 Hz, whose ratio of about 1.56 is not a whole number, so they sound like
// struck wood rather than one note.
Track woodKnock() {
    Track t(0.2f);
    t.mix(marimba(420, 0.2f), 0, 0.7f);
    t.mix(marimba(655, 0.12f), 0, 0.3f);
    addStrike(t, 5, 200, 0.3f);
    t.normalise(0.7f);
    return t;
}

// Noise dying away to about 1% after a second, with a kick for the body. Crackle scales the pops,
// and zero leaves them out.
Track boom(float seconds, uint32_t seed, float crackle) {
    Track t = shapedNoise(seconds, seed, [](float x) { return std::exp(-x * 4.5f); });
    lowPass(t.s, 500);
    // A second pass makes the cut above the cutoff steeper than one gentle filter can.
    lowPass(t.s, 700);
    Noise n(seed + 1);
    t.mix(kick(seconds), 0, 0.9f);
    if (crackle > 0) {
        for (int k = 0; k < 30; ++k) {
            // Maps noise from -1..1 to 0..1, so with 0.9 s the pops start between 0.05 and 0.59 s.
            // This draw and the one for the gain share one sequence; adding or reordering draws
            // moves every later pop.
            float at = 0.05f + (n.next() * 0.5f + 0.5f) * seconds * 0.6f;
            std::vector<float> pop = shaker(0.05f, seed + k);
            t.mix(pop, at, crackle * (0.4f + 0.3f * n.next()));
        }
    }
    t.normalise(0.85f);
    return t;
}

// Notes start 70 ms apart, the last at 0.28 s. With 0.6 s of ring it ends at 0.88 s, just inside
// the track; mix would cut anything longer.
Track rising() {
    Track t(0.9f);
    const float notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        t.mix(bell(midiToHz(notes[i]), 0.6f, 1.2f), i * 0.07f, 0.5f);
    t.normalise(0.6f);
    return t;
}

// The pitch slides from 620 Hz to 0.28 of that, about 174 Hz, at 0.6 s.
Track falling() {
    Track t(0.6f);
    float phase = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        float x = float(i) / kRate;
        float hz = 620 * std::pow(0.28f, x / 0.6f);
        // Phase is summed step by step because the pitch changes; computing it as hz times time
        // would give a wrong pitch during the slide.
        phase += 6.2831853f * hz / kRate;
        float v = std::sin(phase) + 0.3f * std::sin(phase * 3);
        // A 10 ms rise avoids a click at the start, and the straight fall reaches zero at 0.6 s.
        t.s[i] = v * std::min(1.0f, x / 0.01f) * (1 - x / 0.6f);
    }
    lowPass(t.s, 1800);
    t.normalise(0.55f);
    return t;
}

// Rises over 50 ms and then decays; the two filters keep roughly the band from 2500 to 7000 Hz.
Track hiss() {
    Track t =
        shapedNoise(0.8f, 23, [](float x) { return std::min(1.0f, x / 0.05f) * std::exp(-x * 3); });
    highPass(t.s, 2500);
    lowPass(t.s, 7000);
    t.normalise(0.4f);
    return t;
}

// A ball swallowed by ink: a low gulp that drops in pitch, with a bubble.
Track gulp() {
    Track t(0.45f);
    float phase = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        float x = float(i) / kRate;
        // Falls from 180 to 81 Hz over the track, with a wobble of 15% either way about 11 times a
        // second.
        float hz = 180 * std::pow(0.45f, x / 0.45f) * (1 + 0.15f * std::sin(x * 70));
        phase += 6.2831853f * hz / kRate;
        t.s[i] = std::sin(phase) * std::min(1.0f, x / 0.02f) * std::exp(-x * 6);
    }
    std::vector<float> bubble = marimba(760, 0.06f);
    // The bubble goes in before the low-pass, so it is dulled along with the gulp.
    t.mix(bubble, 0.18f, 0.25f);
    lowPass(t.s, 1200);
    t.normalise(0.6f);
    return t;
}

// Iron struck: inharmonic partials that ring briefly.
Track clang() {
    Track t(0.5f);
    t.mix(bell(midiToHz(81), 0.5f, 3.0f), 0, 0.5f);
    // Note 81 is 880 Hz, which puts the upper partials near 2429 and 4752 Hz. The higher a
    // partial, the shorter and quieter it is.
    t.mix(bell(midiToHz(81) * 2.76f, 0.3f, 2.0f), 0, 0.25f);
    t.mix(bell(midiToHz(81) * 5.4f, 0.15f, 1.5f), 0, 0.12f);
    addStrike(t, 71, 300, 0.35f);
    t.normalise(0.6f);
    return t;
}

// Dry thorns catching fire: a hiss with crackles in it.
Track crackle() {
    Track t =
        shapedNoise(0.7f, 29, [](float x) { return std::min(1.0f, x / 0.03f) * std::exp(-x * 4); });
    // Only the hiss is filtered here; the pops are mixed in afterwards and keep their own sound.
    highPass(t.s, 1500);
    Noise n(31);
    for (int k = 0; k < 18; ++k) {
        // Starts fall between 0 and 0.5 s, so the 0.03 s pops end well before the track does.
        float at = (n.next() * 0.5f + 0.5f) * 0.5f;
        std::vector<float> pop = shaker(0.03f, 40 + k);
        t.mix(pop, at, 0.5f + 0.3f * n.next());
    }
    t.normalise(0.5f);
    return t;
}

// The length leaves each bell its full ring. Five notes with step 0.09 and ring 0.9 make 1.35 s;
// the last starts at 0.36 s and ends at 1.26 s.
Track chime(const std::vector<float>& notes, float step, float ring) {
    Track t(step * notes.size() + ring);
    for (size_t i = 0; i < notes.size(); ++i)
        t.mix(bell(midiToHz(notes[i]), ring, 1.5f), i * step, 0.5f);
    t.normalise(0.6f);
    return t;
}

// Two soft bells seven semitones apart, the upper one 90 ms late and quieter.
Track twinkle() {
    Track t(1.2f);
    t.mix(bell(midiToHz(84), 1.2f, 0.6f), 0, 0.4f);
    t.mix(bell(midiToHz(91), 1.0f, 0.5f), 0.09f, 0.25f);
    t.normalise(0.35f);
    return t;
}

// --- Music ----------------------------------------------------------------------

struct Chord {
    int root;  // MIDI note of the root in the octave below middle C
    bool minor;
    // Semitones from the root up to the chord's third.
    int third() const { return minor ? 3 : 4; }
};

// A melody: MIDI note (0 rests) and length in beats.
using Note = std::pair<int, float>;

template <size_t N>
void playTune(Track& t, const Note (&tune)[N], float beat, float gain,
              const std::function<std::vector<float>(float hz)>& voice) {
    // Time moves on by the written length, not by how long the voice rings, so notes may overlap.
    // Wrapping carries the tail of the last notes round to the start, which hides the seam when
    // the piece loops.
    float at = 0;
    for (const Note& n : tune) {
        // A rest adds no sound but still takes its time.
        if (n.first)
            t.mix(voice(midiToHz(float(n.first))), at, gain, true);
        at += n.second * beat;
    }
}

// Calls each(chord, bar, start time) for the bars of a 4/4 progression.
template <size_t N, typename F>
void eachBar(const Chord (&chords)[N], float beat, F each) {
    // At 120 beats a minute a beat is 0.5 s, so bar 2, counted from 0, starts at 4 s.
    for (size_t b = 0; b < N; ++b)
        each(chords[b], int(b), b * 4 * beat);
}

// Gentle menu music in D major: pad, harp arpeggios, bells and bass.
Track menuMusic() {
    // 88 beats a minute. The eight bars last about 21.8 s.
    const float beat = 60.0f / 88;
    const Chord chords[] = {{50, false}, {47, true}, {43, false}, {45, false},
                            {50, false}, {47, true}, {43, false}, {45, false}};
    // The track is exactly as long as the progression, so a looping player lands on the first
    // beat. Changing the chords changes the length, and the tune must then be refitted; it now
    // fills 32 beats.
    Track t(std::size(chords) * 4 * beat);
    eachBar(chords, beat, [&](const Chord& c, int b, float at) {
        // The pad adds a release of its own after the given length, so each chord fades out under
        // the next one, and the last under the first.
        for (int n : {0, c.third(), 7})
            t.mix(pad(midiToHz(c.root + 12 + n), 4 * beat - 0.1f), at, 0.12f, true);
        t.mix(bass(midiToHz(c.root - 12), 4 * beat), at, 0.35f, true);
        const int arp[] = {0, 7, 12, 12 + c.third(), 19, 12 + c.third(), 12, 7};
        // Eighth notes up the chord and back. Each pluck gets its own seed, from 100 to 163, so
        // repeated notes do not sound identical.
        for (int k = 0; k < 8; ++k)
            t.mix(pluck(midiToHz(c.root + 12 + arp[k]), 1.5f, 100 + b * 8 + k), at + k * beat / 2,
                  0.22f, true);
    });
    const Note tune[] = {{78, 1}, {76, 1}, {74, 1}, {69, 1}, {71, 1}, {73, 1}, {74, 2},
                         {79, 1}, {78, 1}, {76, 1}, {74, 1}, {73, 2}, {76, 2}, {78, 1},
                         {81, 1}, {78, 1}, {76, 1}, {74, 2}, {78, 1}, {71, 1}, {74, 1},
                         {76, 1}, {79, 1}, {78, 1}, {76, 3}, {0, 1}};
    playTune(t, tune, beat, 0.3f, [](float hz) { return bell(hz, 1.6f, 1.1f); });
    t.normalise(0.7f);
    return t;
}

// Cheerful play music in G major: marimba tune, harp, bass, kick and shaker.
Track happyMusic() {
    const float beat = 60.0f / 120;
    const Chord chords[] = {{43, false}, {48, false}, {50, false}, {43, false},
                            {52, true},  {48, false}, {50, false}, {43, false}};
    Track t(std::size(chords) * 4 * beat);
    eachBar(chords, beat, [&](const Chord& c, int b, float at) {
        for (int k = 0; k < 4; ++k) {
            // The bass alternates between the root and the fifth, seven semitones above it.
            t.mix(bass(midiToHz(c.root - 12 + (k % 2 ? 7 : 0)), beat * 0.9f), at + k * beat, 0.35f,
                  true);
            // The kick is stronger on the first and third beats, while the shaker below is louder
            // between beats.
            t.mix(kick(0.3f), at + k * beat, k % 2 ? 0.15f : 0.3f, true);
        }
        for (int k = 0; k < 8; ++k) {
            t.mix(shaker(0.08f, 300 + b * 8 + k), at + k * beat / 2, k % 2 ? 0.12f : 0.07f, true);
            // Harp chords fall only between the beats, answering the bass.
            if (k % 2 == 1)
                for (int n : {0, c.third(), 7})
                    t.mix(pluck(midiToHz(c.root + 24 + n), 0.5f, 400 + b * 8 + k, 0.99f),
                          at + k * beat / 2, 0.09f, true);
        }
    });
    const Note tune[] = {
        {79, 0.5f}, {81, 0.5f}, {83, 1},    {79, 1},    {74, 1}, {76, 0.5f}, {79, 0.5f}, {84, 1},
        {83, 1},    {81, 1},    {78, 0.5f}, {81, 0.5f}, {86, 1}, {84, 1},    {83, 1},    {79, 2},
        {76, 0.5f}, {79, 0.5f}, {83, 1},    {81, 1},    {79, 1}, {76, 0.5f}, {72, 0.5f}, {76, 1},
        {79, 1},    {81, 1},    {78, 0.5f}, {74, 0.5f}, {78, 1}, {79, 3},    {0, 1}};
    playTune(t, tune, beat, 0.35f, [](float hz) { return marimba(hz, 0.6f); });
    t.normalise(0.7f);
    return t;
}

// Plays a run of brass notes into a held chord with bells and a kick. It does not loop, so nothing
// wraps. The big form runs slower at first, adds a second climb and raises the final chord by five
// semitones to match that climb.
Track fanfare(bool big) {
    const float beat = 60.0f / 132;
    Track t(big ? 5.5f : 3.2f);
    const int notes[] = {60, 64, 67, 72};
    float at = 0;
    for (int i = 0; i < 4; ++i) {
        t.mix(brass(midiToHz(notes[i]), beat * 0.8f), at, 0.3f);
        at += beat / (big ? 1.0f : 1.5f);
    }
    if (big) {
        const int climb[] = {65, 69, 72, 77};
        for (int i = 0; i < 4; ++i) {
            t.mix(brass(midiToHz(climb[i]), beat * 0.8f), at, 0.3f);
            at += beat / 1.5f;
        }
    }
    // The big chord starts near 3.03 s and would last past the 5.5 s track, so mix cuts it; the
    // fade below brings it down to avoid a click there.
    float hold = big ? 2.6f : 1.4f;
    for (int n : {60, 64, 67, 72})
        t.mix(brass(midiToHz(n + (big ? 5 : 0)), hold), at, 0.22f);
    for (int n : {84, 88, 91})
        t.mix(bell(midiToHz(n + (big ? 5 : 0)), hold, 1.4f), at, 0.18f);
    t.mix(kick(0.5f), at, 0.5f);
    t.fade(0, 0.4f);
    t.normalise(0.75f);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STAGE_FOLDER\n", argv[0]);
        return 2;
    }
    art::Manifest manifest(argv[1], "sounds");
    bool ok = true;
    auto wav = [&](const char* name, const Track& t) {
        // The writer stands left of &&, so a failed sound is remembered but the remaining ones are
        // still made. The path to write comes from the manifest, which thereby learns of every
        // sound.
        ok = writeWAV(t, manifest.add(std::string("sounds\\") + name + ".wav")) && ok;
    };
    auto ogg = [&](const char* name, const Track& t) {
        ok = writeOgg(t, manifest.add(std::string("sounds\\") + name + ".ogg"), 0.3f) && ok;
    };
    wav("menuClicked", menuClicked());
    wav("scroll", scrollRustle());
    wav("bounceWood", woodKnock());
    // The same recipe serves both blasts; length, seed and crackle tell them apart.
    wav("mortarReport", boom(0.9f, 41, 0.6f));
    wav("explosion", boom(1.2f, 43, 1.0f));
    wav("spawn", rising());
    wav("die", falling());
    wav("steam", hiss());
    wav("exitChime", chime({72, 76, 79, 84, 88}, 0.09f, 0.9f));
    wav("twinkle", twinkle());
    wav("gulp", gulp());
    wav("clang", clang());
    wav("crackle", crackle());
    ogg("musicMenu", menuMusic());
    ogg("musicHappy", happyMusic());
    ogg("musicFanfare", fanfare(false));
    ogg("bigFanfare", fanfare(true));
    // Saved even after a failed sound, and its own failure counts too.
    ok = manifest.save() && ok;
    if (!ok)
        std::fprintf(stderr, "make_sounds: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}

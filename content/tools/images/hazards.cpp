// The hazards, at 8 pixels per world unit: thorns, the ink pit, spikes and
// the spiked floor of the breakout levels, with what is left of them once a
// fireball or a bomb has dealt with them. Every hazard is drawn in ink and
// vermilion with pale highlights, so that it reads as dangerous on the light
// parchment of every region, and no region block, gem or fixture shares it.

#include <cmath>
#include <vector>

#include "painters.h"

using namespace studio;

namespace {

const Colour kBlood = art::rgb(0x8e1c1c);
const Colour kSteel = art::rgb(0xb8c0cc);
const Colour kSteelDark = art::rgb(0x4a5060);

// A bramble, 64 x 16: a twisted dark stem with hooked red-tipped thorns on
// both sides. The capsule it stands for is 6 units long with a radius of 0.8.
void paintThorns(Studio& s) {
    Canvas c(64, 16);
    const art::Shape stem =
        art::unite(art::capsule({4, 8}, {32, 7}, 2.2f), art::capsule({32, 7}, {60, 8.5f}, 2.2f));
    unsigned seed = 0x7401u;
    for (int k = 0; k < 9; ++k) {
        const float x = 6 + k * 6.5f + frand(seed) * 1.5f;
        const bool up = (k % 2) == 0;
        const float base = up ? 6 : 10;
        const float tip = up ? 0.5f : 15.5f;
        const float lean = (frand(seed) - 0.5f) * 4;
        const art::Shape thorn =
            art::polygon({{x - 2.2f, base}, {x + 2.2f, base}, {x + lean, tip}});
        c.fillShape(thorn, art::linear({x, base}, {x, tip}, pal::ink, kBlood));
        c.strokeShape(thorn, 0.8f, pal::ink);
    }
    c.fillShape(stem, art::linear({0, 4}, {0, 12}, art::rgb(0x4a2a3a), pal::ink));
    c.strokeShape(stem, 1.0f, pal::ink);
    for (float x : {14.0f, 30.0f, 46.0f})
        c.fillShape(art::ellipse(x, 6.5f, 2.5f, 0.7f), art::withAlpha(pal::white, 0.35f));
    s.save(obstacleEntry("hazardThorns"), c, true);

    // Burnt away: a charred stub that a ball passes over.
    Canvas burnt(64, 16);
    const art::Shape ash = art::capsule({6, 9}, {58, 9}, 1.4f);
    burnt.fillShape(ash, art::withAlpha(art::rgb(0x3a3030), 0.55f));
    for (float x : {12.0f, 26.0f, 40.0f, 52.0f})
        burnt.fillShape(art::circle(x, 9, 1.2f), art::withAlpha(pal::vermilion, 0.5f));
    s.save(obstacleEntry("hazardThornsBurnt"), burnt, true);
}

// The ink pit, 36 x 36: a hole of black ink with a ragged rim and a glint,
// swirling into its depth. Its sphere has a radius of 2.
void paintInkPit(Studio& s) {
    Canvas c(36, 36);
    c.fillShape(blot(18, 18, 16.5f, 0x1a2bu, 0.18f), art::withAlpha(kBlood, 0.9f));
    c.fillShape(blot(18, 18, 14.5f, 0x3c4du, 0.14f),
                art::radial({18, 18}, 15, art::rgb(0x05040a), pal::ink));
    for (int k = 0; k < 3; ++k) {
        const float r = 4.0f + k * 3.5f;
        c.strokeShape(art::ellipse(18 + k * 0.6f, 18 - k * 0.4f, r, r * 0.8f), 0.7f,
                      art::withAlpha(art::rgb(0x5a4a8a), 0.55f - k * 0.12f));
    }
    c.fillShape(art::ellipse(12, 11, 3.2f, 1.4f), art::withAlpha(pal::white, 0.55f));
    s.save(obstacleEntry("hazardInkPit"), c, true);
}

// A row of iron spikes, 32 x 12, on a dark base plate. Its box is 2 x 0.6
// units of half extent.
Canvas spikeRow(int width, unsigned seed) {
    Canvas c(width, 12);
    const int count = width / 6;
    const float step = float(width) / count;
    for (int k = 0; k < count; ++k) {
        const float x = step * (k + 0.5f);
        const float h = 1.0f + frand(seed) * 1.2f;
        const art::Shape spike =
            art::polygon({{x - step * 0.46f, 9}, {x + step * 0.46f, 9}, {x, h}});
        c.fillShape(spike, art::linear({x - 3, 0}, {x + 3, 0}, pal::white, kSteelDark));
        c.strokeShape(spike, 0.8f, pal::ink);
        c.fillShape(art::circle(x, h + 1.2f, 1.0f), art::withAlpha(pal::vermilion, 0.9f));
    }
    const art::Shape plate = art::roundedBox(width * 0.5f, 10, width * 0.5f - 0.5f, 1.6f, 0.8f);
    c.fillShape(plate, art::linear({0, 8}, {0, 12}, kSteel, kSteelDark));
    c.strokeShape(plate, 0.8f, pal::ink);
    for (int x = 4; x < width; x += 8)
        c.fillShape(art::circle(float(x), 10, 0.6f), art::withAlpha(pal::vermilion, 0.8f));
    return c;
}

void paintSpikes(Studio& s) {
    s.save(obstacleEntry("hazardSpikes"), spikeRow(32, 0x5b1cu), true);

    // Shattered by a bomb: bent stubs on the plate.
    Canvas broken(32, 12);
    const art::Shape plate = art::roundedBox(16, 10, 15.5f, 1.6f, 0.8f);
    broken.fillShape(plate, art::withAlpha(kSteelDark, 0.6f));
    for (float x : {5.0f, 13.0f, 21.0f, 28.0f})
        broken.fillShape(art::polygon({{x - 1.5f, 9}, {x + 1.5f, 9}, {x + 2.5f, 6}}),
                         art::withAlpha(kSteelDark, 0.7f));
    s.save(obstacleEntry("hazardSpikesBroken"), broken, true);

    // The spiked floor of the breakout levels: the whole width of the field.
    s.save(obstacleEntry("hazardSpikeFloor"), spikeRow(416, 0x9f10u), true);
}

}  // namespace

void paintHazards(Studio& s) {
    paintThorns(s);
    paintInkPit(s);
    paintSpikes(s);
}

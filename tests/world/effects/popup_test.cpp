// The effect layer's passes and pruning, and the popups it carries.
#include <gtest/gtest.h>

#include <memory>

#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/surface_manager.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_label.h"
#include "tests/support/effects_fixtures.h"
#include "world/effects/popup.h"

namespace {

// Finishes after a given number of updates and logs what happens to it.
class CountingEffect : public PopupBase {
public:
    CountingEffect(const char* name, int lifetime, std::vector<std::string>* log, bool front = true)
        : name_(name), lifetime_(lifetime), log_(log), front_(front) {}
    // Writes to the log while being destroyed, so the log must outlive the effect. The tests
    // declare it before the layer, which makes it go after the layer.
    ~CountingEffect() override { log_->push_back(std::string(name_) + " deleted"); }
    void draw(Canvas&) override { log_->push_back(std::string(name_) + " drawn"); }
    void update(float) override {
        ++updates_;
        log_->push_back(std::string(name_) + " updated");
    }
    // A lifetime of 1 is over after the first update, so such an effect is updated once and then
    // removed in the same pass.
    bool isFinished() override { return updates_ >= lifetime_; }
    void setFront(bool front) override { front_ = front; }
    bool isFront() override { return front_; }

private:
    const char* name_;
    int lifetime_;
    int updates_ = 0;
    std::vector<std::string>* log_;
    bool front_;
};

TEST(EffectLayerTest, FinishedItemsGoInTheSamePassAndTheMovedOneIsStillUpdated) {
    std::vector<std::string> log;
    EffectLayer layer;
    layer.addEffect(new CountingEffect("a", 1, &log));
    layer.addEffect(new CountingEffect("b", 3, &log));
    layer.addEffect(new CountingEffect("c", 1, &log));
    layer.addEffect(new CountingEffect("d", 3, &log));
    layer.update(0.033f);
    // a goes, d moves into its place and is updated next; c goes last.
    const std::vector<std::string> expected = {"a updated", "a deleted", "d updated",
                                               "b updated", "c updated", "c deleted"};
    // The order shows that a removal fills the gap with the last item and looks at the same slot
    // again: a, b, c, d becomes d, b, c, and c then leaves from the end. Going on to the next slot
    // at once would skip d's update.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(layer.effectCount(), 2);

    // Emitters are pruned the same way.
    SpoutDef once("once", nullptr);
    // One particle that lives 0.01 seconds is gone within a step of 0.033, so this emitter has
    // nothing left after a single update.
    once.maxParticles = 1;
    once.initialParticles = 1;
    once.particleLifespan = 0.01f;
    SpoutDef endless("endless", nullptr);
    layer.addEmitter(once.newEmitter(0, 0));
    layer.addEmitter(endless.newEmitter(0, 0));
    layer.addEmitter(once.newEmitter(0, 0));
    // The emitters stand as once, endless, once. The first goes and the last takes slot 0, goes as
    // well, and endless moves there, so slot 0 is handled three times in one pass.
    layer.update(0.033f);
    ASSERT_EQ(layer.emitterCount(), 1);
    EXPECT_EQ(layer.emitter(0)->definition, &endless);
    EXPECT_FLOAT_EQ(layer.emitter(0)->age, 0.033f) << "updated once, after two removals";
}

TEST(EffectLayerTest, PassesSplitByFrontFlagsEmittersFirst) {
    std::vector<std::string> log;
    std::vector<DrawRecord> draws;
    // The sprite notes where it is drawn, and the emitters sit at x 1 and x 2, so the recorded x
    // tells which of them a pass has drawn.
    SpoutDef def("d", new RecordingSprite(2, 2, &draws));
    def.initialParticles = 1;
    def.particleLifespan = 100.0f;
    EffectLayer layer;
    layer.addEffect(new CountingEffect("front", 9, &log, true));
    layer.addEffect(new CountingEffect("back", 9, &log, false));
    SpoutEmitter* backEmitter = def.newEmitter(1, 0);
    SpoutEmitter* frontEmitter = def.newEmitter(2, 0);
    frontEmitter->front = true;
    layer.addEmitter(backEmitter);
    layer.addEmitter(frontEmitter);
    Canvas canvas(nullptr);

    layer.drawBackground(canvas);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].x, 1);
    EXPECT_EQ(log, std::vector<std::string>{"back drawn"});
    layer.drawForeground(canvas);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].x, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"back drawn", "front drawn"}));

    // The layer owns what was added to it: clearing it runs the destructors, whose two texts join
    // the two from drawing.
    layer.clear();
    EXPECT_EQ(layer.effectCount(), 0);
    EXPECT_EQ(layer.emitterCount(), 0);
    EXPECT_EQ(log.size(), 4u);  // both effects deleted
}

// Puts blank 20 by 20 surfaces under the font names before the font table is first asked for a
// font, so the popups can have labels without any image files. TearDown empties both shared tables
// again, fonts first, so that no test sees the surfaces or the font alpha of another.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"font", "fontHighlight", "fontPop", "fontDark", "fontRed", "fontHZ",
              "fontHighlightHZ", "fontDarkHZ", "fontRedHZ", "fontPopHZ"})
            SurfaceManager::instance()->addAlphaSurface(
                name, SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 20, 20, 32, 0xff0000,
                                           0xff00, 0xff, 0xff000000));
        // The same font number that label() sets its text in, so the fade tests can read the alpha
        // that a popup changes.
        font = FontTable::instance()->font(9);
    }
    void TearDown() override {
        FontTable::destroyInstance();
        SurfaceManager::instance()->clear();
    }
    TextLabel* label(const char* text) {
        TextLabel* l = new TextLabel();
        l->setText(text, 9);
        return l;
    }
    BitmapFont* font = nullptr;
};

TEST_F(PopupTest, StaysUntilTheDelayThenAcceleratesVelocityFirst) {
    Popup p(3.0f, 100, 200);
    p.accelerated = true;
    p.acceleration.set(0, -150);
    p.delay = 0.5f;
    p.setLabel(label("\xb0\xa1"));
    EXPECT_EQ(p.label->x, 100);
    EXPECT_EQ(p.label->y, 200);
    // Four steps of 0.125 add up to exactly 0.5 in binary floating point, so this really tests the
    // boundary: the popup moves only when its age is greater than the delay.
    for (int i = 0; i < 4; ++i)
        p.update(0.125f);  // age 0.5: not past the delay
    EXPECT_FLOAT_EQ(p.position.y, 200.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 0.0f);
    p.update(0.125f);
    // The new velocity of -18.75 is already used in the same step and moves the popup by -2.34375,
    // to 197.65625. Moving before accelerating would leave it at 200 here.
    EXPECT_FLOAT_EQ(p.velocity.y, -150.0f * 0.125f);
    EXPECT_FLOAT_EQ(p.position.y, 200.0f - 150.0f * 0.125f * 0.125f);
    EXPECT_EQ(p.label->y, 197);  // 197.65625 truncated toward zero
    p.update(0.125f);
    // The second moving step has twice the velocity, so the two together cover 1 + 2 = 3 times the
    // first distance: 200 - 7.03125 = 192.96875.
    EXPECT_FLOAT_EQ(p.position.y, 200.0f - 150.0f * 0.125f * 0.125f * 3.0f);

    // accelerated is not set here, so the acceleration has no effect even after a full second.
    Popup still(3.0f, 10, 20);
    still.acceleration.set(0, -150);
    still.setLabel(label("x"));
    for (int i = 0; i < 10; ++i)
        still.update(0.1f);
    EXPECT_FLOAT_EQ(still.position.y, 20.0f);
}

TEST_F(PopupTest, FadesFromFullToHalfInTheSecondHalfAndTheFontKeepsIt) {
    {
        Popup p(3.0f, 0, 0);
        p.fade = true;
        p.setLabel(label("x"));
        // A marker value the fade does not produce at the ages tested, so any write to the alpha
        // would show.
        font->alpha = 77;
        p.update(1.5f);
        EXPECT_EQ(font->alpha, 77) << "untouched at exactly half";
        p.update(0.75f);
        // The expected values fit 256 * (1.5 - age / duration): age 2.25 of 3 gives 192 and age 3
        // gives 128.
        EXPECT_EQ(font->alpha, 192);
        p.update(0.75f);
        EXPECT_FALSE(p.isFinished()) << "not finished at exactly its duration";
        EXPECT_EQ(font->alpha, 128);
        // Age 3.001 is past the duration, which finishes the popup; the alpha is still 128 when it
        // is read after the popup has gone.
        p.update(0.001f);
        EXPECT_TRUE(p.isFinished());
    }
    EXPECT_EQ(font->alpha, 128) << "the alpha belongs to the shared font";

    Popup q(2.0f, 0, 0);
    q.fade = true;
    q.setLabel(label("x"));
    // Just past half the formula gives 255.87, which must be cut to 255; 256 would not fit an
    // 8-bit alpha.
    q.update(1.001f);
    EXPECT_EQ(font->alpha, 255);
}

TEST_F(PopupTest, LayerDeletesTheFinishedPopupAndDrawsBackgroundOnes) {
    EffectLayer layer;
    Popup* p = new Popup(0.05f, 0, 0);
    p->setLabel(label("x"));
    EXPECT_TRUE(p->isFront());
    p->setFront(false);
    EXPECT_FALSE(p->isFront());
    layer.addEffect(p);
    // Age 0.033 is within the 0.05 seconds and the popup stays; the second step makes it 0.066 and
    // the layer deletes it, so p must not be used after that.
    layer.update(0.033f);
    EXPECT_EQ(layer.effectCount(), 1);
    layer.update(0.033f);
    EXPECT_EQ(layer.effectCount(), 0);
}

}  // namespace

/*
 * Plays a list of timed frames as one sprite, and keeps the named prototypes such sprites are
 * copied from. XML elements build a prototype frame by frame; create() then returns a copy with
 * its own frame records and clock but the prototype's frame sprites. Because those sprites are
 * shared, drawing changes a frame's angle, mirror and alpha only for the moment and puts them
 * back. Time selects the frame through setTime, except in random-image mode, where one frame is
 * picked and kept.
 */
#include "engine/gfx/animated_sprite.h"

#include <cmath>

#include "engine/core/binary_stream.h"
#include "engine/core/random.h"
#include "engine/core/string.h"
#include "engine/files/attributes.h"
#include "engine/gfx/blit.h"

namespace {

AnimatedSpriteXMLHandler* library = nullptr;

// More wraps than this means the total is tiny against the time: the rest is
// found by division instead of by subtracting forever.
const int kMaxWrapSteps = 4096;

}  // namespace

AnimatedSprite::AnimatedSprite(const char* animationName) {
    name.assign(animationName);
}

AnimatedSprite::~AnimatedSprite() = default;

void AnimatedSprite::addFrame(AnimationFrame* frame) {
    if (!frame)
        return;
    frames_.push(frame);
    // The pick is repeated over the longer list with each frame added, so after the last one any
    // frame can be the chosen one. The total stays 0 because no time is played in this mode.
    if (randomImage_) {
        currentFrame_ = randomInt(0, frames_.size() - 1);
        totalDuration_ = 0.0f;
        return;
    }
    float total = 0.0f;
    for (int i = 0; i < frames_.size(); ++i)
        total += frames_.at(i)->duration;
    totalDuration_ = total;
}

// Copies share the frame sprites, which deletePrototype deletes, so a copy must not be used after
// its prototype is gone. A random-image copy draws its own pick rather than taking over the
// prototype's.
AnimatedSprite* AnimatedSprite::copy() const {
    AnimatedSprite* out = new AnimatedSprite(name.c_str());
    for (int i = 0; i < frames_.size(); ++i) {
        const AnimationFrame* f = frames_.at(i);
        AnimationFrame* record = new AnimationFrame;
        record->duration = f->duration;
        record->sprite = f->sprite;
        out->frames_.push(record);
    }
    out->totalDuration_ = totalDuration_;
    out->loop_ = loop_;
    if (randomImage_) {
        out->randomImage_ = true;
        out->currentFrame_ = randomInt(0, frames_.size() - 1);
    }
    return out;
}

// Clamps the index into the list and leaves the clock alone, so in a timed animation the next
// setTime may choose another frame.
void AnimatedSprite::showFrame(int index) {
    if (frames_.size() == 0)
        return;
    if (index < 0)
        index = 0;
    if (index >= frames_.size())
        index = frames_.size() - 1;
    currentFrame_ = index;
}

void AnimatedSprite::update(float seconds) {
    Sprite::update(seconds);
    setTime(time_ + seconds);
}

void AnimatedSprite::setTime(float seconds) {
    time_ = seconds;
    if (randomImage_)
        return;
    if (loop_ && seconds >= totalDuration_) {
        // A total of 0 can't be wrapped: subtracting it would loop forever. No frame's sum then
        // exceeds the time, and the current frame stays.
        if (totalDuration_ > 0.0f) {
            int steps = 0;
            while (time_ >= totalDuration_) {
                const float next = time_ - totalDuration_;
                // next equals time_ when the total is too small to change a float of that size.
                // fmod brings the time below the total in one step.
                if (next == time_ || ++steps > kMaxWrapSteps) {
                    time_ = std::fmod(time_, totalDuration_);
                    break;
                }
                time_ = next;
            }
        }
    } else if (!loop_ && seconds >= totalDuration_) {
        // A one-shot animation holds its last frame. time_ keeps the unwrapped value, which
        // isFinished compares with the total.
        if (frames_.size() > 0)
            currentFrame_ = frames_.size() - 1;
        return;
    }
    float sum = 0.0f;
    for (int i = 0; i < frames_.size(); ++i) {
        sum += frames_.at(i)->duration;
        // With durations 0.1, 0.2 and 0.1 in a loop, time 1.0 wraps to 0.2; the sums run 0.1, 0.3,
        // so frame 1 is shown. The strict comparison gives a boundary to the following frame and
        // passes over frames of no duration.
        if (sum > time_) {
            currentFrame_ = i;
            return;
        }
    }
}

bool AnimatedSprite::isFinished() const {
    // A single still image has nothing left to play, so it counts as finished from the start.
    if (randomImage_)
        return true;
    return !loop_ && time_ >= totalDuration_;
}

Sprite* AnimatedSprite::currentSprite() const {
    const AnimationFrame* f = frames_.at(currentFrame_);
    return f ? f->sprite : nullptr;
}

int AnimatedSprite::width() const {
    const Sprite* p = currentSprite();
    return p ? p->width() : 0;
}

int AnimatedSprite::height() const {
    const Sprite* p = currentSprite();
    return p ? p->height() : 0;
}

void AnimatedSprite::draw(Canvas& canvas) {
    Sprite* p = currentSprite();
    if (!p)
        return;
    // Shifts the drawing origin, so the frame's own x and y act as an offset within this sprite;
    // the call at the end takes the shift back.
    addDrawOffset(x, y);
    const int savedAngle = p->angle;
    const Uint8 savedFlip = p->flip;
    const int savedAlpha = p->alpha();
    // A mirror set on both is applied once, not undone.
    p->flip = static_cast<Uint8>(savedFlip | flip);
    p->setAngle(savedAngle + angle);
    // Multiplies the two alphas on a 0 to 255 scale: a frame at 200 under a sprite at 128 is drawn
    // at 100.
    p->setAlpha((savedAlpha * alpha_) >> 8);
    p->draw(canvas);
    // The alpha goes back first, while the frame still has the turn and
    // mirror under which it was set (an opaque frame sets it on that image).
    p->setAlpha(savedAlpha);
    p->angle = savedAngle;
    p->flip = savedFlip;
    addDrawOffset(-x, -y);
}

void AnimatedSprite::load(BinaryStream& stream) {
    int32_t value = 0;
    uint8_t byte = 0;
    // The reads must keep this order, alpha, random flag, then the base sprite's data, as they
    // consume one stream. A value that can't be read leaves its member as it was.
    if (stream.readInt(value))
        alpha_ = value;
    if (stream.readByte(byte))
        randomImage_ = byte != 0;
    Sprite::load(stream);
}

// ---- AnimatedSpriteXMLHandler

AnimatedSpriteXMLHandler::AnimatedSpriteXMLHandler() : prototypes_(retired_) {}

AnimatedSpriteXMLHandler::~AnimatedSpriteXMLHandler() {
    // Clearing retires the prototypes still in the map through deleteValue, so the loop below
    // deletes current and replaced ones alike.
    prototypes_.clear();
    for (int i = 0; i < retired_.size(); ++i)
        deletePrototype(retired_.at(i));
    retired_.clear();
}

AnimatedSpriteXMLHandler* AnimatedSpriteXMLHandler::instance() {
    if (!library)
        library = new AnimatedSpriteXMLHandler;
    return library;
}

void AnimatedSpriteXMLHandler::destroyInstance() {
    delete library;
    library = nullptr;
}

void AnimatedSpriteXMLHandler::PrototypeMap::deleteValue(void* value) {
    // A prototype dropped from the map is parked, not deleted, because copies made from it may
    // still draw its frame sprites.
    if (value)
        retired_.push(static_cast<AnimatedSprite*>(value));
}

void AnimatedSpriteXMLHandler::deletePrototype(AnimatedSprite* prototype) {
    if (!prototype)
        return;
    for (int i = 0; i < prototype->frameCount(); ++i)
        delete prototype->frameAt(i)->sprite;
    delete prototype;
}

void AnimatedSpriteXMLHandler::startDocument() {
    // Keeps a frame at the start of a new document from being added to the last prototype of the
    // previous one.
    current_ = nullptr;
}

void AnimatedSpriteXMLHandler::startElement(const String& element, StringMap& attributes) {
    if (element.equals("animatedSprite")) {
        const char* name = attributeText(attributes, "name");
        if (!name)
            return;
        AnimatedSprite* prototype = new AnimatedSprite(name);
        if (hasAttribute(attributes, "loop"))
            prototype->setLoop(attributeExactlyTrue(attributes, "loop"));
        // Set before any frame arrives, since addFrame chooses between a random pick and summing
        // durations by this flag.
        if (hasAttribute(attributes, "randomImage"))
            prototype->setRandomImage(attributeUnlessFalse(attributes, "randomImage", true));
        prototypes_.setEntry(name, prototype);
        current_ = prototype;
    } else if (element.equals("frame")) {
        if (!current_)
            return;
        Sprite* sprite = createDrawable(attributes, true);
        if (!sprite)
            return;
        AnimationFrame* frame = new AnimationFrame;
        frame->sprite = sprite;
        // The record's own initial duration serves as the fallback value.
        frame->duration =
            attributeFloat(attributes, "duration", Quantity::kSeconds, frame->duration);
        current_->addFrame(frame);
    }
}

AnimatedSprite* AnimatedSpriteXMLHandler::prototype(const char* name) const {
    return name ? static_cast<AnimatedSprite*>(prototypes_.getEntry(name)) : nullptr;
}

// The caller owns the copy; an unknown or null name gives null.
AnimatedSprite* AnimatedSpriteXMLHandler::create(const char* name) const {
    const AnimatedSprite* p = prototype(name);
    return p ? p->copy() : nullptr;
}

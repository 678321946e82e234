#pragma once

// Animations: a sprite that shows one of its frames by the time played
// (looping or stopping on the last), or one frame picked at random. The
// named prototypes live in a library read from "config/animatedSprites.xml";
// users take copies, which share the prototype's frame sprites.

#include "engine/core/ptr_list.h"
#include "engine/core/string_map.h"
#include "engine/files/xml_reader.h"
#include "engine/gfx/sprite.h"

struct AnimationFrame {
    float duration = 0.0f;
    Sprite* sprite = nullptr;  // owned by the prototype, shared by its copies
};

class AnimatedSprite : public Sprite {
public:
    explicit AnimatedSprite(const char* animationName);
    // Frees the frame records, never the frames' sprites.
    ~AnimatedSprite() override;

    const char* typeName() const override { return "animatedSprite"; }
    int typeId() const override { return 13; }
    void draw(Canvas& canvas) override;
    void update(float seconds) override;
    void setTime(float seconds) override;
    bool isFinished() const override;
    void setAlpha(int value) override { alpha_ = value; }
    int alpha() const override { return alpha_; }
    int width() const override;
    int height() const override;
    Sprite* clone() const override { return copy(); }
    bool isRandomImage() const override { return randomImage_; }
    void load(BinaryStream& stream) override;

    // Appends the record (the animation takes it).
    void addFrame(AnimationFrame* frame);
    AnimatedSprite* copy() const;

    int frameCount() const { return frames_.size(); }
    AnimationFrame* frameAt(int index) const { return frames_.at(index); }
    int currentFrame() const { return currentFrame_; }
    // Shows the given frame (clamped into the frames there are), e.g. the
    // image a random-image obstacle settled on.
    void showFrame(int index);

    void setLoop(bool on) { loop_ = on; }
    bool loops() const { return loop_; }
    void setRandomImage(bool on) { randomImage_ = on; }
    float time() const { return time_; }
    float totalDuration() const { return totalDuration_; }

private:
    Sprite* currentSprite() const;

    float totalDuration_ = 0.0f;
    float time_ = 0.0f;
    int currentFrame_ = 0;
    OwnedPtrList<AnimationFrame> frames_;
    bool loop_ = true;
    int alpha_ = 255;
    bool randomImage_ = false;
};

// The library of named animation prototypes.
class AnimatedSpriteXMLHandler : public XMLHandler {
public:
    static AnimatedSpriteXMLHandler* instance();
    // Deletes every prototype with its frames' sprites.
    static void destroyInstance();

    void startDocument() override;
    void startElement(const String& name, StringMap& attributes) override;

    // A fresh copy of the named prototype, owned by the caller; null when
    // there is none.
    AnimatedSprite* create(const char* name) const;
    AnimatedSprite* prototype(const char* name) const;

    // Deletes the prototype's frames' sprites and records, then the prototype.
    static void deletePrototype(AnimatedSprite* prototype);

private:
    AnimatedSpriteXMLHandler();
    ~AnimatedSpriteXMLHandler();

    // A prototype replaced by a later definition of its name is kept until
    // the library goes, because copies made from it still draw its frames.
    class PrototypeMap : public StringMap {
    public:
        explicit PrototypeMap(PtrList<AnimatedSprite>& retired) : retired_(retired) {}
        ~PrototypeMap() override = default;
        void deleteValue(void* value) override;

    private:
        PtrList<AnimatedSprite>& retired_;
    };

    AnimatedSprite* current_ = nullptr;
    PtrList<AnimatedSprite> retired_;  // deleted with deletePrototype
    PrototypeMap prototypes_;
};

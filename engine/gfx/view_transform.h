#pragma once

// Maps world coordinates (floats, Y up) to screen pixels (ints, Y down) and
// back, and carries the decaying screen shake that moves the whole world view.

#include "engine/core/vec2.h"

class ViewTransform {
public:
    ViewTransform();

    // The size setters store the value and refresh the scale factors; a size
    // of 0 leaves the factors that would divide by it as they were.
    void setWorldHalfWidth(float value);
    void setWorldHalfHeight(float value);
    void setScreenHalfWidth(float value);
    void setScreenHalfHeight(float value);
    void recompute();

    IntPoint worldToScreen(const Vec2& world) const;
    Vec2 screenToWorld(const IntPoint& screen) const;

    void startShake(float amplitudeX, float amplitudeY, float frequencyX, float frequencyY,
                    float duration);
    void updateShake(float seconds);
    bool isShaking() const;

    // The owner writes the origin and the centre directly.
    float originX = 0.0f, originY = 0.0f;
    float worldHalfWidth = 10.0f, worldHalfHeight = 7.5f;
    int centreX = 320, centreY = 240;
    float screenHalfWidth = 320.0f, screenHalfHeight = 240.0f;
    // The factors start at 1, not at the ratios of the sizes above, until a
    // size setter runs.
    float worldPerPixelX = 1.0f, worldPerPixelY = 1.0f;
    float pixelsPerWorldX = 1.0f, pixelsPerWorldY = 1.0f;

    float shakeTime = 0.0f, shakeDuration = 0.0f;
    float shakeAmplitudeX = 0.0f, shakeAmplitudeY = 0.0f;
    float shakeDecayX = 0.0f, shakeDecayY = 0.0f;
    float shakeFrequencyX = 1.0f, shakeFrequencyY = 1.0f;
    int shakeOffsetX = 0, shakeOffsetY = 0;

private:
    void setSize(float& size, float value);
};

#include "engine/gfx/view_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace {

// Screen positions this far out are off every screen. Holding the products
// within it keeps the rounding and the integer sums after it in range for
// any position a damaged level file can give (3e25, infinity); a position
// that is not a number lands on the centre.
constexpr float kFarOffScreen = 1.0e6f;

float withinFarOff(float pixels) {
    if (std::isnan(pixels))
        return 0.0f;
    return std::clamp(pixels, -kFarOffScreen, kFarOffScreen);
}

}  // namespace

ViewTransform::ViewTransform() = default;

void ViewTransform::setSize(float& size, float value) {
    size = value;
    recompute();
}

void ViewTransform::setWorldHalfWidth(float value) {
    setSize(worldHalfWidth, value);
}

void ViewTransform::setWorldHalfHeight(float value) {
    setSize(worldHalfHeight, value);
}

void ViewTransform::setScreenHalfWidth(float value) {
    setSize(screenHalfWidth, value);
}

void ViewTransform::setScreenHalfHeight(float value) {
    setSize(screenHalfHeight, value);
}

void ViewTransform::recompute() {
    if (screenHalfWidth != 0.0f)
        worldPerPixelX = worldHalfWidth / screenHalfWidth;
    if (screenHalfHeight != 0.0f)
        worldPerPixelY = worldHalfHeight / screenHalfHeight;
    if (worldHalfWidth != 0.0f)
        pixelsPerWorldX = screenHalfWidth / worldHalfWidth;
    if (worldHalfHeight != 0.0f)
        pixelsPerWorldY = screenHalfHeight / worldHalfHeight;
}

IntPoint ViewTransform::worldToScreen(const Vec2& world) const {
    // Both products are held as 32-bit floats before rounding, so that a
    // value such as 8.5 rounds the same way on every machine.
    const float vx = withinFarOff((world.x - originX) * pixelsPerWorldX);
    const float vy = withinFarOff((world.y - originY) * pixelsPerWorldY);
    IntPoint p;
    p.x = centreX + roundHalfDown(vx) + shakeOffsetX;
    p.y = centreY - roundHalfDown(vy) + shakeOffsetY;
    return p;
}

Vec2 ViewTransform::screenToWorld(const IntPoint& screen) const {
    const int dx = screen.x - shakeOffsetX - centreX;
    const int dy = centreY + shakeOffsetY - screen.y;
    Vec2 w;
    w.x = static_cast<float>(dx) * worldPerPixelX + originX;
    w.y = static_cast<float>(dy) * worldPerPixelY + originY;
    return w;
}

void ViewTransform::startShake(float amplitudeX, float amplitudeY, float frequencyX,
                               float frequencyY, float duration) {
    shakeDuration = duration;
    shakeTime = 0.0f;
    shakeAmplitudeX = amplitudeX;
    shakeAmplitudeY = amplitudeY;
    shakeFrequencyX = frequencyX;
    shakeFrequencyY = frequencyY;
    if (duration != 0.0f) {
        shakeDecayX = amplitudeX / duration;
        shakeDecayY = amplitudeY / duration;
    } else {
        shakeDecayX = 0.0f;
        shakeDecayY = 0.0f;
    }
}

void ViewTransform::updateShake(float seconds) {
    shakeTime += seconds;
    if (shakeTime < shakeDuration) {
        // The offset uses the amplitude as it was before this step's decay.
        const float phaseX = shakeTime * shakeFrequencyX;
        const float phaseY = shakeTime * shakeFrequencyY;
        shakeOffsetX =
            static_cast<int>(std::trunc(std::cos(static_cast<double>(phaseX)) * shakeAmplitudeX));
        shakeOffsetY =
            static_cast<int>(std::trunc(std::cos(static_cast<double>(phaseY)) * shakeAmplitudeY));
        shakeAmplitudeX = std::max(0.0f, shakeAmplitudeX - seconds * shakeDecayX);
        shakeAmplitudeY = std::max(0.0f, shakeAmplitudeY - seconds * shakeDecayY);
    } else {
        shakeOffsetX = 0;
        shakeOffsetY = 0;
    }
}

bool ViewTransform::isShaking() const {
    return shakeTime < shakeDuration && (shakeAmplitudeX != 0.0f || shakeAmplitudeY != 0.0f);
}

#pragma once
// One key or mouse event as the main loop queues it for the game's frame:
// made on the heap by the App, deleted by whoever takes it from the queue.

class InputEvent {
public:
    // Kinds (3 is never made).
    static constexpr int kMouseMotion = 0;
    static constexpr int kMouseDown = 1;
    static constexpr int kMouseUp = 2;
    static constexpr int kKeyDown = 4;
    static constexpr int kKeyUp = 5;

    // Mouse button bits. Wheel up is 16 and wheel down 8: the game reads them so.
    static constexpr int kButtonLeft = 1;
    static constexpr int kButtonMiddle = 2;
    static constexpr int kButtonRight = 4;
    static constexpr int kButtonWheelDown = 8;
    static constexpr int kButtonWheelUp = 16;

    // Modifier bits of key events.
    static constexpr int kModShift = 1;
    static constexpr int kModControl = 2;
    static constexpr int kModAlt = 4;
    static constexpr int kModMeta = 8;
    static constexpr int kModNumLock = 16;
    static constexpr int kModCapsLock = 32;

    InputEvent(int kind, int x, int y, int heldButtons)
        : kind(kind), x(x), y(y), heldButtons(heldButtons) {}
    virtual ~InputEvent() {}

    bool buttonHeld(int mask) const { return (heldButtons & mask) != 0; }

    int kind;
    int x, y;
    int dx = 0, dy = 0;  // motion: SDL's relative motion of this event
    int key = 0;         // key events: the SDL 1.2 key symbol
    int modifiers = 0;   // key events: modifier bits
    int button = 0;      // button events: the one bit that changed
    int heldButtons;     // buttons held after this event
};

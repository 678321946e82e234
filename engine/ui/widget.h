#pragma once
// Widget: the base of every control placed in a menu (position, hit rectangle,
// visibility, hover, and a glide toward a target position).

#include <cstdint>

class Canvas;
class String;
class InputEvent;
class Menu;

// Hit rectangle of widgets and menus; the contains test includes all four edges.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    bool contains(int px, int py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

class Widget {
public:
    // Registers the widget as the newest child of the menu, which owns it from then on.
    Widget(Menu* menu, int x, int y);
    virtual ~Widget();

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void draw(Canvas& canvas) = 0;
    virtual void onEnter();
    virtual void onLeave();
    virtual bool onPress();
    virtual bool activate();
    // Screen coordinates.
    virtual bool contains(int px, int py);
    virtual void update(float dt);
    // Called after every move: places labels and images.
    virtual void layout();
    virtual void setVisible(bool on);
    virtual bool isVisible();
    virtual void setDisabled(bool on);
    virtual bool isDisabled();
    // True when the widget used the event.
    virtual bool handleEvent(const InputEvent& event);
    virtual void moveBy(int dx, int dy);

    void setPosition(int px, int py);
    bool atTarget() const;

    // The menu's absolute position, (0, 0) without a menu.
    int menuX() const;
    int menuY() const;

    int x;
    int y;
    Menu* menu;
    bool visible = true;
    bool disabled = false;
    bool hoverEvent = false;
    bool leaveEvent = false;
    bool hovered = false;
    Rect bounds;
    int targetX;
    int targetY;
    int speed = 200;

protected:
    // The rules shared by clickable widgets: one without an action text is
    // never hit, and activating a visible one sends its action as a named event.
    bool containsWithAction(const String& action, int px, int py);
    bool sendAction(const String& action);
};

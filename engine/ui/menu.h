#pragma once
// Menu: a named panel that owns child widgets, slides in and out between a
// hidden and a shown position, and routes the player's input to its children.

#include "engine/core/ptr_list.h"
#include "engine/core/vec2.h"
#include "engine/ui/widget.h"

class Button;
class Sprite;

class Menu : public Widget {
public:
    enum { kShown = 0, kHidden = 1, kSlidingIn = 2, kSlidingOut = 3 };

    // A hidden menu at (x, y); with a parent it becomes that menu's child.
    // The name is not copied.
    Menu(const char* name, Menu* parent, int x, int y);
    // Deletes every child.
    ~Menu() override;

    void draw(Canvas& canvas) override;
    bool contains(int px, int py) override;
    void update(float dt) override;
    void layout() override;
    // True when the event was used.
    bool handleEvent(const InputEvent& event) override;

    void addChild(Widget* widget);

    // A button of alpha images; without a down name the down image is another
    // sprite of the on image; empty or null names mean no image.
    Button* addButton(int x, int y, const char* offName, const char* onName, const char* downName,
                      const char* dimName, const char* actionText);
    // The same from plain (opaque or colour-keyed) images.
    Button* addPlainButton(int x, int y, const char* offName, const char* onName,
                           const char* downName, const char* dimName, const char* actionText);
    // The small dialog button with a caption (not copied) in the dark font.
    Button* addSmallButton(int x, int y, const char* caption, const char* actionText);
    // The dialog's background picture: 0 "dialogSmall", 1 "menuDialog", 2 "dialog",
    // 3 the advertisement panel. Null for any other index.
    Button* addBackground(int index);
    // One text widget per line (split at line feeds), `lineStep` pixels apart.
    void addTextLines(int x, int y, int lineStep, const char* text);

    void setState(int newState);
    void updateHover(int px, int py);
    // currentPosition summed up the chain of parents.
    int absoluteX() const;
    int absoluteY() const;

    int childCount() const { return children.size(); }
    Widget* child(int index) const { return children.at(index); }

    int state = kHidden;
    IntPoint hiddenPosition;
    IntPoint shownPosition;
    float slideInTime = 0.0f;
    float slideOutTime = 0.0f;
    bool blocking = false;
    const char* name;
    OwnedPtrList<Widget> children;  // later children lie on top
    Widget* pressed = nullptr;
    bool modal = false;
    bool acceptsInput = true;
    bool singleHover = false;
    IntPoint currentPosition;
    float stateClock = 0.0f;

private:
    typedef Sprite* (*SpriteMaker)(const char* name);
    Button* addImageButton(SpriteMaker make, int x, int y, const char* offName, const char* onName,
                           const char* downName, const char* dimName, const char* actionText);
    // Lays every child out and takes its hover away.
    void resetChildren();
    // The last child (topmost) that contains the point, or null.
    Widget* topChildAt(int px, int py) const;
    bool announcesModal() const { return modal && blocking; }
    // One update of a slide of `duration` seconds from `from` to `to`: the
    // position at the state clock's fraction, or the end state once it is over.
    void advanceSlide(float duration, const IntPoint& from, const IntPoint& to, int endState);
};

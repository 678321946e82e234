/*
 * Takes a panel of child widgets through four states and turns raw input into hover, press and
 * activate calls on them. setState does the entry work of each state; update runs the clock, and
 * advanceSlide calls setState again when a slide is over. Children are updated and given input
 * only in the shown state. A click is a pair: the press records the topmost child in pressed, and
 * the release activates that child only if it is still the topmost one under the pointer.
 */
#include "engine/ui/menu.h"

#include "engine/core/string.h"
#include "engine/files/asked_name.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"
#include "engine/input_event.h"
#include "engine/shell_link.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/font_slot.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget_host.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kMenuClickedSound(AskedName::kSound, "menuClicked");

const char* const kBackgroundAction = "placeholder text";

bool hasName(const char* name) {
    return name && name[0] != 0;
}

Sprite* makeAlphaSprite(const char* name) {
    return new AlphaSurfaceSprite(name);
}

Sprite* makePlainSprite(const char* name) {
    return new SurfaceSprite(name);
}

bool isKeyEvent(const InputEvent& event) {
    return event.kind == InputEvent::kKeyDown || event.kind == InputEvent::kKeyUp;
}

}  // namespace

Menu::Menu(const char* menuName, Menu* parent, int px, int py)
    : Widget(parent, px, py),
      hiddenPosition(px, py),
      shownPosition(px, py),
      name(menuName),
      currentPosition(px, py) {}

Menu::~Menu() {
    children.deleteAll();
}

void Menu::addChild(Widget* widget) {
    children.push(widget);
}

// Uses the current positions, so a slide in progress counts. A menu at x 10 inside one at x 100
// gives 110.
int Menu::absoluteX() const {
    int sum = 0;
    for (const Menu* m = this; m; m = m->menu) {
        sum += m->currentPosition.x;
    }
    return sum;
}

int Menu::absoluteY() const {
    int sum = 0;
    for (const Menu* m = this; m; m = m->menu) {
        sum += m->currentPosition.y;
    }
    return sum;
}

void Menu::resetChildren() {
    for (int i = 0; i < children.size(); ++i) {
        Widget* w = child(i);
        w->layout();
        // Besides the hover this ends a button's pressed look, and sends its leave event if it has
        // one.
        w->onLeave();
    }
}

void Menu::setState(int newState) {
    switch (newState) {
        case kShown: {
            // Set before resetChildren, because a button's layout places its caption from the
            // menu's position.
            currentPosition = shownPosition;
            resetChildren();
            state = newState;
            stateClock = 0.0f;
            // resetChildren has just cleared the hover, so it is worked out afresh from the
            // resting pointer. Otherwise a child under a still mouse would stay unlit until the
            // next motion.
            const IntPoint at = WidgetHost::instance()->pointer();
            updateHover(at.x, at.y);
            return;
        }
        case kHidden:
            // A menu already hidden does not announce itself again. The handler runs while state
            // still holds the old value.
            if (state != kHidden && announcesModal()) {
                WidgetHost::instance()->handleEvent(String("modal menu inactive"));
            }
            resetChildren();
            break;
        case kSlidingIn:
            // Already open or on its way: position and clock are left alone, so a repeated request
            // does not restart the slide.
            if (state == kShown || state == kSlidingIn) {
                return;
            }
            if (announcesModal()) {
                WidgetHost::instance()->handleEvent(String("modal menu enters"));
            }
            // A menu caught while sliding out also starts again from here, not from where it has
            // got to.
            currentPosition = hiddenPosition;
            resetChildren();
            pressed = nullptr;
            break;
        case kSlidingOut:
            // Only a shown menu with a slide time slides out; anything else is hidden at once, so
            // a second request during the slide cuts it short. The nested call has already set
            // state and clock, hence the return.
            if (state != kShown || slideOutTime == 0.0f) {
                setState(kHidden);
                return;
            }
            resetChildren();
            break;
        default:
            break;
    }
    state = newState;
    stateClock = 0.0f;
}

void Menu::advanceSlide(float duration, const IntPoint& from, const IntPoint& to, int endState) {
    // A zero duration ends at once and stays out of the division below. Past the duration the
    // fraction would exceed 1 and carry the menu beyond its target.
    if (duration == 0.0f || stateClock > duration) {
        setState(endState);
        return;
    }
    // At 0.5 of a duration of 2, sliding from x -200 to 0, the fraction is 0.25 and x becomes
    // -150.
    const float fraction = stateClock / duration;
    currentPosition.x = from.x + static_cast<int>(static_cast<float>(to.x - from.x) * fraction);
    currentPosition.y = from.y + static_cast<int>(static_cast<float>(to.y - from.y) * fraction);
    // Children are laid out along the way but not updated while sliding.
    layout();
}

void Menu::update(float dt) {
    // The clock runs in every state, and setState zeroes it on a change; only the slides read it.
    stateClock += dt;
    switch (state) {
        case kShown:
            for (int i = 0; i < children.size(); ++i) {
                child(i)->update(dt);
            }
            break;
        case kSlidingIn:
            advanceSlide(slideInTime, hiddenPosition, shownPosition, kShown);
            break;
        case kSlidingOut:
            advanceSlide(slideOutTime, shownPosition, hiddenPosition, kHidden);
            break;
        default:
            break;
    }
}

void Menu::draw(Canvas& canvas) {
    if (state == kHidden) {
        return;
    }
    addDrawOffset(currentPosition.x, currentPosition.y);
    for (int i = 0; i < children.size(); ++i) {
        child(i)->draw(canvas);
    }
    // Takes back exactly what was added above, so currentPosition must not change while the
    // children draw, or later drawing would be shifted.
    addDrawOffset(-currentPosition.x, -currentPosition.y);
}

void Menu::layout() {
    for (int i = 0; i < children.size(); ++i) {
        child(i)->layout();
    }
}

// The menu has no area of its own: a point in a gap between children is outside.
bool Menu::contains(int px, int py) {
    for (int i = 0; i < children.size(); ++i) {
        if (child(i)->contains(px, py)) {
            return true;
        }
    }
    return false;
}

Widget* Menu::topChildAt(int px, int py) const {
    for (int i = children.size() - 1; i >= 0; --i) {
        if (child(i)->contains(px, py)) {
            return child(i);
        }
    }
    return nullptr;
}

bool Menu::handleEvent(const InputEvent& event) {
    if (state != kShown || !acceptsInput) {
        return false;
    }
    // Keys reach every child wherever the pointer is; pointer events only the
    // children under it. The topmost child is asked first.
    const bool key = isKeyEvent(event);
    // A child that uses the event ends the routing, and the menu's own handling below does not
    // run. A visible signature pad under the pointer takes motion this way, so updateHover is
    // skipped for it.
    for (int i = children.size() - 1; i >= 0; --i) {
        Widget* w = child(i);
        if ((key || w->contains(event.x, event.y)) && w->handleEvent(event)) {
            return true;
        }
    }
    // What no child used is handled here. A blocking menu also claims motion, keys and clicks that
    // hit no child.
    switch (event.kind) {
        case InputEvent::kMouseMotion:
            updateHover(event.x, event.y);
            return blocking;
        case InputEvent::kMouseDown: {
            if (event.button != InputEvent::kButtonLeft) {
                return blocking;
            }
            Widget* target = topChildAt(event.x, event.y);
            if (!target) {
                return blocking;
            }
            // Recorded before onPress runs. The release compares against it, and updateHover lets
            // no other child take the hover while the left button is held.
            pressed = target;
            return target->onPress();
        }
        case InputEvent::kMouseUp: {
            Widget* target = topChildAt(event.x, event.y);
            if (!target) {
                pressed = nullptr;
                return blocking;
            }
            // The press began on another child or on none, so this is no click.
            if (target != pressed) {
                pressed = nullptr;
                return false;
            }
            // Moves a button from its down look to the hover look before the action runs.
            target->onEnter();
            // The action's handler runs here, synchronously, and may change this menu.
            const bool activated = target->activate();
            // A disabled button returns false from activate, so it stays silent.
            if (activated) {
                SoundManager::instance()->playSound(kMenuClickedSound, 0);
            }
            pressed = nullptr;
            return activated;
        }
        default:
            return blocking;
    }
}

void Menu::updateHover(int px, int py) {
    Widget* hover = nullptr;
    const bool leftHeld = WidgetHost::instance()->isButtonHeld(InputEvent::kButtonLeft);
    for (int i = 0; i < children.size(); ++i) {
        Widget* w = child(i);
        // Without singleHover every child under the pointer passes, so the last and topmost one
        // ends up as hover. With it, the first child accepted closes the test, and later ones that
        // were hovered get onLeave.
        if (w->contains(px, py) && (!singleHover || !hover)) {
            // While the left button is held only the pressed child may take the hover.
            if (!leftHeld || w == pressed) {
                hover = w;
            }
            if (w == pressed) {
                w->onPress();
            }
        } else if (w->hovered) {
            w->onLeave();
        }
    }
    // Done after the loop, so children the pointer has left get their onLeave before the new one
    // gets its onEnter.
    if (hover && !hover->hovered) {
        hover->onEnter();
    }
}

Button* Menu::addImageButton(SpriteMaker make, int px, int py, const char* offName,
                             const char* onName, const char* downName, const char* dimName,
                             const char* actionText) {
    // A missing name becomes a null image, for which Button::currentSprite falls back to a lower
    // state's image.
    Sprite* off = hasName(offName) ? make(offName) : nullptr;
    Sprite* on = hasName(onName) ? make(onName) : nullptr;
    // Without a down image the pressed look is the on image, as its own sprite.
    const char* downSource = hasName(downName) ? downName : onName;
    Sprite* down = hasName(downSource) ? make(downSource) : nullptr;
    Sprite* dim = hasName(dimName) ? make(dimName) : nullptr;
    return new Button(this, off, on, down, dim, px, py, actionText);
}

Button* Menu::addButton(int px, int py, const char* offName, const char* onName,
                        const char* downName, const char* dimName, const char* actionText) {
    return addImageButton(makeAlphaSprite, px, py, offName, onName, downName, dimName, actionText);
}

Button* Menu::addPlainButton(int px, int py, const char* offName, const char* onName,
                             const char* downName, const char* dimName, const char* actionText) {
    return addImageButton(makePlainSprite, px, py, offName, onName, downName, dimName, actionText);
}

Button* Menu::addSmallButton(int px, int py, const char* caption, const char* actionText) {
    Button* button = addButton(px, py, "buttonSmallOff", "buttonSmallOn", "buttonSmallDown",
                               "buttonSmallDim", actionText);
    button->setLabel(caption, 0, -5, kFontLatinDark);
    return button;
}

Button* Menu::addBackground(int index) {
    static const char* const kNames[3] = {"dialogSmall", "menuDialog", "dialog"};
    const char* image;
    if (index >= 0 && index < 3) {
        image = kNames[index];
    } else if (index == 3) {
        // The portal's advertisement panel differs when the shell started the game.
        image = runsStandalone() ? "AdBG" : "AdBGOnline";
    } else {
        return nullptr;
    }
    // With only an off image, the picture stays the same under hover and press. Later children lie
    // on top, so the background has to be added before the widgets it carries.
    return addImageButton(makeAlphaSprite, 0, 0, image, nullptr, nullptr, nullptr,
                          kBackgroundAction);
}

void Menu::addTextLines(int px, int py, int lineStep, const char* text) {
    String line;
    int lineY = py;
    // Null counts as empty text, which still makes one widget with an empty line.
    const char* start = text ? text : "";
    // The loop has no end test because the closing zero must first flush the last line. "a\n\nb"
    // makes three widgets, the middle one empty, at py, py + lineStep and py + 2 * lineStep.
    for (const char* p = start;; ++p) {
        if (*p == '\n' || *p == 0) {
            line.assignBytes(start, static_cast<int>(p - start));
            new TextWidget(this, line.c_str(), px, lineY, nullptr);
            lineY += lineStep;
            if (*p == 0) {
                break;
            }
            start = p + 1;
        }
    }
}

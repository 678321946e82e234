#pragma once
// TextWidget: a line of text in a menu, optionally clickable (it has an action
// text) or editable from the keyboard (letters and digits, up to 32 bytes).

#include <memory>

#include "engine/core/string.h"
#include "engine/ui/widget.h"

class TextLabel;

class TextWidget : public Widget {
public:
    TextWidget(Menu* menu, const char* text, int x, int y, const char* actionText);
    ~TextWidget() override;

    void draw(Canvas& canvas) override;
    void onEnter() override;
    void onLeave() override;
    bool onPress() override;
    bool activate() override;
    bool contains(int px, int py) override;
    void update(float dt) override;
    void layout() override;
    bool handleEvent(const InputEvent& event) override;

    // Copies the text; the label shows the copy in that font.
    void setText(const char* newText, int font);
    void setEditable(bool on);

    // An editable text takes no more letters or digits once it is this long.
    static const int kMaxEditLength = 32;

    String text;
    String action;
    std::unique_ptr<TextLabel> label;
    bool editable = false;

private:
    bool hasAction() const;
    // The label points into `text`, whose buffer moves when it grows.
    void showText(int font);
};

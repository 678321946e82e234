#pragma once
// SignatureView: the signature entered last, shown on the trophy.

#include "engine/ui/widget.h"

class SignatureView : public Widget {
public:
    SignatureView(Menu* menu, int x, int y);
    void draw(Canvas& canvas) override;
};

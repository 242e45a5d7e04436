#pragma once
// UiDisplayGroup: elements shown, hidden and placed together (the captions of a menu), with no
// selection. A button that links to one moves it into line with itself (ApplyButtonLinks).

#include "game/ui/items/ui_element.h"

#include <cstdint>
#include <memory>
#include <vector>

class UiDisplayGroup : public UiElement {
public:
    explicit UiDisplayGroup(uint32_t id);

    void Update(float) override {}
    uint32_t GetId() const { return id; }
    // Sprites take the flag; a selectable group shows only its selection (or nothing).
    void SetVisible(bool visible);
    // Every sprite's position and text position take x and y; each keeps its z.
    void SetPosition(float x, float y);

    std::vector<std::shared_ptr<UiElement>> elements;
};

// Every sprite of the list takes x and y for its position and text position, keeping its z;
// other elements are skipped.
void PlaceSprites(const std::vector<std::shared_ptr<UiElement>>& elements, float x, float y);

#pragma once
// UiElement: the base of everything a page holds (sprite items and buttons, font items, groups).
// `id` is the string id of the element's name, `typeId` the string id of its class name
// (game/ui/base/string_ids.h); code that needs an element's kind compares `typeId`, not the
// class. `name` is empty for groups and the click callback name of a sprite item.

#include <cstdint>
#include <string>

class UiElement {
public:
    UiElement() = default;
    UiElement(uint32_t id, uint32_t typeId) : id(id), typeId(typeId) {}
    UiElement(const UiElement&) = default;
    UiElement& operator=(const UiElement&) = default;
    virtual ~UiElement() = default;

    // Advances the element by dt seconds of frame time.
    virtual void Update(float dt) = 0;
    virtual bool IsGroup() const { return false; }
    // How well the element suits the focus at the layout point (x, y); -1 when it cannot take it.
    virtual float GetFocusWeight(float x, float y) const;

    uint32_t id = 0;
    uint32_t typeId = 0;
    std::string name;
};

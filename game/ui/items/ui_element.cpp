/*
 * By default an element reports -1 and cannot take the focus.
 */
#include "game/ui/items/ui_element.h"

float UiElement::GetFocusWeight(float, float) const
{
    return -1.0f;
}

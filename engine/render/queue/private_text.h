#pragma once
// Texts that travel in render command records. Copies of a cString share one buffer whose count
// is not atomic: a record sharing a game-side buffer would have the game thread and the
// visualization thread change that count at once, and could free a buffer still in use. A
// record holds texts in buffers of their own instead.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

#include <cstdint>

// `text` in a buffer of its own; an empty text has none.
inline cString PrivateCopy(const cString& text)
{
    return cString(text.Text(), text.Length());
}

// Private copies of `count` texts, in memory pool 5.
cArray<cString> PrivateCopies(const cString* texts, int32_t count);

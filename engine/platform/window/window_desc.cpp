/*
 * Builds window descriptions: the defaults, a value constructor that trims style bits, a
 * member-by-member copy, and a cast of the weak parent back to a window.
 */
#include "engine/platform/window/window_desc.h"

#include "engine/platform/window/window.h"

BRISOLT_REGISTER_CLASS(cWindowDesc);
BRISOLT_REGISTER_CLASS(cWindowDescWin32);

namespace {

constexpr int32_t kFlagKeepsStyle = 4;
constexpr int32_t kStyleFlags = 0x78;

}

cWindowDesc::cWindowDesc() = default;

cWindowDesc::cWindowDesc(const cString& name, cWindow* parent, int32_t hidden, int32_t flags, int32_t x, int32_t y,
                         int32_t width, int32_t height)
    : Name(name), Made(0), Parent(parent), Hidden(hidden), Flags(flags), X(x), Y(y), Width(width), Height(height)
{
    // Example: the main window's flags 1 lack kFlagKeepsStyle, so bits 0x78 are masked off and 1
    // stays 1; flags 0x7C hold bit 4 and keep every bit.
    if ((Flags & kFlagKeepsStyle) == 0)
        Flags &= ~kStyleFlags;
}

void cWindowDesc::CopyFrom(const cWindowDesc& other)
{
    Name = other.Name;
    Made = other.Made;
    Parent = other.Parent;
    Hidden = other.Hidden;
    Flags = other.Flags;
    X = other.X;
    Y = other.Y;
    Width = other.Width;
    Height = other.Height;
    Reserved = other.Reserved;
}

cWindow* cWindowDesc::ParentWindow() const
{
    return static_cast<cWindow*>(Parent.Get());
}

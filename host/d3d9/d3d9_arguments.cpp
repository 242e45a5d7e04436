/*
 * Turns each argument kind into the short text the journal stores: objects as "#" plus their host
 * id, other pointers only as "null" or "ptr", rectangles and viewports as braced, space-separated
 * fields, present parameters as labelled fields, and numbers through to_string or %g. Each pointer
 * overload answers "null" before reading any field. The viewport overload reuses the double
 * overload for its depth range, so MinZ 0 and MaxZ 1 print as "0 1".
 */
#include "host/d3d9/d3d9_arguments.h"

#include <cstdio>

// Texts start as std::string rather than a literal: on a literal + string, g++ 12 at -O3 warns of
// an overlapping copy that cannot happen.

std::string FormatArgument(const cD3D9Object* object) {
    return object == nullptr ? "null" : std::string("#") + std::to_string(object->HostId());
}

// The address itself never reaches the text; only whether it is set does.
std::string FormatArgument(const void* pointer) { return pointer == nullptr ? "null" : "ptr"; }

// A non-null text is copied as it stands, with no quoting or escaping, so a comma inside it looks
// like another argument once Arguments joins the parts with ", ".
std::string FormatArgument(const char* text) { return text == nullptr ? "null" : text; }

std::string FormatArgument(const RECT* rect) {
    if (rect == nullptr) {
        return "null";
    }
    return std::string("{") + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " + std::to_string(rect->right) +
           " " + std::to_string(rect->bottom) + "}";
}

std::string FormatArgument(const D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) {
        return "null";
    }
    return std::string("{") + std::to_string(viewport->X) + " " + std::to_string(viewport->Y) + " " +
           std::to_string(viewport->Width) + " " + std::to_string(viewport->Height) + " " +
           FormatArgument(double(viewport->MinZ)) + " " + FormatArgument(double(viewport->MaxZ)) + "}";
}

std::string FormatArgument(double value) {
    char text[32];
    // %g keeps at most six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1e-7
    // gives "1e-07". 32 bytes hold any %g text of a double.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string FormatArgument(long long value) { return std::to_string(value); }

std::string FormatArgument(unsigned long long value) { return std::to_string(value); }

std::string FormatArgument(const D3DPRESENT_PARAMETERS* parameters) {
    if (parameters == nullptr) {
        return "null";
    }
    const D3DPRESENT_PARAMETERS& p = *parameters;
    // Fields appear in a fixed order, and enums and flags print as decimal numbers; for example, a
    // 640 by 480 back buffer in format 22 starts "{640x480, format 22".
    return std::string("{") + std::to_string(p.BackBufferWidth) + "x" + std::to_string(p.BackBufferHeight) + ", format " +
           std::to_string(p.BackBufferFormat) + ", count " + std::to_string(p.BackBufferCount) + ", multisample " +
           std::to_string(p.MultiSampleType) + "/" + std::to_string(p.MultiSampleQuality) + ", swap " +
           std::to_string(p.SwapEffect) + ", windowed " + std::to_string(p.Windowed) + ", autodepth " +
           std::to_string(p.EnableAutoDepthStencil) + "/" + std::to_string(p.AutoDepthStencilFormat) + ", flags " +
           std::to_string(p.Flags) + "}";
}

#include "host/d3d9/d3d9_arguments.h"

#include <cstdio>

std::string FormatArgument(const cD3D9Object* object) {
    return object == nullptr ? "null" : "#" + std::to_string(object->HostId());
}

std::string FormatArgument(const void* pointer) { return pointer == nullptr ? "null" : "ptr"; }

std::string FormatArgument(const char* text) { return text == nullptr ? "null" : text; }

std::string FormatArgument(const RECT* rect) {
    if (rect == nullptr) {
        return "null";
    }
    return "{" + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " + std::to_string(rect->right) +
           " " + std::to_string(rect->bottom) + "}";
}

std::string FormatArgument(const D3DVIEWPORT9* viewport) {
    if (viewport == nullptr) {
        return "null";
    }
    return "{" + std::to_string(viewport->X) + " " + std::to_string(viewport->Y) + " " +
           std::to_string(viewport->Width) + " " + std::to_string(viewport->Height) + " " +
           FormatArgument(double(viewport->MinZ)) + " " + FormatArgument(double(viewport->MaxZ)) + "}";
}

std::string FormatArgument(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string FormatArgument(long long value) { return std::to_string(value); }

std::string FormatArgument(unsigned long long value) { return std::to_string(value); }

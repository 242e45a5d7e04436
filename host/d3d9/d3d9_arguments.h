#pragma once
// Formats call arguments for the journal: objects as "#id" or "null", floats as %g.

#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_journal.h"

#include <string>
#include <type_traits>

std::string FormatArgument(const cD3D9Object* object);
std::string FormatArgument(const void* pointer);  // "null" or "ptr"
std::string FormatArgument(const char* text);
std::string FormatArgument(const RECT* rect);
std::string FormatArgument(const D3DVIEWPORT9* viewport);
// "{width x height, format f, count c, multisample t/q, swap s, windowed w, autodepth a/f, flags f}"
std::string FormatArgument(const D3DPRESENT_PARAMETERS* parameters);
std::string FormatArgument(double value);
std::string FormatArgument(long long value);
std::string FormatArgument(unsigned long long value);

template <typename T>
std::string FormatOne(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        return FormatArgument(double(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return FormatArgument(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return FormatArgument(static_cast<unsigned long long>(value));
    } else {
        return FormatArgument(value);
    }
}

// Empty while no journal records: the text would only be thrown away, on every call of a frame.
template <typename... T>
std::string Arguments(const T&... values) {
    if (!d3d9_host::IsJournalRecording()) {
        return {};
    }
    std::string text;
    bool first = true;
    ((text += (first ? "" : ", ") + FormatOne(values), first = false), ...);
    return text;
}

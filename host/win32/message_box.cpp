#include "host/win32/message_box.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex gMessageBoxLock;

// Function-local so that it is made after, and destroyed before, any static object that
// owns the heap it allocates from.
std::vector<win32_host::cShownMessageBox>& Shown()
{
    static std::vector<win32_host::cShownMessageBox> shown;
    return shown;
}

}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    std::string textCopy = text != nullptr ? text : "";
    std::string captionCopy = caption != nullptr ? caption : "Error";
    std::fprintf(stderr, "%s: %s\n", captionCopy.c_str(), textCopy.c_str());
    std::lock_guard<std::mutex> guard(gMessageBoxLock);
    Shown().push_back({owner, std::move(textCopy), std::move(captionCopy), type});
    return IDOK;
}

namespace win32_host {

std::vector<cShownMessageBox> ShownMessageBoxes()
{
    std::lock_guard<std::mutex> guard(gMessageBoxLock);
    return Shown();
}

void ClearShownMessageBoxes()
{
    std::lock_guard<std::mutex> guard(gMessageBoxLock);
    Shown().clear();
}

}

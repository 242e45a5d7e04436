#include "host/win32/message_box.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex gLock;
std::vector<win32_host::cShownMessageBox> gShown;

}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    std::string textCopy = text != nullptr ? text : "";
    std::string captionCopy = caption != nullptr ? caption : "Error";
    std::fprintf(stderr, "%s: %s\n", captionCopy.c_str(), textCopy.c_str());
    std::lock_guard<std::mutex> guard(gLock);
    gShown.push_back({owner, std::move(textCopy), std::move(captionCopy), type});
    return IDOK;
}

namespace win32_host {

std::vector<cShownMessageBox> ShownMessageBoxes()
{
    std::lock_guard<std::mutex> guard(gLock);
    return gShown;
}

void ClearShownMessageBoxes()
{
    std::lock_guard<std::mutex> guard(gLock);
    gShown.clear();
}

}

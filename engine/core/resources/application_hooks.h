#pragma once
// What the resources and the localization ask of the application object, which lives in a
// library above them. The application object sets both functions while it exists and clears
// them when it goes; while they are null no quit is requested and the language is unknown (0).

#include <cstdint>

struct cApplicationHooks {
    bool (*isQuitRequested)() = nullptr;
    // 0 unknown, 1 English, 2 French, 3 German, 4 Italian, 5 Spanish.
    int32_t (*getLanguage)() = nullptr;
};

inline cApplicationHooks g_applicationHooks;

inline bool IsQuitRequested()
{
    return g_applicationHooks.isQuitRequested != nullptr && g_applicationHooks.isQuitRequested();
}

inline int32_t GetApplicationLanguage()
{
    return g_applicationHooks.getLanguage != nullptr ? g_applicationHooks.getLanguage() : 0;
}

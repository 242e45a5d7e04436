/*
 * Keeps the state of windows made by CreateWindowExA in a map keyed by handle, next to a map from
 * class names to procedures. Both maps and the failure counter sit under one mutex; the active,
 * foreground and focus handles are atomics outside it. CreateWindowExA gets a headless window with
 * the class's procedure and then stores its record. Lookups of one window go through FindRecord,
 * which also erases the record of a window IsWindow no longer knows, so state is dropped lazily
 * after DestroyWindow.
 */
#include "host/win32/windows.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct cWindowRecord {
    win32_host::cWindowState state;
    // Set only for windows of the built-in tool-tip class, which keeps them out of
    // HeadlessMainWindow.
    bool toolTip = false;
    LONG_PTR userData = 0;
    std::vector<win32_host::cToolTipTool> tools;     // tool-tip windows only
};

// Guards Classes(), Records() and gFailCreations. No code here calls DefWindowProcA or
// CreateHeadlessWindow while holding it.
std::mutex gLock;
int gFailCreations = 0;
std::atomic<HWND> gActiveWindow{nullptr};
std::atomic<HWND> gForegroundWindow{nullptr};
std::atomic<HWND> gFocusWindow{nullptr};

// Function-local so that they are made before, and destroyed after, any caller's statics.
std::map<std::wstring, WNDPROC>& Classes()
{
    static std::map<std::wstring, WNDPROC> classes;
    return classes;
}

std::map<HWND, cWindowRecord>& Records()
{
    static std::map<HWND, cWindowRecord> records;
    return records;
}

// Zero-extends each byte to a wchar_t, so only single-byte text maps one to one. A null pointer
// gives an empty string.
std::wstring Widened(const char* text)
{
    std::wstring wide;
    for (; text != nullptr && *text != '\0'; ++text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return wide;
}

// The window's record under gLock, or null; a destroyed window's record is dropped here.
cWindowRecord* FindRecord(HWND window)
{
    auto found = Records().find(window);
    if (found == Records().end())
        return nullptr;
    if (!IsWindow(window)) {
        Records().erase(found);
        return nullptr;
    }
    return &found->second;
}

LRESULT ToolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lock is taken only after this test. So DefWindowProcA, which on WM_CLOSE destroys the
    // window and sends WM_DESTROY back here, runs without gLock.
    if (message != TTM_ADDTOOLW && message != TTM_DELTOOLW)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr || info == nullptr)
        return FALSE;
    auto sameTool = [info](const win32_host::cToolTipTool& tool) {
        return tool.owner == info->hwnd && tool.id == info->uId;
    };
    // Deleting removes every tool with the same owner and id and returns 0. Adding appends with no
    // duplicate check and returns TRUE; a null text is stored as empty.
    if (message == TTM_DELTOOLW) {
        std::erase_if(record->tools, sameTool);
        return 0;
    }
    record->tools.push_back({info->hwnd, info->uId, info->rect, info->lpszText != nullptr ? info->lpszText : L""});
    return TRUE;
}

WNDPROC FindProcedure(const std::wstring& className)
{
    // The built-in name is checked before the registry, so a class registered under that exact
    // name is never used for creation.
    if (className == Widened(TOOLTIPS_CLASSA))
        return &ToolTipProcedure;
    auto found = Classes().find(className);
    return found != Classes().end() ? found->second : nullptr;
}

}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(gLock);
    if (!Classes().emplace(windowClass->lpszClassName, windowClass->lpfnWndProc).second)
        return 0;
    // The value follows the number of registered classes after the insert: the first registration
    // into an empty registry gives 0xC001. It is never 0 on success.
    return static_cast<ATOM>(0xC000 + Classes().size());
}

BOOL UnregisterClassW(const wchar_t* className, HINSTANCE)
{
    std::lock_guard<std::mutex> guard(gLock);
    return className != nullptr && Classes().erase(className) != 0 ? TRUE : FALSE;
}

HICON LoadIconW(HINSTANCE, const wchar_t* name)
{
    // The name pointer itself is the handle, so MAKEINTRESOURCEW(id) gives a handle whose value is
    // id.
    return const_cast<wchar_t*>(name);
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*)
{
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> guard(gLock);
        // Checked before the class lookup, so a pending failure is spent even for an unknown class
        // name.
        if (gFailCreations > 0) {
            --gFailCreations;
            return nullptr;
        }
        procedure = FindProcedure(Widened(className));
    }
    if (procedure == nullptr)
        return nullptr;
    // Made on the calling thread. The record is stored later under a second lock; until then,
    // lookups of this handle find nothing.
    HWND window = win32_host::CreateHeadlessWindow(procedure);
    // CW_USEDEFAULT in x zeroes both coordinates, and in width both extents. Otherwise 10, 20,
    // 300, 200 gives the rectangle {10, 20, 310, 220}.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    cWindowRecord record;
    record.toolTip = procedure == &ToolTipProcedure;
    record.state = {style, exStyle, parent, {x, y, x + width, y + height},
                    windowName != nullptr ? windowName : "", (style & WS_VISIBLE) != 0, -1, nullptr, 0, 0};
    std::lock_guard<std::mutex> guard(gLock);
    Records()[window] = record;
    return window;
}

BOOL AdjustWindowRect(RECT* rectangle, DWORD, BOOL)
{
    return rectangle != nullptr ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return 0;
    // Only these two indexes are kept; any other index reads 0.
    if (index == GWLP_USERDATA)
        return record->userData;
    if (index == GWL_EXSTYLE)
        return record->state.exStyle;
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return 0;
    if (index == GWLP_USERDATA)
        return std::exchange(record->userData, value);
    if (index == GWL_EXSTYLE)
        return std::exchange(record->state.exStyle, static_cast<DWORD>(value));
    return 0;
}

BOOL ShowWindow(HWND window, int command)
{
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return FALSE;
    BOOL wasVisible = record->state.visible ? TRUE : FALSE;
    // Every command but SW_HIDE counts as visible, the minimising ones included. The return value
    // is the visibility before the call.
    record->state.visible = command != SW_HIDE;
    record->state.lastShowCommand = command;
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return FALSE;
    ++record->state.updates;
    return TRUE;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    return record != nullptr && record->state.visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return FALSE;
    // Only the last ShowWindow command decides this. SetWindowPos leaves it alone, so hiding with
    // SWP_HIDEWINDOW keeps a minimised window iconic.
    const int command = record->state.lastShowCommand;
    return command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return FALSE;
    RECT& rect = record->state.rect;
    // Moving keeps the old width and height, and sizing then measures from the corner that may
    // have just moved. With {10, 20, 310, 220}, SWP_NOMOVE and 50 by 60 give {10, 20, 60, 80}.
    if ((flags & SWP_NOMOVE) == 0) {
        rect = {x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    if (flags & SWP_SHOWWINDOW)
        record->state.visible = true;
    // Tested after SWP_SHOWWINDOW, so with both flags set the window ends up hidden.
    if (flags & SWP_HIDEWINDOW)
        record->state.visible = false;
    // insertAfter is only recorded; no z-order is kept.
    record->state.lastInsertAfter = insertAfter;
    record->state.lastPositionFlags = flags;
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rectangle)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    if (record == nullptr || rectangle == nullptr)
        return FALSE;
    *rectangle = record->state.rect;
    return TRUE;
}

BOOL SetWindowTextA(HWND window, const char* text)
{
    std::lock_guard<std::mutex> guard(gLock);
    cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return FALSE;
    record->state.text = text != nullptr ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND window, char* text, int capacity)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    if (record == nullptr || text == nullptr || capacity <= 0)
        return 0;
    // Copies at most capacity - 1 characters and always terminates. For example, "title" with
    // capacity 3 gives "ti" and returns 2.
    int length = std::min(static_cast<int>(record->state.text.size()), capacity - 1);
    std::copy_n(record->state.text.data(), length, text);
    text[length] = '\0';
    return length;
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    return record != nullptr ? record->state.parent : nullptr;
}

HWND GetAncestor(HWND window, UINT flags)
{
    if (!IsWindow(window))
        return nullptr;
    HWND parent = GetParent(window);
    // Any flags other than GA_PARENT walk the parent links to the top, so a window with no parent
    // is its own root.
    if (flags == GA_PARENT)
        return parent;
    while (parent != nullptr) {
        window = parent;
        parent = GetParent(window);
    }
    return window;
}

HWND SetActiveWindow(HWND window)
{
    bool ours;
    {
        std::lock_guard<std::mutex> guard(gLock);
        ours = FindRecord(window) != nullptr;
    }
    // Only a window with a record here brings the foreground along. Activating null or an unknown
    // handle changes just the active window.
    if (ours)
        gForegroundWindow.store(window);
    return gActiveWindow.exchange(window);
}

HWND GetActiveWindow()
{
    return gActiveWindow.load();
}

BOOL SetForegroundWindow(HWND window)
{
    gForegroundWindow.store(window);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return gForegroundWindow.load();
}

HWND SetFocus(HWND window)
{
    return gFocusWindow.exchange(window);
}

HWND GetFocus()
{
    return gFocusWindow.load();
}

namespace win32_host {

bool WindowState(HWND window, cWindowState* state)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(window);
    if (record == nullptr)
        return false;
    *state = record->state;
    return true;
}

std::vector<cToolTipTool> ToolTipTools(HWND toolTip)
{
    std::lock_guard<std::mutex> guard(gLock);
    const cWindowRecord* record = FindRecord(toolTip);
    return record != nullptr ? record->tools : std::vector<cToolTipTool>{};
}

void FailWindowCreation(int count)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Replaces the pending count rather than adding to it; 0 cancels it.
    gFailCreations = count;
}

HWND HeadlessMainWindow()
{
    std::lock_guard<std::mutex> guard(gLock);
    // Walks in handle order, erasing the records of destroyed windows on the way. Returns the
    // first window that is neither a tool tip nor a child.
    for (auto it = Records().begin(); it != Records().end();) {
        if (!IsWindow(it->first)) {
            it = Records().erase(it);
            continue;
        }
        if (!it->second.toolTip && it->second.state.parent == nullptr)
            return it->first;
        ++it;
    }
    return nullptr;
}

}

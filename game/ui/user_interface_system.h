#pragma once
// UserInterfaceSystem: the menus and HUD pages driven from Lua. So far its page history: the
// ids of the pages shown, the current one last. Made by the game application's Init.

#include <cstdint>
#include <vector>

class UserInterfaceSystem {
public:
    static constexpr uint32_t kNullPageId = 0;

    // The page on top of the history, kNullPageId when it is empty.
    uint32_t GetCurrentPageId() const { return m_history.empty() ? kNullPageId : m_history.back(); }
    // Pushes the page on the history.
    void changeToPage(uint32_t pageId) { m_history.push_back(pageId); }

    const std::vector<uint32_t>& PageHistory() const { return m_history; }

private:
    std::vector<uint32_t> m_history;
};

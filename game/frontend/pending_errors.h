#pragma once
// PendingErrors: the game's one queue of errors raised where no popup may show them yet (the
// start-up screens, the start page, a race that is being left), each kept until its popup has been
// answered. They show one at a time, the most important (the lowest number) first, each once the
// popup before it has been answered: a kept error never replaces a popup on screen, none of two
// raised at one moment is dropped for the other, and one that a more important error replaces on
// screen shows again once that one is answered. A failed save's or leaderboard write's error shows
// in a race or the menus; the error of a race that was left (its session lost, its level not
// loaded) only in the menus, and while it waits nothing less important shows before it. Main
// thread only.

#include "game/frontend/error_popup_manager.h"

#include <bitset>
#include <cstdint>

class PendingErrors {
public:
    // Where the popup is asked to show.
    enum class eWhere { kRace, kMenus };

    // The game's queue, made on first use.
    static PendingErrors& Get();

    // Keeps the error until its popup is answered; an error kept already is kept once; a number
    // outside the table is ignored. AddForMenus: the error shows only in the menus.
    void Add(int32_t error);
    void AddForMenus(int32_t error);
    bool Empty() const { return m_errors.none(); }
    bool Holds(int32_t error) const;
    // The most important kept error; ErrorPopupManager::kNoError when none.
    int32_t Next() const;
    // Once per tick where a popup may show: follows the popup it showed last (answered, or replaced
    // by a more important error), and while `popup` shows no error, shows the most important kept
    // error when it may show `here`. The error it showed; kNoError when none.
    int32_t ShowNext(ErrorPopupManager& popup, eWhere here);
    // Keeps nothing and follows no popup.
    void Clear();

private:
    void Keep(int32_t error, bool menusOnly);

    std::bitset<ErrorPopupManager::kErrorCount> m_errors;
    std::bitset<ErrorPopupManager::kErrorCount> m_menusOnly;
    int32_t m_showing = ErrorPopupManager::kNoError;   // the error of the popup it showed last
    bool m_showingForMenus = false;
};

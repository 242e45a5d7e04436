#pragma once
// PendingErrors: errors raised while no popup may show them (the start-up screens, the start
// page), each kept until it has shown. They show one at a time, the most important (the lowest
// number) first, and only while the popup shows no error: a kept error never replaces a popup on
// screen, and none of two raised at one moment is dropped for the other.

#include "game/frontend/error_popup_manager.h"

#include <bitset>
#include <cstdint>

class PendingErrors {
public:
    // Keeps the error until it shows; an error kept already is kept once; a number outside the
    // table is ignored.
    void Add(int32_t error);
    bool Empty() const { return m_errors.none(); }
    // While `popup` shows no error: shows the most important kept error, which is no longer kept.
    // While it shows one, that error is no longer kept: the player reads it already.
    void ShowNext(ErrorPopupManager& popup);

private:
    std::bitset<ErrorPopupManager::kErrorCount> m_errors;
};

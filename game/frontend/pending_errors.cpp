/*
 * Keeps raised errors as bits in two bitsets, one for every kept error and one for those that may
 * show only in the menus, and hands them one at a time to the ErrorPopupManager through ShowNext.
 * Add and AddForMenus both go through Keep, which drops numbers outside the popup's table. Next
 * scans upward from 0, so the lowest number wins. ShowNext also remembers the error it showed
 * last, so it can keep that error again if a lower-numbered popup took its place.
 */
#include "game/frontend/pending_errors.h"

PendingErrors& PendingErrors::Get()
{
    static PendingErrors errors;
    return errors;
}

void PendingErrors::Add(int32_t error)
{
    Keep(error, false);
}

void PendingErrors::AddForMenus(int32_t error)
{
    Keep(error, true);
}

void PendingErrors::Keep(int32_t error, bool menusOnly)
{
    // A number outside 0 to kErrorCount - 1 would make bitset::set throw std::out_of_range, so it
    // is dropped here instead.
    if (error < 0 || error >= ErrorPopupManager::kErrorCount)
        return;
    m_errors.set(std::size_t(error));
    // A later Add of the same error never clears this bit, so an error once kept for the menus
    // stays menus-only until it shows or Clear runs.
    if (menusOnly)
        m_menusOnly.set(std::size_t(error));
}

bool PendingErrors::Holds(int32_t error) const
{
    return error >= 0 && error < ErrorPopupManager::kErrorCount && m_errors.test(std::size_t(error));
}

int32_t PendingErrors::Next() const
{
    for (int32_t error = 0; error < ErrorPopupManager::kErrorCount; ++error) {
        if (m_errors.test(std::size_t(error)))
            return error;
    }
    return ErrorPopupManager::kNoError;
}

int32_t PendingErrors::ShowNext(ErrorPopupManager& popup, eWhere here)
{
    const int32_t shown = popup.ShownError();
    if (m_showing != ErrorPopupManager::kNoError && shown != m_showing) {
        // Only a more important error can have replaced it; a less important one came after its
        // answer.
        if (shown < m_showing)
            Keep(m_showing, m_showingForMenus);
        m_showing = ErrorPopupManager::kNoError;
    }
    if (shown != ErrorPopupManager::kNoError) {
        // The player reads it already: raised again meanwhile, it does not show twice.
        m_errors.reset(std::size_t(shown));
        m_menusOnly.reset(std::size_t(shown));
        return ErrorPopupManager::kNoError;
    }
    const int32_t next = Next();
    if (next == ErrorPopupManager::kNoError)
        return next;
    const bool forMenus = m_menusOnly.test(std::size_t(next));
    // Next is not searched further, so a waiting menus-only error blocks every higher number
    // outside the menus; e.g. with 2 (menus) and 5 kept, nothing shows in a race.
    if (forMenus && here != eWhere::kMenus)
        return ErrorPopupManager::kNoError;
    m_errors.reset(std::size_t(next));
    m_menusOnly.reset(std::size_t(next));
    popup.ShowError(next);
    m_showing = next;
    m_showingForMenus = forMenus;
    return next;
}

void PendingErrors::Clear()
{
    m_errors.reset();
    m_menusOnly.reset();
    m_showing = ErrorPopupManager::kNoError;
}

#include "game/frontend/pending_errors.h"

void PendingErrors::Add(int32_t error)
{
    if (error >= 0 && error < ErrorPopupManager::kErrorCount)
        m_errors.set(std::size_t(error));
}

void PendingErrors::ShowNext(ErrorPopupManager& popup)
{
    if (const int32_t shown = popup.ShownError(); shown != ErrorPopupManager::kNoError) {
        m_errors.reset(std::size_t(shown));
        return;
    }
    for (std::size_t error = 0; error < m_errors.size(); ++error) {
        if (m_errors.test(error)) {
            m_errors.reset(error);
            popup.ShowError(int32_t(error));
            return;
        }
    }
}

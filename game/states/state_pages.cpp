/*
 * Keeps the installed builders in a function-local static, made on first use, and hands out raw
 * pointers to them.
 */
#include "game/states/state_pages.h"

namespace {

std::shared_ptr<StatePages>& InstalledPages()
{
    static std::shared_ptr<StatePages> pages;
    return pages;
}

}  // namespace

void SetStatePages(std::shared_ptr<StatePages> pages)
{
    InstalledPages() = std::move(pages);
}

StatePages* GetStatePages()
{
    return InstalledPages().get();
}

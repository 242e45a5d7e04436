#pragma once
// The saving icon: a fade of its opacity towards 1 (shown) or 0 (hidden) over one second. So far
// its least form: the target of the last request, which no page draws yet.

enum class SavingIconFade { None, Show, Hide };

void ShowSavingIcon();
void HideSavingIcon();
// The last request; None before the first.
SavingIconFade LastSavingIconFade();

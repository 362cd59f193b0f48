#pragma once

// Registers the popups' components (Popup_RangeCopy, Popup_Setting, QuendrixBannerController)
// by type name, so that the popup templates can name them. Explicit rather than static
// initialisers, which the linker drops from static libraries. Safe to call again.
void RegisterPopupComponents();

/*
 * Ties three component classes to name strings in the engine's registry; a template that names one
 * depends on this call having run first.
 */
#include "popups/PopupComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "popups/Popup_RangeCopy.h"
#include "popups/Popup_Setting.h"
#include "popups/QuendrixBannerController.h"

void RegisterPopupComponents() {
  engine::ComponentRegistry::Register<Popup_RangeCopy>("Popup_RangeCopy");
  engine::ComponentRegistry::Register<Popup_Setting>("Popup_Setting");
  engine::ComponentRegistry::Register<QuendrixBannerController>("QuendrixBannerController");
}

#include "editor/EditorArrangement.h"

#include <optional>

#include "editor/ArrangedNodes.h"
#include "editor/EditorMessage.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "editor/TouchLandscapeArrangement.h"
#include "editor/UprightArrangement.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"

namespace {

struct Following {
  bool resizes = false;
};

}  // namespace

void EditorArrangement::Apply(engine::Node& screenRoot) {
  Following& following = engine::Engine::Current().Statics<Following>();
  if (!following.resizes) {
    following.resizes = true;
    // Registered after the start scene's own listener, so the roots are already scaled for the
    // new size when this one runs. It holds nothing of the screen: it finds the open one.
    engine::Device::AddScreenSizeListener([](int, int) {
      if (Layout_Title* screen = Layout_Title::self().get()) Apply(screen->node());
    });
  }
  ArrangedNodes::RestoreTemplate();
  // Undocking asks for the readout to be drawn again, at the end of the frame, after whatever
  // arrangement docks it anew below.
  HandReadout::Dock(std::nullopt);
  EditorMessage::SetRoom(std::nullopt);
  if (UprightArrangement::Upright())
    UprightArrangement::Arrange(screenRoot);
  else if (TouchLandscapeArrangement::Suits())
    TouchLandscapeArrangement::Arrange(screenRoot);
}

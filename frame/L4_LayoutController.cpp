#include "frame/L4_LayoutController.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeapWarmer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "frame/L4_LayoutBase.h"
#include "frame/L4_PopupBase.h"
#include "frame/L4_SystemLayout.h"
#include "l4/services/L4_Asset.h"

namespace {

struct LayoutControllerState {
  engine::Ref<engine::Node> TF;
  std::string activeLayoutName;
};

// What the largest layout, the editor, takes of fresh heap while it is built and first drawn:
// about 2,100 pages that its build and its first frame write for the first time.
constexpr size_t kLayoutHeapBytes = 9 * 1024 * 1024;

LayoutControllerState& State() { return engine::Engine::Current().Statics<LayoutControllerState>(); }

// The second piece of a name split at "_" ("Title" of "Layout_Title"), or nothing when the
// name holds no "_".
std::optional<std::string> FolderPiece(const std::string& name) {
  const size_t first = name.find('_');
  if (first == std::string::npos) return std::nullopt;
  const size_t second = name.find('_', first + 1);
  return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

engine::Node* L4_LayoutController::TF() { return State().TF.get(); }
const std::string& L4_LayoutController::activeLayoutName() { return State().activeLayoutName; }

void L4_LayoutController::Initialize() {
  State().TF = &node();
  // Whatever the scene held here at design time goes; the count is taken first because the
  // children stay in place until the end of the frame.
  const size_t count = node().childCount();
  for (size_t i = 0; i < count; ++i) engine::Destroy(node().child(i));
}

void L4_LayoutController::ChangeLayout(const std::string& layoutName) {
  // The frame that builds the new layout should not page in fresh memory as well: the fully
  // black frame before it does that ahead (see HeapWarmer).
  L4_SystemLayout::BlackOut([layoutName] { ShowLayout(layoutName); },
                            [] { engine::HeapWarmer::Warm(kLayoutHeapBytes); });
  // The new layout's template is read now, while the screen fades out, and not in the frame
  // after the black-out: the fade's length is counted from this frame's start, so the reading
  // (tens of milliseconds for the editor) adds nothing to the time until the layout shows. Only a
  // registered template from the packaged resources is read ahead; anything else is read, and
  // any failure logged, once, when the layout is shown.
  const auto& added = L4_Asset::GetAddedList();
  if (auto it = added.find(layoutName); it != added.end() && it->second == L4_Asset::AssetType::Resources)
    L4_Asset::LoadTemplate(layoutName);
}

void L4_LayoutController::ShowLayout(const std::string& layoutName) {
  engine::Node* tf = TF();
  if (!tf) {
    engine::Log::Error("L4_LayoutController: ChangeLayout before Initialize");
    L4_SystemLayout::BlackIn();
    return;
  }
  // The old layout and every open popup go together. Destruction takes effect at the end of
  // the frame, so the children can be walked by index over the count taken now.
  const size_t count = tf->childCount();
  for (size_t i = 0; i < count; ++i) engine::Destroy(tf->child(i));

  engine::Node* layout = CreateNode(layoutName, layoutName);
  if (!layout) {
    // There is nothing to show, but the screen must not stay black: the user would be left
    // with a dead app and no clue. The fade comes back over the empty controller.
    engine::Log::Error("L4_LayoutController:「" + layoutName + "」のノードが見つかりません");
    L4_SystemLayout::BlackIn();
    return;
  }
  Place(*layout, 0);
  if (auto* base = layout->GetComponent<L4_LayoutBase>()) {
    base->OnActiveLayout();
  } else {
    engine::Log::Error("L4_LayoutController:「" + layoutName + "」に L4_LayoutBase がありません");
  }
  // Set only now: during OnActiveLayout the field still names the previous layout.
  State().activeLayoutName = layoutName;
  L4_SystemLayout::BlackIn();
}

void L4_LayoutController::OpenPopup(const std::string& popupName) {
  if (!TF()) {
    engine::Log::Error("L4_LayoutController: OpenPopup before Initialize");
    return;
  }
  engine::Node* popup = CreateNode(popupName, State().activeLayoutName);
  if (!popup) {
    engine::Log::Error("L4_LayoutController:「" + popupName + "」のノードが見つかりません");
    return;
  }
  // Smaller z is nearer the camera: the popup stands 1000 units in front of the layout.
  Place(*popup, -1000);
  if (auto* base = popup->GetComponent<L4_PopupBase>()) {
    base->OnActivePopup();
  } else {
    engine::Log::Error("L4_LayoutController:「" + popupName + "」に L4_PopupBase がありません");
  }
}

engine::Node* L4_LayoutController::CreateNode(const std::string& name, const std::string& folderSource) {
  if (L4_Asset::IsAdded(name)) return L4_Asset::Instantiate(name);

  const std::optional<std::string> folder = FolderPiece(folderSource);
  if (!folder) return nullptr;
  const std::string path = "Layout/" + *folder + "/" + name;
  const std::shared_ptr<engine::NodeTemplate> tmpl = engine::Resources::LoadNodeTemplate(path);
  if (!tmpl || !tmpl->root()) return nullptr;
  engine::Node* copy = engine::Instantiate(*tmpl->root(), TF());
  engine::Log::Warning(name + "は L4_Asset に Add されていません。命名規則によるロードをします。");
  return copy;
}

void L4_LayoutController::Place(engine::Node& copy, float z) {
  copy.SetParent(TF(), false);
  copy.transform().SetLocalScale({1, 1, 1});
  copy.transform().SetLocalPosition({0, 0, z});
}

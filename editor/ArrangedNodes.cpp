/*
 * Rearranges the nodes of a screen built from a template, and can put the template back. Each
 * change to a node is preceded by Remember, which saves its placement in state held by the current
 * engine, and RestoreTemplate plays that back. Rows go through RowOf, MeasureRow and LayRow in
 * this order, as LayRow relies on the scale and height MeasureRow leaves in the row. Restore
 * before arranging again: StretchFaces and the chart frame multiply the scale they find, so
 * repeated passes would add up.
 */
#include "editor/ArrangedNodes.h"

#include <algorithm>

#include "editor/CellController.h"
#include "editor/CellPaths.h"
#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

// The template's own placement of a node that an arrangement moved.
struct Original {
  engine::Ref<engine::Node> node;
  engine::Vec3 position;
  engine::Vec3 scale;
  bool active = true;
};

struct Originals {
  std::vector<Original> nodes;
};

Originals& State() { return engine::Engine::Current().Statics<Originals>(); }

// Hand labels are this share of a cell's height, at most this many units tall, and the widest
// label ("AQo") is about this many of its ems wide.
constexpr float kLabelShare = 0.55f;
constexpr float kLabelHeight = 11;  // a label's height at scale 1
constexpr float kLargestLabel = 3.0f;
constexpr float kWidestLabelEms = 2.15f;

// Gathers the box of a subtree in the group's own coordinates. The group's position is left out,
// because Place later chooses a new one. Only positions are summed on the way down; node scales
// are not read.
void Collect(const engine::Node& node, float x, float y, bool isGroup, ArrangedNodes::Box& box) {
  const engine::Vec3 p = node.transform().localPosition();
  if (!isGroup) {
    x += p.x;
    y += p.y;
  }
  if (const auto* collider = node.GetComponent<engine::BoxCollider>()) {
    const engine::Vec3 size = collider->size();
    box.Add(x - size.x / 2, y - size.y / 2, x + size.x / 2, y + size.y / 2);
  } else if (node.GetComponent<engine::TextMesh>()) {
    // A text without a collider adds just its position as a point, since its drawn width is not
    // measured here.
    box.Add(x, y, x, y);
  }
  for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), x, y, false, box);
}

}  // namespace

void ArrangedNodes::Box::Add(float x0, float y0, float x1, float y1) {
  // The first rectangle replaces the box outright; merging it would mix in the values an empty box
  // happens to hold.
  if (empty) {
    *this = {x0, x1, y0, y1, false};
    return;
  }
  left = std::min(left, x0);
  right = std::max(right, x1);
  bottom = std::min(bottom, y0);
  top = std::max(top, y1);
}

void ArrangedNodes::Remember(engine::Node& node) {
  // The first save wins. A later call may come when the node has already been moved, and saving
  // again would lose the template's placement.
  for (const Original& original : State().nodes)
    if (original.node.get() == &node) return;
  State().nodes.push_back(
      {&node, node.transform().localPosition(), node.transform().localScale(), node.activeSelf()});
}

void ArrangedNodes::RestoreTemplate() {
  for (const Original& original : State().nodes) {
    engine::Node* node = original.node.get();
    // A reference that no longer leads to a node is passed over, and the others are still
    // restored.
    if (!node) continue;
    node->transform().SetLocalPosition(original.position);
    node->transform().SetLocalScale(original.scale);
    node->SetActive(original.active);
  }
  // Emptied so that the next arrangement saves the nodes anew.
  State().nodes.clear();
}

ArrangedNodes::Box ArrangedNodes::BoundsOf(const engine::Node& group) {
  Box box;
  Collect(group, 0, 0, true, box);
  return box;
}

std::optional<ArrangedNodes::Item> ArrangedNodes::ItemAt(engine::Node& root, const char* path) {
  engine::Node* node = root.Find(path);
  if (!node) return std::nullopt;
  Box box = BoundsOf(*node);
  // A box this narrow, such as that of a lone text, is given room around it: a point at (10, 0)
  // becomes -60 to 80 across and -12 to 12 in height.
  if (box.width() < 1) {
    box.left -= 70;
    box.right += 70;
    box.bottom -= 12;
    box.top += 12;
  }
  return Item{node, box};
}

ArrangedNodes::Row ArrangedNodes::RowOf(engine::Node& root, float largest,
                                        std::initializer_list<const char*> paths) {
  Row row;
  row.largest = largest;
  for (const char* path : paths)
    if (std::optional<Item> item = ItemAt(root, path)) row.items.push_back(*item);
  return row;
}

void ArrangedNodes::StretchFaces(engine::Node& node, float factorX, float factorY) {
  const bool face = node.name() == "Face" || node.name() == "Fill" || node.name() == "Ring";
  // Colliders and the named face sprites grow, while labels and icons that are neither are not
  // scaled themselves.
  if (node.GetComponent<engine::BoxCollider>() || (face && node.GetComponent<engine::SpriteRenderer>())) {
    Remember(node);
    engine::Vec3 scale = node.transform().localScale();
    scale.x *= factorX;
    scale.y *= factorY;
    node.transform().SetLocalScale(scale);
  }
  for (size_t i = 0; i < node.childCount(); ++i) StretchFaces(*node.child(i), factorX, factorY);
}

void ArrangedNodes::Place(engine::Node& group, const Box& box, float scale, float x, float y) {
  Remember(group);
  const engine::Vec3 old = group.transform().localPosition();
  // Shifts the group so that the centre of its box, not its origin, lands on the point. With a box
  // centre at 20, scale 2 and x 100, the origin goes to 60, and 60 + 2 * 20 is 100.
  group.transform().SetLocalPosition({x - scale * box.centreX(), y - scale * box.centreY(), old.z});
  group.transform().SetLocalScale({scale, scale, group.transform().localScale().z});
}

void ArrangedNodes::PlaceControl(engine::Node& control, const Box& box, float scale, float x, float y,
                                 float side) {
  Place(control, box, scale, x, y);
  const float width = box.width() * scale, height = box.height() * scale;
  // Factors only enlarge. A box 40 wide at scale 0.5 covers 20, so a side of 30 gives 1.5; a box
  // of no width keeps 1, which avoids dividing by zero.
  const float fx = width > 0 && width < side ? side / width : 1.0f;
  const float fy = height > 0 && height < side ? side / height : 1.0f;
  if (fx > 1 || fy > 1) StretchFaces(control, fx, fy);
}

void ArrangedNodes::MeasureRow(Row& row, float width, float controlSide, float shrink, float gap) {
  // The smallest control side turned back into box units at the largest scale, so it can be
  // compared with the unscaled box widths. It divides by row.largest, which must not be zero.
  const float narrowest = controlSide * shrink / row.largest;
  float natural = 0;
  for (const Item& item : row.items) natural += std::max(item.box.width(), narrowest);
  const float gaps = gap * float(row.items.size() > 0 ? row.items.size() - 1 : 0);
  // Gaps do not scale, so they come off the width first. Two items 100 wide with a gap of 20 in
  // 300 units give 280 / 200 = 1.4, unless the row's largest scale is smaller. The floor of 1
  // covers an empty row.
  row.scale = std::min(row.largest * shrink, (width - gaps) / std::max(natural, 1.0f));
  row.height = 0;
  for (const Item& item : row.items)
    row.height =
        std::max({row.height, item.box.height() * row.scale, row.controls ? controlSide * shrink : 0.0f});
}

void ArrangedNodes::LayRow(Row& row, float width, float centreX, float top, float controlSide, float shrink,
                           float gap) {
  if (row.items.empty()) return;
  const float side = controlSide * shrink;
  // The same minimum width PlaceControl stretches to, so the space set aside matches what is
  // drawn.
  const auto widthOf = [&](const Item& item) { return std::max(item.box.width() * row.scale, side); };
  float total = gap * float(row.items.size() - 1);
  for (const Item& item : row.items) total += widthOf(item);
  // A row that fits is centred. A wider one starts at the left edge of the width and runs on to
  // the right.
  float x = centreX - std::min(total, width) / 2;
  const float y = top - row.height / 2;
  for (const Item& item : row.items) {
    const float w = widthOf(item);
    PlaceControl(*item.node, item.box, row.scale, x + w / 2, y, side);
    x += w + gap;
  }
}

void ArrangedNodes::PlaceChart(engine::Node& root, float left, float top, float width, float height) {
  engine::Node* table = root.Find("Table");
  engine::Node* cellBase = root.Find(TitlePaths::kTableBase);
  if (!table || !cellBase) return;
  // The cells' area in the template, from the cell template's place and the cells' spacing.
  const engine::Vec3 first = cellBase->transform().localPosition();
  // The cell's position is its centre, so half a cell leads to the chart's outer edge.
  const float chartLeft = first.x - Layout_Title::kCellWidth / 2;
  const float chartTop = first.y + Layout_Title::kCellHeight / 2;
  const float scaleX = width / (Layout_Title::kCellWidth * 13);
  const float scaleY = height / (Layout_Title::kCellHeight * 13);
  Remember(*table);
  // Sends a template point p to left + (p - chartLeft) * scaleX. With chartLeft -130, scaleX 2 and
  // left 10 the table goes to 270, and its edge lands at 270 - 260 = 10.
  table->transform().SetLocalPosition(
      {left - chartLeft * scaleX, top - chartTop * scaleY, table->transform().localPosition().z});
  table->transform().SetLocalScale({scaleX, scaleY, 1});
  float label = std::min(kLargestLabel, kLabelShare * Layout_Title::kCellHeight * scaleY / kLabelHeight);
  if (engine::Node* name = cellBase->Find(CellPaths::kHandName))
    if (const auto* text = name->GetComponent<engine::TextMesh>(); text && text->emUnits() > 0)
      label = std::min(label, Layout_Title::kCellWidth * scaleX / (kWidestLabelEms * text->emUnits()));
  for (const engine::Ref<CellController>& ref : Layout_Title::state().cellControllers) {
    CellController* cell = ref.get();
    if (!cell) continue;
    for (const char* part : {CellPaths::kHandName, "EquityValue"}) {
      if (engine::Node* text = cell->node().Find(part)) {
        Remember(*text);
        // Dividing by the table's scale cancels its stretch, so letters keep their proportions
        // when the two axes differ: label 3 at scaleX 2 is set to 1.5 and shows as 3.
        text->transform().SetLocalScale({label / scaleX, label / scaleY, 1});
      }
    }
  }
  if (engine::Node* frame = root.Find("ChartFrame")) {
    Remember(*frame);
    // The frame is placed by the same mapping as the table's cells, which keeps it aligned with
    // them.
    const engine::Vec3 p = frame->transform().localPosition(), s = frame->transform().localScale();
    frame->transform().SetLocalPosition(
        {left + (p.x - chartLeft) * scaleX, top + (p.y - chartTop) * scaleY, p.z});
    frame->transform().SetLocalScale({s.x * scaleX, s.y * scaleY, s.z});
  }
}

void ArrangedNodes::FillScreen(engine::Node& root, float screenWidth, float screenHeight) {
  for (const char* path : {"Panel", TitlePaths::kTitle}) {
    if (engine::Node* node = root.Find(path)) {
      // Saves the active flag before hiding, so RestoreTemplate shows only what was showing
      // before.
      Remember(*node);
      node->SetActive(false);
    }
  }
  // The background's sprite is 100 units square, centred on the screen; it keeps its template
  // size where that is larger already.
  if (engine::Node* background = root.Find("Background")) {
    Remember(*background);
    const engine::Vec3 s = background->transform().localScale();
    // The extra 1 is one sprite width to spare: a screen 800 wide gives scale 9, or 900 units, 50
    // beyond each side.
    background->transform().SetLocalScale(
        {std::max(s.x, screenWidth / 100 + 1), std::max(s.y, screenHeight / 100 + 1), s.z});
  }
}

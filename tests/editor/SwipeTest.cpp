// Fast swipes across the chart: the pointer reports only a few positions, far apart, and every
// cell that the straight path between two of them passes over must be entered, in order, and
// painted. Each case is checked against a reference worked out from the grid's geometry alone
// (the cells' centres and pitch), not from the colliders the event system casts against.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "engine/input/PointerEnterHandler.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"

namespace {

// Writes the hand of every cell whose hit area the pointer enters.
class EnterLog : public engine::ComponentT<EnterLog>, public engine::PointerEnterHandler {
 public:
  std::vector<std::string>* log = nullptr;
  std::string hand;
  void OnPointerEnter(const engine::PointerEventData&) override { log->push_back(hand); }
};

// A point given by a cell and an offset in cells (x to the right, y down the chart), so that a
// point can lie off a cell's centre or outside the chart.
struct Point {
  const char* hand;
  float dx = 0;
  float dy = 0;
};

struct SwipeCase {
  const char* name;
  std::vector<Point> points;  // pressed at the first, moved through the others, lifted at the last
  std::vector<const char*> suits = {"s", "h", "d", "c"};
  const char* action = nullptr;  // a mix other than the tool's opening one: this action at `value`
  float value = 0;
};

void PrintTo(const SwipeCase& swipe, std::ostream* out) { *out << swipe.name; }

class SwipeTest : public EditorFixture, public ::testing::WithParamInterface<SwipeCase> {
 public:
  SwipeTest() {
    UsePointer();
    OpenScreen();
    Frame(2);  // the cells' pointer components wait 0.01 s after they became active
    origin = At(HandChart::HandAt(0, 0));
    const engine::Vec2 right = At(HandChart::HandAt(0, 1));
    const engine::Vec2 down = At(HandChart::HandAt(1, 0));
    column = {right.x - origin.x, right.y - origin.y};
    row = {down.x - origin.x, down.y - origin.y};
    for (int r = 0; r < HandChart::kRows; ++r)
      for (int c = 0; c < HandChart::kRows; ++c) {
        const std::string& hand = HandChart::HandAt(r, c);
        auto* logger = Cell(hand).node().Find("ClickTarget")->AddComponent<EnterLog>();
        logger->log = &entered;
        logger->hand = hand;
      }
  }

  engine::Vec2 ToScreen(const Point& p) {
    const engine::Vec2 centre = At(p.hand);
    return {centre.x + column.x * p.dx + row.x * p.dy, centre.y + column.y * p.dx + row.y * p.dy};
  }

  // The cell under a point by the grid alone: the nearest centre along each axis, or "" off the
  // chart.
  std::string CellAt(engine::Vec2 p) const {
    const float c = ((p.x - origin.x) * column.x + (p.y - origin.y) * column.y) /
                    (column.x * column.x + column.y * column.y);
    const float r = ((p.x - origin.x) * row.x + (p.y - origin.y) * row.y) / (row.x * row.x + row.y * row.y);
    const int ci = static_cast<int>(std::floor(c + 0.5f));
    const int ri = static_cast<int>(std::floor(r + 0.5f));
    if (ci < 0 || ri < 0 || ci >= HandChart::kRows || ri >= HandChart::kRows) return "";
    return HandChart::HandAt(ri, ci);
  }

  // The cells that the path through the points passes, in order: the path sampled finely
  // (thousands of points per cell), each run of samples in one cell counted once.
  std::vector<std::string> Reference(const std::vector<engine::Vec2>& path) const {
    std::vector<std::string> cells;
    std::string last;
    const auto visit = [&](engine::Vec2 p) {
      const std::string cell = CellAt(p);
      if (cell != last && !cell.empty()) cells.push_back(cell);
      last = cell;
    };
    visit(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
      constexpr int kSamples = 100000;
      for (int k = 1; k <= kSamples; ++k) {
        const float t = float(k) / kSamples;
        visit({path[i - 1].x + (path[i].x - path[i - 1].x) * t,
               path[i - 1].y + (path[i].y - path[i - 1].y) * t});
      }
    }
    return cells;
  }

  engine::Vec2 origin, column, row;
  std::vector<std::string> entered;
};

TEST_P(SwipeTest, EveryCellThePathPassesIsEnteredInOrderAndPainted) {
  const SwipeCase& swipe = GetParam();
  for (std::string_view suit : HandChart::kSuitLetters) TouchController::targetSuit().Set(suit, false);
  for (const char* suit : swipe.suits) TouchController::targetSuit().Set(suit, true);
  if (swipe.action) TouchController::SetParameter(swipe.action, swipe.value);
  const ActionMix tool = TouchController::param();

  std::vector<engine::Vec2> path;
  for (const Point& p : swipe.points) path.push_back(ToScreen(p));
  const std::vector<std::string> expected = Reference(path);
  ASSERT_FALSE(expected.empty());

  // Every position of the swipe arrives in one frame, as from a fast hand.
  for (size_t i = 0; i < path.size(); ++i)
    engine::PointerInput::Enqueue(
        {0, i == 0 ? engine::PointerEvent::Down : engine::PointerEvent::Move, path[i]});
  engine::PointerInput::Enqueue({0, engine::PointerEvent::Up, path.back()});
  Frame(4);

  EXPECT_EQ(entered, expected);
  const std::set<std::string> painted(expected.begin(), expected.end());
  for (int r = 0; r < HandChart::kRows; ++r)
    for (int c = 0; c < HandChart::kRows; ++c) {
      const std::string& hand = HandChart::HandAt(r, c);
      SCOPED_TRACE(hand);
      const std::string_view type = HandChart::HandType(hand);
      for (const auto& [combo, mix] : Cell(hand).parameter) {
        const bool paint =
            painted.count(hand) && HandChart::IsComboSelected(TouchController::targetSuit(), type, combo);
        const ActionMix& want = paint ? tool : HandChart::FreshMix();
        for (std::string_view action : HandChart::kActionNames)
          EXPECT_EQ(*mix.Find(action), *want.Find(action)) << "combo " << combo << " " << action;
      }
    }
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(Layout_Title::CopyRange()));
}

const SwipeCase kSwipes[] = {
    {"TwoJumpsAcrossTheTopRow", {{"AA"}, {"A8s"}, {"A2s"}}},
    {"OneJumpAcrossARow", {{"A9o"}, {"92s"}}},
    {"BackAlongARow", {{"K2s"}, {"AKo"}}},
    {"OneJumpDownAColumn", {{"AKs"}, {"K2o"}}},
    {"DiagonalCornerToCorner", {{"AA", -0.3f, -0.2f}, {"22", 0.2f, 0.4f}}},
    {"ShallowDiagonalOverTwoRows", {{"AKo", 0, -0.3f}, {"K3s", 0.1f, 0.45f}}},
    {"LongDiagonalDownTheChart", {{"AQs", 0.2f, 0}, {"64o", -0.1f, 0}}},
    {"ZigZag", {{"KK"}, {"T2s", 0, 0.2f}, {"J8o", -0.2f, 0}, {"85s", 0.3f, 0.1f}}},
    {"LeavesTheChartOnTheRightAndComesBack", {{"QTs"}, {"Q2s", 1.5f, 0.7f}, {"75s", 0, 0.1f}}},
    {"LeavesOverTheTopAndComesBackFurtherOn", {{"KJs", 0.1f, 0}, {"AJs", 2, -1.5f}, {"A2s", 0.2f, 0.3f}}},
    {"EndsOutsideTheChart", {{"Q9s"}, {"22", 1.2f, 2.5f}}},
    {"WithASuitFilterAndAMix", {{"JJ"}, {"J2s", 0, 0.1f}, {"Q5o", 0.1f, 0.2f}}, {"h", "c"}, "Call", 0.75f},
    {"OffsuitOnlyWithOneSuit", {{"A5o", 0, 0.2f}, {"55", 0.2f, -0.1f}, {"54s"}}, {"d"}, "Fold", 0.5f},
};

INSTANTIATE_TEST_SUITE_P(Swipes, SwipeTest, ::testing::ValuesIn(kSwipes),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

}  // namespace

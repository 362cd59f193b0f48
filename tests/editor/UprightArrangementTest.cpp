// The editor on a screen taller than wide, in the running app on the packaged template: the
// chart across the width at the top, every control on screen, clear of the chart and large
// enough for a finger, strokes painting under the pointer, and a turn of the screen switching
// between the two arrangements with the slot and the paint tool kept.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/CellController.h"
#include "editor/HandReadout.h"
#include "editor/MistakeMap.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "editor/TouchLandscapeArrangement.h"
#include "editor/UprightArrangement.h"
#include "engine/input/BoxCollider.h"
#include "frame/L4_SystemLayout.h"
#include "range/HandChart.h"
#include "tests/support/AppFixture.h"

namespace {

// A box on the screen in pixels, y growing downwards.
struct PixelBox {
  float left, top, right, bottom;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  bool Overlaps(const PixelBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

struct Size {
  int width, height;
};

class UprightArrangementTest : public AppFixture {
 public:
  void Resize(Size size) {
    engine::Camera::SetScreenSize(size.width, size.height);
    engine::Device::SetScreenSize(size.width, size.height);
    Frames(2);
  }
  void TearDown() override {
    engine::Device::SetTouchScreen(false, 1);
    AppFixture::TearDown();
  }
  void StartAt(Size size) {
    engine::Device::SetScreenSize(size.width, size.height);
    engine::Camera::SetScreenSize(size.width, size.height);
    StartApp();
  }

  PixelBox BoxOf(const std::string& path) {
    engine::Node* node = Editor()->Find(path);
    EXPECT_TRUE(node) << path;
    auto* box = node ? node->GetComponent<engine::BoxCollider>() : nullptr;
    EXPECT_TRUE(box) << path;
    if (!box) return {};
    const engine::Vec3 c = box->worldCenter(), scale = node->transform().lossyScale();
    const engine::Vec3 half{box->size().x * scale.x / 2, box->size().y * scale.y / 2, 0};
    const engine::Vec2 a = engine::Camera::Main()->WorldToScreen({c.x - half.x, c.y - half.y, c.z});
    const engine::Vec2 b = engine::Camera::Main()->WorldToScreen({c.x + half.x, c.y + half.y, c.z});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // The screen box of a 100-unit square sprite scaled to its size (a readout's or notice's back).
  PixelBox SpriteBox(const std::string& path) {
    engine::Node* node = Editor()->Find(path);
    EXPECT_TRUE(node) << path;
    if (!node) return {};
    const engine::Vec3 c = node->transform().position(), scale = node->transform().lossyScale();
    const engine::Vec2 a =
        engine::Camera::Main()->WorldToScreen({c.x - 50 * scale.x, c.y - 50 * scale.y, c.z});
    const engine::Vec2 b =
        engine::Camera::Main()->WorldToScreen({c.x + 50 * scale.x, c.y + 50 * scale.y, c.z});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  PixelBox CellBox(const char* hand) {
    return BoxOf(std::string(TitlePaths::kTableParent) + "/" + hand + "/ClickTarget");
  }
  PixelBox Chart() {
    const PixelBox first = CellBox("AA"), last = CellBox("22");
    return {first.left, first.top, last.right, last.bottom};
  }

  // Every control of the editor: the tabs, the header, the mix rows, the suits, the equity
  // control and the history buttons.
  static std::vector<std::string> Controls() {
    std::vector<std::string> paths;
    for (int32_t i = 1; i <= 4; ++i) paths.push_back(TitlePaths::TabTarget(i));
    for (std::string_view action : HandChart::kActionNames) {
      paths.push_back(TitlePaths::MixTarget(action));
      for (const auto& [step, value] : HandChart::PercentageSteps())
        paths.push_back(TitlePaths::PercentTarget(action, step));
    }
    for (const char* suit : {"s", "h", "d", "c"}) paths.push_back(TitlePaths::SuitTarget(suit));
    for (const char* path :
         {TitlePaths::kOutOfRangeTarget, TitlePaths::kUndoTarget, TitlePaths::kRedoTarget,
          TitlePaths::kResetTarget, TitlePaths::kSettingTarget, TitlePaths::kLoadTarget,
          TitlePaths::kDrillTarget, MistakeMap::kToggleTarget, "UI/Equity/Hero/ClickTarget",
          "UI/Equity/Vs/ClickTarget", "UI/Equity/VsAction/ClickTarget", "UI/Equity/Map/ClickTarget"})
      paths.push_back(path);
    return paths;
  }

  // One stroke by the mouse from the first hand to the last, through the real pointer path.
  void StrokeThrough(std::initializer_list<const char*> hands) {
    const char* last = nullptr;
    for (const char* hand : hands) {
      Pointer(last ? engine::PointerEvent::Move : engine::PointerEvent::Down,
              Editor()->Find(std::string(TitlePaths::kTableParent) + "/" + hand + "/ClickTarget"));
      last = hand;
    }
    Pointer(engine::PointerEvent::Up,
            Editor()->Find(std::string(TitlePaths::kTableParent) + "/" + last + "/ClickTarget"));
    Frames(3);
  }
  static float RaiseOf(const std::string& hand) {
    const RangeParams range = Layout_Title::CopyRange();
    float smallest = 1;
    for (const auto& [combo, mix] : *range.Find(hand)) smallest = std::min(smallest, *mix.Find("Raise"));
    return smallest;
  }
};

// A tall desktop window and a phone held upright, in the phone's CSS pixels.
const Size kUprightSizes[] = {{720, 1280}, {390, 844}};

class UprightSizeTest : public UprightArrangementTest, public ::testing::WithParamInterface<Size> {};

TEST_P(UprightSizeTest, TheChartSpansTheWidthAndEveryControlIsOnScreenBelowItAndLargeEnough) {
  {
    const Size size = GetParam();
    StartAt(size);
    ASSERT_TRUE(UprightArrangement::Upright());
    const PixelBox chart = Chart();
    const float w = float(size.width), h = float(size.height);
    EXPECT_LE(chart.left, 0.03f * w);
    EXPECT_GE(chart.right, 0.97f * w);
    EXPECT_GE(chart.top, 0.0f);
    // 13 cells across a phone's width, each wide enough to aim at with a finger.
    EXPECT_GE(CellBox("AKs").width(), 28.0f);
    // Hand labels at least 11 px to the em, in their own proportions.
    for (const char* hand : {"AA", "AKo", "T9s"}) {
      SCOPED_TRACE(hand);
      engine::Node* label = Editor()->Find(std::string(TitlePaths::kTableParent) + "/" + hand + "/HandName");
      ASSERT_TRUE(label);
      const float pixelsPerUnit = h / engine::Camera::kDesignHeight;
      const float em = label->GetComponent<engine::TextMesh>()->emUnits() * label->transform().lossyScale().y;
      EXPECT_GE(em * pixelsPerUnit, 11.0f);
      // The chart keeps its cells on whole pixels, a change of up to a pixel in each axis of a
      // cell some 30 px across, which may stretch a label by a few per cent.
      const engine::Vec3 scale = label->transform().lossyScale();
      EXPECT_NEAR(scale.x / scale.y, 1.0f, 0.05f) << "stretched";
    }
    const PixelBox tab = BoxOf(TitlePaths::TabTarget(1));
    EXPECT_LE(tab.bottom, chart.top) << "the slot tabs stand above the chart";
    for (const std::string& path : Controls()) {
      SCOPED_TRACE(path);
      const PixelBox box = BoxOf(path);
      EXPECT_GE(box.left, 0.0f);
      EXPECT_GE(box.top, 0.0f);
      EXPECT_LE(box.right, w);
      EXPECT_LE(box.bottom, h);
      EXPECT_FALSE(box.Overlaps(chart));
      EXPECT_GE(box.width(), 44.0f);
      EXPECT_GE(box.height(), 44.0f);
      for (const std::string& other : Controls())
        if (other < path) {
          EXPECT_FALSE(box.Overlaps(BoxOf(other))) << other;
        }
    }
    // The slot tabs switch the slot upright as they do in landscape.
    Tap(Editor()->Find(TitlePaths::TabTarget(3)));
    EXPECT_EQ(Layout_Title::selectedRangeNumber(), 3);
  }
}

// A phone held sideways, by touch, in its CSS pixels and at its device's pixel ratio: the touch
// arrangement, with the chart between bands of controls, each control a finger's size, clear of
// the chart and of every other, and the labels at least 11 CSS px to the em where the cells are
// wide enough for it.
// The smallest phones have narrower cells: their labels get what a cell's width allows. A tablet
// held sideways (1024 x 768 CSS px) gets the arrangement too, its controls grown with the screen.
struct TouchScreen {
  Size size;
  float ratio;
  float leastEmCss = 11;
};
const TouchScreen kTouchLandscapes[] = {
    {{844, 390}, 1}, {{2532, 1170}, 3}, {{667, 375}, 1, 10}, {{2048, 1536}, 2}};

class TouchLandscapeTest : public UprightArrangementTest,
                           public ::testing::WithParamInterface<TouchScreen> {};

TEST_P(TouchLandscapeTest, EveryControlIsAFingersSizeBesideTheChartAndTheLabelsAreLegible) {
  const TouchScreen screen = GetParam();
  engine::Device::SetTouchScreen(true, screen.ratio);
  StartAt(screen.size);
  ASSERT_TRUE(TouchLandscapeArrangement::Suits());
  const float css = screen.ratio, w = float(screen.size.width), h = float(screen.size.height);
  const PixelBox chart = Chart();
  EXPECT_GE(chart.top, 0.0f);
  EXPECT_LE(chart.bottom, h);
  // The chart takes what the controls leave of the width: more than two fifths of it.
  EXPECT_GE(chart.right - chart.left, 0.4f * w);
  EXPECT_GE(chart.bottom - chart.top, 0.8f * h);
  engine::Node* label = Editor()->Find(std::string(TitlePaths::kTableParent) + "/AQo/HandName");
  ASSERT_TRUE(label);
  const float em = label->GetComponent<engine::TextMesh>()->emUnits() * label->transform().lossyScale().y;
  EXPECT_GE(em * h / engine::Camera::kDesignHeight / css, screen.leastEmCss);
  const std::vector<std::string> controls = Controls();
  std::vector<PixelBox> boxes;
  for (const std::string& path : controls) boxes.push_back(BoxOf(path));
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i]);
    const PixelBox& box = boxes[i];
    EXPECT_GE(box.left, 0.0f);
    EXPECT_GE(box.top, 0.0f);
    EXPECT_LE(box.right, w);
    EXPECT_LE(box.bottom, h);
    EXPECT_FALSE(box.Overlaps(chart));
    EXPECT_GE(box.width() / css, 44.0f);
    EXPECT_GE(box.height() / css, 44.0f);
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(box.Overlaps(boxes[j])) << controls[j];
  }
  // The readout of a touched hand is docked under the chart, over no cell.
  Tap(Editor()->Find(std::string(TitlePaths::kTableParent) + "/AKs/ClickTarget"));
  Frames(2);
  engine::Node* card = Editor()->Find(TitlePaths::kReadout);
  ASSERT_TRUE(card && card->activeInHierarchy());
  const engine::Vec2 corner = engine::Camera::Main()->WorldToScreen(card->transform().position());
  EXPECT_GE(corner.y, chart.bottom);
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchLandscapeTest, ::testing::ValuesIn(kTouchLandscapes),
                         [](const ::testing::TestParamInfo<TouchScreen>& info) {
                           return std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height) + "at" +
                                  std::to_string(int(info.param.ratio));
                         });

// The desktop's windows, led by the mouse, keep the template's layout whatever their shape; a
// touch screen tall enough for the template's controls (a large tablet) keeps it too.
TEST_F(UprightArrangementTest, MouseLedWindowsAndLargeTouchScreensKeepTheTemplateLayout) {
  StartAt({1280, 720});
  const PixelBox templateChart = Chart();
  for (const Size size : {Size{800, 600}, Size{844, 390}}) {
    Resize(size);
    EXPECT_FALSE(TouchLandscapeArrangement::Suits());
  }
  engine::Device::SetTouchScreen(true, 1);
  Resize({1400, 1000});
  EXPECT_FALSE(TouchLandscapeArrangement::Suits());
  Resize({1280, 720});
  EXPECT_TRUE(TouchLandscapeArrangement::Suits());
  engine::Device::SetTouchScreen(false, 1);
  Resize({1280, 721});
  Resize({1280, 720});
  EXPECT_FLOAT_EQ(Chart().left, templateChart.left);
  EXPECT_FLOAT_EQ(Chart().right, templateChart.right);
}

// Turning a phone between its two touch arrangements keeps the slot, the tool and the painting,
// moves a hand's readout on screen along, and the sideways arrangement comes back the same each
// time.
TEST_F(UprightArrangementTest, TurningATouchPhoneSwitchesBetweenItsArrangementsKeepingTheWork) {
  engine::Device::SetTouchScreen(true, 1);
  StartAt({844, 390});
  std::vector<PixelBox> sideways;
  for (const std::string& path : Controls()) sideways.push_back(BoxOf(path));
  Tap(Editor()->Find(TitlePaths::TabTarget(3)));
  Tap(Editor()->Find(TitlePaths::PercentTarget("Call", "25")));
  Resize({390, 844});
  ASSERT_TRUE(UprightArrangement::Upright());
  StrokeThrough({"TT", "99"});
  Resize({844, 390});
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 3);
  EXPECT_EQ(RaiseOf("99"), 0.75f);
  // The readout the stroke left on screen is drawn again in the new arrangement's strip: on
  // screen, under the chart.
  engine::Node* readout = Editor()->Find(TitlePaths::kReadout);
  ASSERT_TRUE(readout && readout->activeInHierarchy());
  const PixelBox card = SpriteBox(std::string(TitlePaths::kReadout) + "/" + TitlePaths::kReadoutBack);
  EXPECT_GE(card.left, 0.0f);
  EXPECT_LE(card.right, 844.0f);
  EXPECT_LE(card.bottom, 390.0f);
  EXPECT_GE(card.top, Chart().bottom);
  StrokeThrough({"88"});
  EXPECT_EQ(RaiseOf("88"), 0.75f);
  const std::vector<std::string> controls = Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i]);
    EXPECT_FLOAT_EQ(BoxOf(controls[i]).left, sideways[i].left);
    EXPECT_FLOAT_EQ(BoxOf(controls[i]).top, sideways[i].top);
  }
}

// The notice after a whole-slot change ("Slot 1 reset — Undo") and the readout of a hand are both
// on screen together, on the desktop and in both touch arrangements: the notice covers neither a
// cell nor the readout, and a tap on it undoes the reset. Upright, where the readout's strip is
// narrow, its smallest words (the mixes) are still 11 CSS px to the em.
struct NoticeScreen {
  Size size;
  bool touch;
};
class SlotNoticeTest : public UprightArrangementTest, public ::testing::WithParamInterface<NoticeScreen> {};

TEST_P(SlotNoticeTest, CoversNoCellAndNotTheReadout) {
  const NoticeScreen screen = GetParam();
  engine::Device::SetTouchScreen(screen.touch, 1);
  StartAt(screen.size);
  StrokeThrough({"AA", "KK"});
  Tap(Editor()->Find(TitlePaths::kResetTarget));
  ASSERT_EQ(RaiseOf("AA"), 0.0f);
  // The readout of a hand, as the mouse over a cell or the last finger shows it.
  engine::Node* cell = Editor()->Find(std::string(TitlePaths::kTableParent) + "/AKs");
  CellController* controller = cell ? cell->GetComponent<CellController>() : nullptr;
  ASSERT_TRUE(controller);
  HandReadout::Show(*controller);
  Frames(2);
  const std::string message = TitlePaths::kMessage;
  ASSERT_TRUE(Editor()->Find(message)->activeInHierarchy());
  const PixelBox notice = SpriteBox(message + "/" + TitlePaths::kMessageBack);
  const PixelBox readout = SpriteBox(std::string(TitlePaths::kReadout) + "/" + TitlePaths::kReadoutBack);
  const float w = float(screen.size.width), h = float(screen.size.height);
  EXPECT_GE(notice.left, 0.0f);
  EXPECT_LE(notice.right, w);
  EXPECT_GE(notice.top, 0.0f);
  EXPECT_LE(notice.bottom, h);
  EXPECT_FALSE(notice.Overlaps(Chart()));
  EXPECT_FALSE(notice.Overlaps(readout));
  if (UprightArrangement::Upright()) {
    engine::Node* mixes = Editor()->Find(std::string(TitlePaths::kReadout) + "/" + TitlePaths::ReadoutMix(0));
    ASSERT_TRUE(mixes);
    const float em = mixes->GetComponent<engine::TextMesh>()->emUnits() * mixes->transform().lossyScale().y;
    EXPECT_GE(em * h / engine::Camera::kDesignHeight, 11.0f);
  }
  Tap(Editor()->Find(message + "/" + TitlePaths::kMessageTarget));
  EXPECT_EQ(RaiseOf("AA"), 1.0f);
}

const NoticeScreen kNoticeScreens[] = {
    {{1280, 720}, false}, {{800, 600}, false}, {{390, 844}, true}, {{844, 390}, true}};
INSTANTIATE_TEST_SUITE_P(Screens, SlotNoticeTest, ::testing::ValuesIn(kNoticeScreens),
                         [](const ::testing::TestParamInfo<NoticeScreen>& info) {
                           return std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height) +
                                  (info.param.touch ? "Touch" : "Mouse");
                         });

INSTANTIATE_TEST_SUITE_P(Screens, UprightSizeTest, ::testing::ValuesIn(kUprightSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(UprightArrangementTest, AStrokePaintsTheCellsUnderThePointer) {
  StartAt({390, 844});
  ASSERT_EQ(RaiseOf("AA"), 0.0f);
  StrokeThrough({"AA", "AKs", "AQs", "KQs"});
  for (const char* hand : {"AA", "AKs", "AQs", "KQs"}) {
    SCOPED_TRACE(hand);
    EXPECT_EQ(RaiseOf(hand), 1.0f);
  }
  for (const char* hand : {"KK", "AJs", "AKo"}) {
    SCOPED_TRACE(hand);
    EXPECT_EQ(RaiseOf(hand), 0.0f);
  }
  // The readout of the last hand touched stands in the strip under the chart, over no cell.
  engine::Node* card = Editor()->Find(TitlePaths::kReadout);
  ASSERT_TRUE(card && card->activeInHierarchy());
  const engine::Vec2 corner = engine::Camera::Main()->WorldToScreen(card->transform().position());
  EXPECT_GE(corner.y, Chart().bottom);
  EXPECT_LE(corner.x, Chart().left + 1);
}

// A turn of the screen is a resize that crosses square: the arrangement follows, and turning
// back gives the landscape template's own placement exactly, with the slot and the tool kept.
TEST_F(UprightArrangementTest, TurningTheScreenSwitchesArrangementsAndKeepsTheSlotAndTool) {
  StartAt({844, 390});
  ASSERT_FALSE(UprightArrangement::Upright());
  std::vector<PixelBox> landscape;
  for (const std::string& path : Controls()) landscape.push_back(BoxOf(path));
  const PixelBox landscapeChart = Chart();

  Tap(Editor()->Find(TitlePaths::TabTarget(2)));
  Tap(Editor()->Find(TitlePaths::PercentTarget("Call", "50")));
  const std::string mix = TextOf(Editor(), TitlePaths::MixText("Call"));

  Resize({390, 844});
  ASSERT_TRUE(UprightArrangement::Upright());
  EXPECT_GE(Chart().right - Chart().left, 0.94f * 390);
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 2);
  StrokeThrough({"QQ", "JJ"});
  EXPECT_EQ(RaiseOf("QQ"), 0.5f);

  Resize({844, 390});
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 2);
  EXPECT_EQ(TextOf(Editor(), TitlePaths::MixText("Call")), mix);
  EXPECT_EQ(RaiseOf("JJ"), 0.5f);
  const PixelBox chart = Chart();
  EXPECT_FLOAT_EQ(chart.left, landscapeChart.left);
  EXPECT_FLOAT_EQ(chart.bottom, landscapeChart.bottom);
  const std::vector<std::string> controls = Controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i]);
    const PixelBox box = BoxOf(controls[i]);
    EXPECT_FLOAT_EQ(box.left, landscape[i].left);
    EXPECT_FLOAT_EQ(box.top, landscape[i].top);
    EXPECT_FLOAT_EQ(box.width(), landscape[i].width());
    EXPECT_FLOAT_EQ(box.height(), landscape[i].height());
  }
}

// A popup and a change of screen dim and stop everything behind them, on every shape of screen:
// phones held upright and sideways by touch (device pixels at a pixel ratio of 3) and desktop
// windows by mouse, one as wide as the design and one with bands above and below it.
const TouchScreen kCoverScreens[] = {{{1170, 2532}, 3}, {{2532, 1170}, 3}, {{1280, 720}, 0}, {{800, 600}, 0}};

class ScreenCoverTest : public UprightArrangementTest, public ::testing::WithParamInterface<TouchScreen> {
 public:
  void SetUp() override {
    UprightArrangementTest::SetUp();
    const TouchScreen screen = GetParam();
    if (screen.ratio > 0) engine::Device::SetTouchScreen(true, screen.ratio);
    StartAt(screen.size);
  }
  // The screen box of a node's sprite, a given number of units across and high at scale 1 (the
  // plain rectangles' sprite is 100 units square).
  static PixelBox SheetBox(const engine::Node& node, float width = 100, float height = 100) {
    const engine::Vec3 c = node.transform().position(), s = node.transform().lossyScale();
    const float x = width / 2 * s.x, y = height / 2 * s.y;
    const engine::Vec2 a = engine::Camera::Main()->WorldToScreen({c.x - x, c.y - y, c.z});
    const engine::Vec2 b = engine::Camera::Main()->WorldToScreen({c.x + x, c.y + y, c.z});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  static PixelBox HitBox(const engine::Node& node) {
    const auto* box = node.GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(box) << node.Path();
    if (!box) return {};
    const engine::Vec3 c = box->worldCenter(), scale = node.transform().lossyScale();
    const engine::Vec3 half{box->size().x * scale.x / 2, box->size().y * scale.y / 2, 0};
    const engine::Vec2 a = engine::Camera::Main()->WorldToScreen({c.x - half.x, c.y - half.y, c.z});
    const engine::Vec2 b = engine::Camera::Main()->WorldToScreen({c.x + half.x, c.y + half.y, c.z});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  static void ExpectCovers(const PixelBox& box, float width, float height) {
    EXPECT_LE(box.left, 0.0f);
    EXPECT_LE(box.top, 0.0f);
    EXPECT_GE(box.right, width);
    EXPECT_GE(box.bottom, height);
  }
};

TEST_P(ScreenCoverTest, AnOpenPopupDimsTheWholeScreenAndNoTapReachesTheEditorBehindIt) {
  const Size size = GetParam().size;
  Tap(Editor()->Find(TitlePaths::kLoadTarget));
  Frames(3);
  engine::Node* popup = Child("Popup_RangeCopy");
  ASSERT_TRUE(popup) << "the copy popup did not open";
  for (const Size screen : {size, Size{size.height, size.width}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    if (screen.width != size.width) Resize(screen);
    ASSERT_TRUE(popup->Find("Backdrop") && popup->Find("Blocker"));
    ExpectCovers(SheetBox(*popup->Find("Backdrop")), float(screen.width), float(screen.height));
    ExpectCovers(HitBox(*popup->Find("Blocker")), float(screen.width), float(screen.height));
    // The slot tabs stand above the popup's panel on every screen; a tap on one is the tap a
    // user makes beside the popup, and it must leave the slot as it is.
    EXPECT_LE(HitBox(*Editor()->Find(TitlePaths::TabTarget(3))).bottom,
              SheetBox(*popup->Find("Panel"), 540, 360).top);
    Tap(Editor()->Find(TitlePaths::TabTarget(3)));
    EXPECT_EQ(Layout_Title::selectedRangeNumber(), 1);
    ASSERT_EQ(Child("Popup_RangeCopy"), popup) << "a tap beside the panel closed the popup";
  }
}

TEST_P(ScreenCoverTest, TheFadeToAnotherScreenBlacksOutTheWholeScreen) {
  const Size size = GetParam().size;
  engine::SpriteRenderer* sheet = L4_SystemLayout::blackOutSR();
  ASSERT_TRUE(sheet);
  // Where the design height fits the screen, the sheet keeps its size of 4,000 x 820 units.
  if (size.width * 9 >= size.height * 16) {
    EXPECT_EQ(sheet->node().transform().localScale(), (engine::Vec3{40, 8.2f, 1}));
  }
  Tap(Editor()->Find(TitlePaths::kDrillTarget));
  Frames(4);
  ASSERT_TRUE(sheet->node().activeInHierarchy()) << "the drill did not start to open";
  ExpectCovers(SheetBox(sheet->node()), float(size.width), float(size.height));
  Frames(60);
  // Turned while the drill is on screen, the next fade covers the new shape too.
  const Size turned{size.height, size.width};
  Resize(turned);
  L4_SystemLayout::BlackOut({});
  Frames(2);
  ExpectCovers(SheetBox(sheet->node()), float(turned.width), float(turned.height));
  Frames(30);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCoverTest, ::testing::ValuesIn(kCoverScreens),
                         [](const ::testing::TestParamInfo<TouchScreen>& info) {
                           return std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height) +
                                  (info.param.ratio > 0 ? "Touch" : "Mouse");
                         });

}  // namespace

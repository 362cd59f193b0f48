// The equity control and the equity map on the running editor, driven by taps through the real
// event path: the figure after strokes and after every choice, the stored choices, the map's
// cells and key, the readout's line, both languages.
#include <chrono>
#include <thread>

#include "editor/EquityPanel.h"
#include "editor/MistakeMap.h"
#include "editor/TitlePaths.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "range/equity/EquityMatrix.h"
#include "range/equity/EquityTable.h"
#include "range/equity/RangeEquity.h"
#include "tests/support/AppFixture.h"

namespace {

class EquityPanelTest : public AppFixture {
 public:
  void StoreSlot(int slot, const char* raise, const char* call = "") {
    const auto range = RangeText::BuildRange(raise, call);
    ASSERT_TRUE(range);
    ASSERT_TRUE(UserData::SaveRangeData(*store, slot, *range, HandChart::FreshOutOfRange()));
  }
  // Frames until the table is in (it is read on a thread of its own).
  void WaitForTable() {
    for (int i = 0; i < 2000 && !EquityPanel::ready(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    ASSERT_TRUE(EquityPanel::ready());
  }
  // A tap, and frames enough for the control's guard against taps in quick succession to pass.
  void Press(const std::string& path) {
    Tap(Editor()->Find(path));
    Frames(3);
  }
  std::string Figure() { return TextOf(Editor(), EquityPanel::kFigure); }
  std::string CellValue(const std::string& hand) {
    return TextOf(Editor(), "Table/Parent/" + hand + "/" + EquityPanel::kCellValue);
  }

  // The figure the panel should show, computed here from the packaged table.
  static std::string Expected(const char* hero, const char* villain) {
    std::string error;
    static const auto matrix = EquityMatrix::Load(
        std::string(std::getenv("RB_RESOURCES")) + "/" + std::string(EquityTable::kResourcePath), error);
    RangeEquity equity(matrix);
    equity.SetVillain(*RangeText::Import(villain));
    return "Equity " + EquityPanel::Percent(*equity.Of(*RangeText::Import(hero)).Equity());
  }
};

TEST_F(EquityPanelTest, FigureFollowsStrokesSlotsAndChoices) {
  StoreSlot(2, "KK,AKs", "QQ");
  StartApp();
  WaitForTable();
  EXPECT_EQ(Figure(), "Equity \u2014");  // the painted slot is empty
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "vs 2");

  Press("Table/Parent/AA/ClickTarget");
  EXPECT_EQ(Figure(), Expected("AA", "KK,AKs"));
  Press("Table/Parent/72o/ClickTarget");
  EXPECT_EQ(Figure(), Expected("AA,72o", "KK,AKs"));

  // The villain's action: Call is QQ; Fold is everything else; back round to Raise.
  Press(EquityPanel::kVsActionTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsActionText), "Call");
  EXPECT_EQ(Figure(), Expected("AA,72o", "QQ"));
  EXPECT_EQ(Stored("Equity.VsAction"), "Call");
  Press(EquityPanel::kVsActionTarget);
  Press(EquityPanel::kVsActionTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsActionText), "Played");
  EXPECT_EQ(Figure(), Expected("AA,72o", "KK,AKs,QQ"));
  Press(EquityPanel::kVsActionTarget);

  // The hero's action: Call is empty.
  Press(EquityPanel::kHeroTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kHeroText), "Call");
  EXPECT_EQ(Figure(), "Equity \u2014");
  Press(EquityPanel::kHeroTarget);
  Press(EquityPanel::kHeroTarget);
  Press(EquityPanel::kHeroTarget);
  EXPECT_EQ(Figure(), Expected("AA,72o", "KK,AKs"));

  // The villain's slot skips the slot on screen and is kept per slot.
  Press(EquityPanel::kVsTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "vs 3");
  EXPECT_EQ(Figure(), "Equity \u2014");
  EXPECT_EQ(store->GetInt("Equity.Vs.1", 0), 3);
  Press(EquityPanel::kVsTarget);
  Press(EquityPanel::kVsTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "vs 2");

  // On slot 2 the villain cannot be slot 2; slot 1 is what was painted there.
  Press(TitlePaths::TabTarget(2));
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "vs 3");
  Press(EquityPanel::kVsTarget);
  Press(EquityPanel::kVsTarget);
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "vs 1");
  EXPECT_EQ(Figure(), Expected("KK,AKs", "AA,72o"));
}

TEST_F(EquityPanelTest, MapColoursEveryCellWithItsNumberAndTakesTurnsWithTheMistakeMap) {
  StoreSlot(2, "KK");
  StartApp();
  WaitForTable();
  Press("Table/Parent/AA/ClickTarget");
  EXPECT_FALSE(ActiveSelf(Editor(), "Table/Parent/AA/Equity"));
  Press(EquityPanel::kMapTarget);
  EXPECT_TRUE(EquityPanel::mapOn());
  EXPECT_TRUE(ActiveSelf(Editor(), EquityPanel::kLegend));
  EXPECT_TRUE(ActiveSelf(Editor(), EquityPanel::kMapSelected));
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kLegendTitle), "Equity vs 2 Raise");
  EXPECT_EQ(CellValue("AA"), "81.9 %");
  // A hand without weight shows all its combos: 72o against KK, painted or not.
  EXPECT_EQ("Equity " + CellValue("72o"), Expected("72o", "KK"));
  EXPECT_TRUE(ActiveSelf(Editor(), "Table/Parent/72o/Equity"));
  // A stroke changes only the painted hand's own figure here; the total follows.
  Press("Table/Parent/KQs/ClickTarget");
  EXPECT_EQ("Equity " + CellValue("KQs"), Expected("KQs", "KK"));
  EXPECT_EQ(Figure(), Expected("AA,KQs", "KK"));

  // The hand readout gives the hand's equity too.
  Pointer(engine::PointerEvent::Move, Editor()->Find("Table/Parent/AA/ClickTarget"));
  Frames(2);
  EXPECT_EQ(TextOf(Editor(), std::string(TitlePaths::kReadout) + "/Note"), "Equity 81.9 %");

  Press(MistakeMap::kToggleTarget);
  EXPECT_TRUE(MistakeMap::on());
  EXPECT_FALSE(EquityPanel::mapOn());
  EXPECT_FALSE(ActiveSelf(Editor(), EquityPanel::kLegend));
  EXPECT_FALSE(ActiveSelf(Editor(), "Table/Parent/AA/Equity"));
  Press(EquityPanel::kMapTarget);
  EXPECT_FALSE(MistakeMap::on());
  EXPECT_TRUE(EquityPanel::mapOn());
}

TEST_F(EquityPanelTest, JapaneseWordsAndStoredChoicesComeBack) {
  StoreSlot(3, "KK");
  ASSERT_TRUE(store->SetInt("Equity.Vs.1", 3));
  ASSERT_TRUE(store->SetString("Equity.HeroAction", "Played"));
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  // Half a second of frames: the editor is open, and the table's reading, which begins half a
  // second after that, has not started, so the figure still waits for it however busy the machine
  // is. (After the fixture's full start-up the reading thread may already have finished.)
  const auto started = AppStart::Start(engine, nullptr, nullptr, nullptr, {});
  ASSERT_TRUE(started) << started.error();
  Frames(30);
  ASSERT_TRUE(Editor());
  ASSERT_FALSE(EquityPanel::ready());
  EXPECT_EQ(Figure(), "エクイティ \u2026");
  WaitForTable();
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsText), "対 3");
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kHeroText), "参加");
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kVsActionText), "レイズ");
  EXPECT_EQ(TextOf(Editor(), EquityPanel::kMapText), "マップ");
  Press("Table/Parent/AA/ClickTarget");
  EXPECT_EQ(Figure(), "エクイティ 81.9 %");
}

}  // namespace

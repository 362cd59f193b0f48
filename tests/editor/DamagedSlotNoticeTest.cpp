// A stored slot or its out-of-range marks that cannot be read: the editor keeps the stored text
// under a backup key and says so on screen, naming the slot and the key, in the stored language.
#include <string>

#include "editor/EditorMessage.h"
#include "editor/TitlePaths.h"
#include "range/UserData.h"
#include "tests/support/AppFixture.h"

namespace {

struct Notices {
  const char* language;
  const char* range;
  const char* marks;
};

class DamagedSlotNoticeTest : public AppFixture, public ::testing::WithParamInterface<Notices> {
 public:
  std::string Message() { return EditorMessage::shown(*Layout_Title::self().get()); }
};

TEST_P(DamagedSlotNoticeTest, ADamagedSlotOrMarksSayWhichSlotAndWhereTheTextWasKept) {
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, GetParam().language));
  // A NUL and a byte that is no UTF-8 in the damaged text: the backup holds them as stored.
  const std::string badRange = std::string("{\"AA\":{\"0\":\0\xff", 13);
  ASSERT_TRUE(store->SetString(UserData::RangeKey(1), badRange));
  ASSERT_TRUE(store->SetString(UserData::RangeKey(2), "{}"));
  ASSERT_TRUE(store->SetString(UserData::OutOfRangeKey(2), "{\"AA\":maybe}"));
  StartApp();
  EXPECT_EQ(Message(), GetParam().range);
  EXPECT_EQ(store->GetString("Backup.RangeData_1.1"), badRange);

  Tap(Editor()->Find(TitlePaths::TabTarget(2)));
  EXPECT_EQ(Message(), GetParam().marks);
  EXPECT_EQ(store->GetString("Backup.RangeOutOfRangeData_2.1"), "{\"AA\":maybe}");
  // Once it has had its time, the notice goes, and slots that read well say nothing.
  Frames(11 * 60);
  Tap(Editor()->Find(TitlePaths::TabTarget(1)));
  EXPECT_EQ(Message(), "");
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, DamagedSlotNoticeTest,
    ::testing::Values(
        Notices{"English",
                "Slot 1 was unreadable and is reset; the damaged text is backed up as Backup.RangeData_1.1",
                "Slot 2's out-of-range marks were unreadable and cleared; the damaged text is backed up as "
                "Backup.RangeOutOfRangeData_2.1"},
        Notices{"Japanese",
                "スロット1を読み込めずリセットしました。壊れたデータはバックアップ Backup.RangeData_1.1 "
                "に保存しました",
                "スロット2のレンジ外の印を読み込めず解除しました。壊れたデータはバックアップ "
                "Backup.RangeOutOfRangeData_2.1 に保存しました"}),
    [](const ::testing::TestParamInfo<Notices>& info) { return std::string(info.param.language); });

}  // namespace

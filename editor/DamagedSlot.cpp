#include "editor/DamagedSlot.h"

#include "editor/EditorMessage.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "range/StoreBackups.h"
#include "range/UserData.h"

namespace {

// How long the notice of a damaged slot stays: long enough to read the backup's key.
constexpr double kDamagedNoticeSeconds = 10.0;

}  // namespace

void DamagedSlot::KeepSlot(int32_t rangeNumber) {
  engine::KeyValueStore& store = engine::Engine::Current().store();
  const std::string rangeKey = UserData::RangeKey(rangeNumber);
  const std::string flagsKey = UserData::OutOfRangeKey(rangeNumber);
  const std::string rangeText = store.GetString(rangeKey, "");
  // A range that is missing or empty is a slot that was never saved: nothing to keep.
  if (rangeText.empty()) return;
  const bool hasFlags = !store.GetString(flagsKey, "").empty();

  // The stored values are copied as the store holds them, not as read back here: what could
  // not be read may hold bytes (a NUL, bytes that are no text) a reading does not give back.
  const int32_t copyNumber = StoreBackups::NextNumber(store, {rangeKey, flagsKey});
  const std::string rangeBackup = StoreBackups::Key(rangeKey, copyNumber);
  const std::string flagsBackup = StoreBackups::Key(flagsKey, copyNumber);
  engine::Result<void> kept = [&]() -> engine::Result<void> {
    engine::KeyValueStore::Transaction transaction(store);
    if (engine::Result<void> saved = store.CopyEntry(rangeKey, rangeBackup); !saved) return saved;
    if (hasFlags) {
      if (engine::Result<void> saved = store.CopyEntry(flagsKey, flagsBackup); !saved) return saved;
    }
    return transaction.Commit();
  }();
  if (!kept) {
    engine::Log::Error("Layout_Title: slot " + std::to_string(rangeNumber) +
                       " could not be read, and its stored texts could not be kept either: " + kept.error());
    Say(rangeNumber, false, "");
    return;
  }
  std::string message = "Layout_Title: slot " + std::to_string(rangeNumber) +
                        " could not be read and is reset; its stored texts were kept under " + rangeBackup;
  if (hasFlags) message += " and " + flagsBackup;
  engine::Log::Warning(message);
  Say(rangeNumber, false, rangeBackup);
}

void DamagedSlot::KeepFlags(int32_t rangeNumber) {
  engine::KeyValueStore& store = engine::Engine::Current().store();
  const std::string flagsKey = UserData::OutOfRangeKey(rangeNumber);
  const std::string flagsText = store.GetString(flagsKey, "");
  // Flags that are missing or empty were never saved: every hand in range, nothing to keep.
  if (flagsText.empty()) return;
  // Until the next save the unreadable text stays where it is, and every load of the slot
  // finds it again: a backup that already holds it is enough.
  const int32_t nextNumber = StoreBackups::NextNumber(store, {UserData::RangeKey(rangeNumber), flagsKey});
  std::string flagsBackup;
  for (int32_t copyNumber = 1; copyNumber < nextNumber && flagsBackup.empty(); ++copyNumber) {
    std::string key = StoreBackups::Key(flagsKey, copyNumber);
    if (store.HasKey(key) && store.GetString(key, "") == flagsText) flagsBackup = std::move(key);
  }
  if (flagsBackup.empty()) {
    flagsBackup = StoreBackups::Key(flagsKey, nextNumber);
    if (engine::Result<void> saved = store.CopyEntry(flagsKey, flagsBackup); !saved) {
      engine::Log::Error(
          "Layout_Title: the out-of-range flags of slot " + std::to_string(rangeNumber) +
          " could not be read, and their stored text could not be kept either: " + saved.error());
      Say(rangeNumber, true, "");
      return;
    }
  }
  engine::Log::Warning("Layout_Title: the out-of-range flags of slot " + std::to_string(rangeNumber) +
                       " could not be read and every hand loads in range; their stored text was kept under " +
                       flagsBackup);
  Say(rangeNumber, true, flagsBackup);
}

void DamagedSlot::Say(int32_t rangeNumber, bool marksOnly, const std::string& backupKey) {
  Layout_Title* screen = Layout_Title::self().get();
  if (!screen) return;
  const std::string slot = std::to_string(rangeNumber);
  std::string text;
  // The backup key comes early, so that the message's one line never cuts it off.
  if (Layout_Title::state().japanese) {
    text = marksOnly ? "スロット" + slot + "のレンジ外の印を読み込めず解除しました。"
                     : "スロット" + slot + "を読み込めずリセットしました。";
    text += backupKey.empty() ? "壊れたデータは保存できませんでした"
                              : "壊れたデータはバックアップ " + backupKey + " に保存しました";
  } else {
    text = marksOnly ? "Slot " + slot + "'s out-of-range marks were unreadable and cleared; "
                     : "Slot " + slot + " was unreadable and is reset; ";
    text += backupKey.empty() ? "the damaged text could not be kept"
                              : "the damaged text is backed up as " + backupKey;
  }
  EditorMessage::Show(*screen, EditorMessage::OneLine(std::move(text)), EditorMessage::Kind::Error,
                      kDamagedNoticeSeconds);
}

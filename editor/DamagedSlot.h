#pragma once

#include <cstdint>
#include <string>

// A slot whose stored texts could not be read when the editor loaded it: before anything saves
// over them, the texts are kept under backup keys (StoreBackups), the log says where, and the
// editor shows a notice that names the backup.
class DamagedSlot {
 public:
  DamagedSlot() = delete;

  // The slot's range could not be read and the slot is about to be reset: its range text, and
  // its flags text if there is one, are kept under one backup number. A slot never saved has
  // nothing to keep.
  static void KeepSlot(int32_t rangeNumber);
  // The slot's range was read but its flags were not, and every hand loads in range: the flags
  // text is kept, once per distinct text, before the next save writes readable flags over it.
  static void KeepFlags(int32_t rangeNumber);

 private:
  // The notice on the open editor (empty backupKey: the texts could not be kept).
  static void Say(int32_t rangeNumber, bool marksOnly, const std::string& backupKey);
};

#pragma once

#include <string_view>

#include "range/RangeMaps.h"

class CellController;

// The paint tool: the mix a stroke paints, the suits it paints, whether strokes mark hands out
// of range instead, and whether a stroke is running. Class-wide; its state belongs to the
// running engine and is never used through an instance.
//
// A stroke starts with a press on a cell (one undo snapshot, then the pressed cell is painted),
// paints every cell the pointer enters, and ends with the release, which saves the slot.
class TouchController {
 public:
  TouchController() = delete;

  struct State {
    bool isSwiping = false;
    // Empty until Initialize.
    ActionMix param;
    SuitFilter targetSuit;
    bool isSelectedOutOfRange = false;

    // The click guards may drop a release (the high-speed lock ignores a second release that
    // follows an accepted one within three frames), and without help a cell's release would be the
    // only way a stroke ends. The tool therefore also listens to the raw pointer lifts, which are
    // never dropped, and ends a stroke that is still running after a lift was dispatched.
    bool listening = false;
  };

  static bool& isSwiping();
  static ActionMix& param();
  static SuitFilter& targetSuit();
  static bool& isSelectedOutOfRange();

  // Fresh tool mix (Raise 1, Call 0, Fold 0) and all four suits on. Leaves isSwiping and
  // isSelectedOutOfRange as they are.
  static void Initialize();

  // Sets one action and lets the other two give way so the three still add up to 1: an excess
  // is taken from Fold, then Call, then Raise (skipping the action just set); a shortfall goes
  // to Fold, even when Fold is the action just set.
  static void SetParameter(std::string_view target, float value);

  static void OnPress(CellController& cellController);
  static void MouseOver(CellController& cellController);
  // Saves the slot and ends the stroke; every release saves, running stroke or not.
  static void OnRelease();

 private:
  static State& state();
  static void ListenForLifts();
};

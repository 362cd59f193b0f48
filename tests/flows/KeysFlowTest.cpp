// The editor's keys and clipboard through the real app: the script's `key` and `paste` commands
// go through the platform's key queue and clipboard as a keyboard would.
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"

namespace {

class KeysFlowTest : public FlowFixture {};

TEST_F(KeysFlowTest, PasteUndoRedoAndATabKeyReachTheStore) {
  Run({"wait 40", "paste Raise: AA,KK:0.5\\nCall: AKs", "key 2", "paste QQ+", "key ctrl+z", "key ctrl+y",
       "key ctrl+z", "key 1", "quit"});
  const RangeParams one = Range(1);
  EXPECT_TRUE(HandIs(one, "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(one, "KK", 0.5f, 0, 0.5f));
  EXPECT_TRUE(HandIs(one, "AKs", 0, 1, 0));
  EXPECT_TRUE(HandIs(one, "QQ", 0, 0, 1));
  // Slot 2 had "QQ+" pasted, undone, redone and undone again: all Fold, as the tab found it.
  const RangeParams two = Range(2);
  for (const char* hand : {"AA", "KK", "QQ"}) EXPECT_TRUE(HandIs(two, hand, 0, 0, 1)) << hand;
}

TEST_F(KeysFlowTest, APasteWithAnErrorLeavesTheSlotAsItWas) {
  Run({"wait 40", "paste Raise: AA", "paste Raise: AA,QQ:1.5", "quit"});
  const RangeParams one = Range(1);
  EXPECT_TRUE(HandIs(one, "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(one, "QQ", 0, 0, 1));
}

}  // namespace

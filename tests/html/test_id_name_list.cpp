#include "html/id_name_list.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

// A section stand-in: owned by the test, never by the list.
struct FakeSection : TIDObject {
  explicit FakeSection(int y) : Y(y) {}
  std::int32_t GetYPosition() override { return Y; }
  int Y;
};

struct LineLocator : TTextPositionLocator {
  bool FindYOfTextPosition(std::int32_t pos, std::int32_t& y) override {
    y = pos * 10;
    return true;
  }
};

std::int32_t YOf(TIDNameList& list, const std::string& name) {
  int index = -1;
  if (!list.Find(name, index)) return -1;
  return static_cast<TIDObject*>(list.Objects(index))->GetYPosition();
}

TEST(TIDNameList, FindsNamesExactly) {
  LineLocator doc;
  TIDNameList list(&doc);
  FakeSection section(123);
  list.AddObject("Top", &section);
  list.AddChPosObject("middle", 7);
  list.AddChPosObject("Alpha", 1);
  list.AddChPosObject("top", 2);  // another name
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(0), "Alpha");  // sorted
  EXPECT_EQ(YOf(list, "Top"), 123);
  EXPECT_EQ(YOf(list, "top"), 20);
  EXPECT_EQ(YOf(list, "MIDDLE"), -1);
}

// Only the element being read may hand its name on (a table to its box).
TEST(TIDNameList, TheFirstElementOfANameKeepsIt) {
  LineLocator doc;
  TIDNameList list(&doc);
  FakeSection place(0), table(1), box(2), later(3);
  list.AddPlaceHolder("a", &place);
  list.AddObject("a", &table);
  list.AddObject("a", &box);
  EXPECT_EQ(YOf(list, "a"), 2);
  list.EndElement();
  list.AddPlaceHolder("a", &later);
  list.AddObject("a", &later);
  list.AddChPosObject("a", 3);  // ASan would see a leak if it were made and lost
  EXPECT_EQ(YOf(list, "a"), 2);
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(box.GetYPosition(), 2);
}

TEST(TIDNameList, AnObjectLeavingTakesOutOnlyTheNamesStillItsOwn) {
  LineLocator doc;
  TIDNameList list(&doc);
  FakeSection first(1), second(2);
  list.AddObject("a", &first);
  list.AddPlaceHolder("b", &first);
  list.AddObject("c", &first);
  list.AddObject("b", &second);  // "b" now names the second
  list.RemoveObject(&first);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(YOf(list, "b"), 2);
  list.AddObject("a", &first);
  list.RemoveObject(&second);
  EXPECT_EQ(YOf(list, "b"), -1);
  EXPECT_EQ(YOf(list, "a"), 1);
}

}  // namespace
}  // namespace lark

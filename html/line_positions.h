#pragma once

#include <cstdint>
#include <vector>

namespace lark {

class TCanvas;
class TSection;
struct LineRec;

// Where the characters of one laid-out line stand, measured only around what
// a paint or a hit test asks about: from the paragraph's nearest extent mark
// (or the line's start, when the line is short), never from the line's start
// of a long one. A line of a million bytes then costs a paint what its
// visible part costs. X values are relative to the line's start and include
// the justification spread over its blanks.
class TLinePositions {
 public:
  TLinePositions(TSection& section, TCanvas& canvas, const LineRec& line);

  // The X of byte `i` of the paragraph text (a character start within the
  // line, or the line's end).
  [[nodiscard]] int X(int i);
  // The first character, before `limit`, whose right edge lies past `left`
  // (`limit` when none does).
  [[nodiscard]] int FirstEndingPast(int left, int limit);
  // The first character start at or after `from` (a character start) whose
  // left edge lies at or past `right`, or `limit` (whichever comes first).
  [[nodiscard]] int FirstStartingAtOrPast(int right, int from, int limit);
  // The character start after `i`.
  [[nodiscard]] int NextChar(int i) const;

 private:
  // Starts measuring afresh at the character start `from`.
  void Restart(int from);
  // Restarts at the last mark at or before byte `i`, or at the line's start.
  void SeekIndex(int i);
  // Restarts at the last mark that surely stands left of `x`.
  void SeekX(int x);
  // Measures on until byte `i` has its X.
  void MeasureTo(int i);
  // The justification shift after `blanks` blanks of the line.
  [[nodiscard]] std::int64_t ShiftAfter(int blanks) const;

  TSection& s_;
  TCanvas& canvas_;
  const LineRec& line_;
  int end_;                   // the line's end
  bool justified_;
  std::int64_t base_ = 0;     // the paragraph's extent at the line's start (long lines only)
  int from_ = 0;              // the first byte measured
  int measured_ = 0;          // bytes up to here have their X
  int blanks_ = 0;            // blanks counted for justification before measured_
  std::int64_t plain_ = 0;    // X at measured_ without justification
  std::vector<int> x_;        // X of bytes from_ .. measured_
  std::vector<int> scratch_;  // one measuring call's extents
};

}  // namespace lark

/*
 * Generic stream helpers are built only on the virtual Read, Write, Seek and SetSize, so a derived
 * stream gets Size, whole-count transfers, ReadRest and block copying by supplying those.
 * TMemoryStream supplies them over a std::string whose length is the stream size, with a separate
 * position that Seek never clamps. Growth of that string goes through Expanding, so allocation
 * failures surface as EOutOfMemory. TStringStream fills itself through the inherited write path
 * and then rewinds.
 */
#include "platform/core/stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/core/exception.h"
#include "platform/core/file_stream.h"

namespace lark {

// Measures by seeking to the end and then restores the position, so the caller's position is
// unchanged; TMemoryStream overrides this with its string's length.
std::int64_t TStream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  SetPosition(position);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A zero count skips the call, so it never raises, even on a stream that can no longer move
  // bytes.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::string TStream::ReadRest() {
  // Clamped at 0 because the position may lie past the end, where nothing remains to read.
  const std::int64_t rest = std::max<std::int64_t>(0, Size() - Position());
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(rest));
  } catch (const std::exception&) {  // bad_alloc or length_error
    throw EOutOfMemory("Out of memory");
  }
  ReadBuffer(bytes.data(), rest);
  return bytes;
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // Count 0 rewinds source first, so the copy covers all of it whatever its position was.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t kBlock = 64 * 1024;
  // The block is only as large as the copy needs; 150000 bytes move as 65536, 65536 and 18928.
  std::string block(static_cast<std::size_t>(std::min(count, kBlock)), '\0');
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t n = std::min(left, kBlock);
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    left -= n;
  }
  return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t available = Size() - position_;
  // A position past the end makes available negative, so such a read gives nothing.
  if (count <= 0 || available <= 0 || position_ < 0) return 0;
  const std::int64_t n = std::min(count, available);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

namespace {

// Runs a step that grows a stream's store; bad_alloc or length_error become
// the program's out-of-memory error.
template <class Grow>
void Expanding(Grow grow) {
  try {
    grow();
  } catch (const std::exception&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
}

}  // namespace

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  const std::int64_t end = position_ + count;
  // At or past the end, SetSize first zero-fills any gap (size 4, position 6 pads bytes 4 and 5),
  // then the bytes are appended.
  if (position_ >= Size()) {
    // Appended, not zeroed first and then copied over: a download's bytes
    // arrive this way, every one of them.
    SetSize(position_);
    Expanding([&] { data_.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count)); });
  } else {
    // A write overlapping the end grows the string before the copy: size 10, position 8, count 5
    // becomes size 13.
    if (end > Size()) SetSize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  }
  position_ = end;
  return count;
}

// The result is not clamped; a negative or past-the-end position is kept, and Read and Write deal
// with it.
std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning: position_ = offset; break;
    case TSeekOrigin::soCurrent: position_ += offset; break;
    case TSeekOrigin::soEnd: position_ = Size() + offset; break;
  }
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) size = 0;
  Expanding([&] { data_.resize(static_cast<std::size_t>(size)); });
  // Shrinking below the position pulls the position back to the new end.
  position_ = std::min(position_, size);
}

void TMemoryStream::Reserve(std::int64_t capacity) {
  if (capacity <= static_cast<std::int64_t>(data_.capacity())) return;
  try {
    data_.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::exception&) {  // bad_alloc or length_error: only a hint
  }
}

void TMemoryStream::Clear() {
  data_.clear();
  // Asks for the capacity to be released as well, which clear alone does not do.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::Swap(TMemoryStream& other) noexcept {
  data_.swap(other.data_);
  std::swap(position_, other.position_);
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  // Sized first, so the read goes straight into the string with no intermediate buffer.
  SetSize(size);
  position_ = 0;
  source.ReadBuffer(data_.data(), size);
}

void TMemoryStream::LoadFromFile(const std::string& file_name) {
  TFileStream file(file_name, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// Writes at dest's own position and leaves this stream's position untouched.
void TMemoryStream::SaveToStream(TStream& dest) { dest.WriteBuffer(data_.data(), Size()); }

void TMemoryStream::SaveToFile(const std::string& file_name) {
  TFileStream file(file_name, fmCreate);
  SaveToStream(file);
}

// Written through the normal write path, then rewound so that reads start at the first byte.
TStringStream::TStringStream(std::string_view data) { WriteString(data); SetPosition(0); }

}  // namespace lark

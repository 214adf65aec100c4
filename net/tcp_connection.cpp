/*
 * Implements a blocking, buffered TCP connection. Bytes come from the socket, or from an enabled
 * intercept that handles them, into an input buffer. Lines, fixed counts, integers and streams are
 * then taken from that buffer, while writes go out in pieces through RawSend. ReceiveFromSocket is
 * the single place that waits and receives, and CheckConnectionClosed runs around it: it turns a
 * peer close or an interrupt into DisconnectSocket and, where asked, into
 * ENetConnClosedGracefully. Command replies are read as lines into lastCmdResult_ and reduced to a
 * result number. Disconnect from any thread other than the one that last ran ResetConnection only
 * interrupts the socket.
 */
#include "net/tcp_connection.h"

#include <algorithm>
#include <limits>

#include "net/connection_intercept.h"
#include "net/net_exception.h"
#include "net/net_messages.h"
#include "platform/core/file_stream.h"
#include "platform/core/stream.h"
#include "platform/core/string_routines.h"

namespace lark {

using namespace net_messages;

namespace {

// The one place the graceful-close exception is built, so every read and write path raises the
// same message.
[[noreturn]] void RaiseClosedGracefully() { throw ENetConnClosedGracefully(RSConnectionClosedGracefully); }

// Caps a 64-bit count at INT_MAX for the int-sized socket calls; for example, 5,000,000,000 bytes
// still due passes as 2147483647, and the caller loops for the rest.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

}  // namespace

TNetTCPConnection::TNetTCPConnection() { SetRecvBufferSize(32768); }

TNetTCPConnection::~TNetTCPConnection() {
  // Freeing a connected client closes its socket without firing events at a
  // half-destroyed object.
  OnStatus = nullptr;
  OnDisconnected = nullptr;
  socket_.CloseSocket();
}

void TNetTCPConnection::DoOnDisconnected() {
  if (OnDisconnected) OnDisconnected(this);
}

void TNetTCPConnection::ResetConnection() {
  // A Disconnect seen during a CallScope survives the reset, so one that comes between a request
  // and its redirect still aborts the call.
  socket_.Reset(true);
  inputBuffer_.Clear();
  closedGracefully_ = false;
  if (!callRunning_) disconnectRequested_ = false;
  // Records the connecting thread, which Disconnect compares against to decide whether it may
  // close the socket itself.
  ownerThread_ = std::this_thread::get_id();
}

std::string TNetTCPConnection::ReadUntilClose() {
  std::string result;
  // A total of 0 reports work without a known end.
  TWorkScope work(*this, TWorkMode::wmRead, 0);
  while (Connected()) result += ReadAvailable();
  // One more ReadAvailable after Connected() turns false hands over bytes that were buffered
  // before the close was noticed.
  result += ReadAvailable();
  return result;
}

void TNetTCPConnection::CheckConnectionClosed(bool raiseIfDisconnected, bool ignoreBuffer) {
  // Fast path: the connection still counts as open. An interrupt from another thread falls
  // through, so the close happens here on the thread that called.
  if (!closedGracefully_ && socket_.HandleAllocated() && !socket_.Interrupted()) return;
  if (socket_.HandleAllocated()) DisconnectSocket();
  // With bytes still buffered and ignoreBuffer false nothing is raised, so a reader can drain what
  // arrived before the peer closed.
  if (raiseIfDisconnected && (inputBuffer_.Empty() || ignoreBuffer)) RaiseClosedGracefully();
}

void TNetTCPConnection::PollForPeerClose(bool raiseIfDisconnected) {
  // A look without waiting: a close the peer already sent is noticed, and a
  // kept-alive answer costs no extra millisecond.
  ReceiveFromSocket(raiseIfDisconnected, 0, nullptr, true);
}

void TNetTCPConnection::CheckResponse(int code, const std::vector<int>& allowed) {
  // An empty list allows any code.
  if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), code) == allowed.end()) RaiseReplyError();
}

bool TNetTCPConnection::Connected() {
  CheckConnectionClosed(false, false);
  return socket_.HandleAllocated();
}

void TNetTCPConnection::Disconnect() {
  disconnectRequested_ = true;
  // From a foreign thread only the blocked wait is woken; the owner thread then sees Interrupted()
  // and closes.
  if (std::this_thread::get_id() != ownerThread_.load()) {
    socket_.Interrupt();
    return;
  }
  DisconnectSocket();
}

void TNetTCPConnection::DisconnectSocket() {
  if (socket_.HandleAllocated()) {
    // Kept in a local so both status events name the same peer around the close.
    std::string peer = socket_.PeerIP;
    DoStatus(TNetStatus::hsDisconnecting, peer);
    socket_.CloseSocket(false);
    // Marks the close so later CheckConnectionClosed calls take the closed path.
    closedGracefully_ = true;
    DoStatus(TNetStatus::hsDisconnected, peer);
    DoOnDisconnected();
  }
  // Runs even when the socket was already gone, so the intercept always learns of the disconnect.
  if (interceptEnabled_ && intercept_ != nullptr) intercept_->Disconnect();
}

std::string TNetTCPConnection::TakeFromInputBuffer(std::int64_t n) {
  // Raises rather than returning a short string; ReadAvailable asks for exactly the buffered size,
  // so it never hits this.
  if (n > inputBuffer_.Size()) throw ENetNotEnoughDataInBuffer(RSNotEnoughDataInBuffer);
  std::string result(inputBuffer_.View().substr(0, static_cast<size_t>(n)));
  DropFromInputBuffer(n);
  return result;
}

void TNetTCPConnection::DropFromInputBuffer(std::int64_t n) {
  inputBuffer_.Remove(n);
  // Bytes count as read work only when they leave the buffer, not when received, so nothing is
  // counted twice.
  DoWork(TWorkMode::wmRead, n);
}

int TNetTCPConnection::GetResponse(const std::vector<int>& allowed) {
  lastCmdResult_.Clear();
  ReadReplyLines(ReadLnSkipEmpty());
  const std::string& last = lastCmdResult_.At(lastCmdResult_.Count() - 1);
  // The verdict comes from the last reply line: "+OK ready" gives 1, "-ERR busy" gives 0, "250
  // done" gives 250, and "hello" gives 0 through StrToIntDef's default.
  if (SameText(last.substr(0, 3), "+OK")) {
    resultNumber_ = 1;
  } else if (SameText(last.substr(0, 4), "-ERR")) {
    resultNumber_ = 0;
  } else {
    resultNumber_ = static_cast<std::int16_t>(StrToIntDef(last.substr(0, 3), 0));
  }
  CheckResponse(resultNumber_, allowed);
  return resultNumber_;
}

void TNetTCPConnection::ReadReplyLines(const std::string& first) {
  lastCmdResult_.Add(first);
  // A fourth character other than '-' means a single-line reply; "250-first" opens a multi-line
  // reply that "250 last" or a bare "250" closes.
  if (first.size() < 4 || first[3] != '-') return;
  // A multi-line reply ends only at its opening code followed by a blank (or
  // the code alone); other lines, short ones included, belong to it.
  const std::string code = first.substr(0, 3);
  for (;;) {
    // The first line counts toward the cap, so a reply that never sends its closing line stops at
    // kMaxReplyLines lines.
    if (lastCmdResult_.Count() >= kMaxReplyLines) throw ENetLimitExceeded(RSReplyTooLong);
    std::string line = ReadLn();
    lastCmdResult_.Add(line);
    if (SameText(line, code) || (line.size() >= 4 && SameText(line.substr(0, 4), code + " "))) return;
  }
}

void TNetTCPConnection::RaiseReplyError() {
  std::string last = lastCmdResult_.Empty() ? std::string() : lastCmdResult_.At(lastCmdResult_.Count() - 1);
  throw ENetProtocolReplyError(resultNumber_, last);
}

int TNetTCPConnection::RawReceive(char* buffer, int length, int timeoutMs) {
  // The intercept receives the wait itself, so a record it must assemble can take the same
  // time-out as a socket read.
  if (interceptEnabled_ && intercept_ != nullptr && intercept_->ReceiveHandled()) {
    intercept_->ReceiveTimeout = timeoutMs;
    return intercept_->Receive(buffer, length);
  }
  return socket_.Recv(buffer, length);
}

int TNetTCPConnection::RawSend(const char* buffer, int length) {
  // A peer that stops reading fails the write after ReadTimeout without
  // progress; meanwhile the wait runs in slices like a read's.
  if (interceptEnabled_ && intercept_ != nullptr && intercept_->SendHandled()) {
    intercept_->SendTimeout = ReadTimeout;
    return intercept_->Send(buffer, length);
  }
  // May send fewer than length bytes; WriteBuffer loops over the rest.
  int sent = socket_.SendSome(buffer, length, ReadTimeout);
  CallNetWaitHook(false);
  return sent;
}

int TNetTCPConnection::ReceiveFromSocket(bool raiseIfDisconnected, int timeoutMs, char* buffer,
                                         bool useInputBuffer, int length) {
  CheckConnectionClosed(raiseIfDisconnected, false);
  if (!Connected()) return 0;
  if (buffer == nullptr) buffer = recvBuffer_.get();
  // kNoTimeLimit from the caller means an idle wait of ReadTimeout, cut short by a read deadline:
  // with ReadTimeout 60000 and a deadline 5 s away, the wait is 5000 ms.
  bool idleDeadline = timeoutMs == kNoTimeLimit;
  const int waitMs = idleDeadline ? IdleWaitMs() : timeoutMs;
  // Bytes an intercept holds already would never wake a wait on the socket.
  bool held = interceptEnabled_ && intercept_ != nullptr && intercept_->HasPendingData();
  if (!held && !socket_.Readable(waitMs)) {
    // Only an unlimited read raises here; a caller's finite time-out just yields 0.
    if (idleDeadline && waitMs != kNoTimeLimit) throw ENetReadTimeout(RSReadTimeout);
    return 0;
  }
  int capacity = recvBufferSize_;
  // A given buffer must hold recvBufferSize_ bytes when length is 0; length 100 with a 32768-byte
  // buffer receives at most 100.
  int count = RawReceive(buffer, length > 0 ? std::min(length, capacity) : capacity, waitMs);
  if (count < 0 && GSocketStack->LastError() == winsock::WSAEWOULDBLOCK) {
    // The intercept waited for the rest of a record in vain: a time-out, not a close.
    if (idleDeadline && waitMs != kNoTimeLimit) throw ENetReadTimeout(RSReadTimeout);
    return 0;
  }
  // A zero-byte receive is the peer's orderly close.
  closedGracefully_ = count == 0;
  if (count < 0) {
    int error = GSocketStack->LastError();
    // Any error but a shutdown raises while the socket is open; a shutdown is treated as a close
    // and raises only when nothing is buffered to read.
    if (error != winsock::WSAESHUTDOWN && socket_.HandleAllocated()) GSocketStack->RaiseSocketError(error);
    count = 0;
    closedGracefully_ = true;
    if (socket_.HandleAllocated()) DisconnectSocket();
    if (inputBuffer_.Empty()) GSocketStack->RaiseSocketError(winsock::WSAESHUTDOWN);
  }
  if (count > 0) {
    if (ASCIIFilter) {
      // Clears the high bit of each byte received.
      for (int i = 0; i < count; ++i) buffer[i] &= 0x7F;
    }
    if (useInputBuffer) {
      inputBuffer_.Append(buffer, count);
    } else {
      DoWork(TWorkMode::wmRead, count);
    }
    if (interceptEnabled_ && intercept_ != nullptr) intercept_->DataReceived(buffer, count);
  }
  CheckConnectionClosed(raiseIfDisconnected, false);
  return count;
}

int TNetTCPConnection::IdleWaitMs() const {
  if (!readDeadline_) return ReadTimeout;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*readDeadline_ - std::chrono::steady_clock::now());
  // A passed deadline raises even while bytes keep arriving.
  if (left.count() <= 0) throw ENetReadTimeout(RSReadTimeout);
  const int leftMs = ClampToInt(left.count());
  return ReadTimeout == kNoTimeLimit ? leftMs : std::min(ReadTimeout, leftMs);
}

std::string TNetTCPConnection::ReadLn(const std::string& terminator, int timeoutMs) {
  // The scan always uses "\n"; the CR before it is removed below only for this default.
  const std::string term = terminator.empty() ? std::string("\n") : terminator;
  readLnTimedOut_ = false;
  size_t scanned = 0;
  size_t at;
  while ((at = inputBuffer_.View().find(term, scanned)) == std::string::npos) {
    // The length check runs before each new receive, so a peer sending no terminator cannot grow
    // the buffer much past MaxLineLength.
    if (inputBuffer_.Size() > MaxLineLength) throw ENetLineTooLong(RSLineTooLong);
    // Resumes the search just before the old end, so a terminator split across receives is found:
    // with 10 bytes buffered and "\r\n", the next search starts at 9.
    scanned = static_cast<size_t>(std::max<std::int64_t>(0, inputBuffer_.Size() - static_cast<std::int64_t>(term.size()) + 1));
    CheckConnectionClosed(true, true);
    // Zero bytes under a finite time-out means no terminator in time; a close raises in the check
    // below instead.
    if (ReceiveFromSocket(true, timeoutMs, nullptr, true) == 0) {
      // A close is not a time-out: half a line must not pass for a whole one.
      CheckConnectionClosed(true, true);
      readLnTimedOut_ = true;
      return {};
    }
  }
  // A terminator found past the limit in a single large receive is rejected too.
  if (at > static_cast<size_t>(MaxLineLength)) throw ENetLineTooLong(RSLineTooLong);
  // Takes the terminator from the buffer along with the line, then cuts it from the returned text.
  std::string line = TakeFromInputBuffer(static_cast<std::int64_t>(at + term.size()));
  line.resize(at);
  if (terminator.empty() && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int TNetTCPConnection::SendCmd(const std::string& text, const std::vector<int>& allowed) {
  if (!text.empty()) WriteLn(text);
  return GetResponse(allowed);
}

int TNetTCPConnection::SendCmd(const std::string& text, int allowed) {
  // -1 becomes the empty list, which CheckResponse treats as allowing any code.
  return SendCmd(text, allowed == -1 ? std::vector<int>{} : std::vector<int>{allowed});
}

void TNetTCPConnection::Write(const std::string& text) {
  if (!text.empty()) WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TNetTCPConnection::WriteLn(const std::string& text) { Write(text + "\r\n"); }

void TNetTCPConnection::WriteStream(TStream& stream, bool all, bool writeByteCount) {
  // With all set, the whole stream is sent; otherwise only the part from the current position.
  if (all) stream.SetPosition(0);
  std::int64_t size = stream.Size() - stream.Position();
  // The count goes out as a 4-byte value in network order, ahead of the bytes.
  if (writeByteCount) WriteInteger(static_cast<std::int32_t>(size));
  TWorkScope work(*this, TWorkMode::wmWrite, size);
  std::vector<char> block(static_cast<size_t>(std::max(SendBufferSize, 1)));
  while (size > 0) {
    std::int64_t want = std::min<std::int64_t>(size, static_cast<std::int64_t>(block.size()));
    std::int64_t got = stream.Read(block.data(), want);
    // A stream yielding fewer bytes than its size claimed raises instead of looping forever.
    if (got <= 0) throw ENetNoDataToRead(RSNoDataToRead);
    WriteBuffer(block.data(), got);
    size -= got;
  }
}

std::int64_t TNetTCPConnection::WriteFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
  WriteStream(file);
  // Returns the file's size, which is the number of bytes sent, since the whole file is written.
  return file.Size();
}

std::string TNetTCPConnection::ReadAvailable() {
  // One receive at most, then everything buffered is returned, possibly nothing.
  if (Connected()) ReceiveFromSocket(false, kNoTimeLimit, nullptr, true);
  return TakeFromInputBuffer(inputBuffer_.Size());
}

void TNetTCPConnection::ReadBuffer(void* destination, std::int64_t n) {
  if (n < 1 || destination == nullptr) return;
  // A close before n bytes arrived raises even with some of them buffered.
  while (inputBuffer_.Size() < n) {
    CheckConnectionClosed(true, true);
    ReceiveFromSocket(true, kNoTimeLimit, nullptr, true);
  }
  std::copy_n(inputBuffer_.View().data(), n, static_cast<char*>(destination));
  DropFromInputBuffer(n);
}

std::int32_t TNetTCPConnection::ReadInteger(bool convert) {
  std::uint32_t value = 0;
  ReadBuffer(&value, 4);
  // The 4 bytes are read as sent and turned from network to host order when convert is set.
  return static_cast<std::int32_t>(convert ? winsock::NetToHost32(value) : value);
}

std::string TNetTCPConnection::ReadLnSkipEmpty() {
  for (;;) {
    // Lines that are blank or only spaces are skipped; the returned line is trimmed.
    std::string line = Trim(ReadLn());
    if (!line.empty()) return line;
  }
}

void TNetTCPConnection::ReadStream(TStream& stream, std::int64_t byteCount, bool readUntilDisconnect) {
  if (byteCount == -1 && !readUntilDisconnect) byteCount = ReadInteger(true);
  // Until-disconnect sets an endless count, so only a close ends the loop below.
  std::int64_t due = readUntilDisconnect ? std::numeric_limits<std::int64_t>::max() : byteCount;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream); memory != nullptr && !readUntilDisconnect) {
    // Room for the announced count up front, so the stream never holds its
    // bytes twice while it grows. Only room: memory is touched as bytes
    // arrive, so a count the peer made up costs address space at most.
    memory->Reserve(memory->Position() + std::min(byteCount, kMaxStreamReserve));
  }
  {
    TWorkScope work(*this, TWorkMode::wmRead, readUntilDisconnect ? 0 : byteCount);
    // Bytes already buffered go first, keeping their order ahead of fresh receives.
    std::int64_t buffered = std::min(due, inputBuffer_.Size());
    if (buffered > 0) {
      stream.WriteBuffer(inputBuffer_.View().data(), buffered);
      DropFromInputBuffer(buffered);
      due -= buffered;
    }
    // The stream grows only as bytes arrive, whatever the peer announced.
    while (due > 0 && Connected()) {
      // Never more than is due: the next response may follow on the connection.
      int count = ReceiveFromSocket(!readUntilDisconnect, kNoTimeLimit, nullptr, false, ClampToInt(due));
      if (count > 0) stream.WriteBuffer(recvBuffer_.get(), count);
      due -= count;
    }
    // A counted read that ends early raises after keeping what arrived.
    if (due > 0 && !readUntilDisconnect) RaiseClosedGracefully();
  }
  // Cuts off old content past the written end: a 100-byte stream written from 0 with 40 bytes ends
  // at size 40.
  if (stream.Size() > stream.Position()) stream.SetSize(stream.Position());
}

void TNetTCPConnection::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 1 || buffer == nullptr) return;
  // Checked before the first send, so nothing is written to a connection already known closed.
  CheckConnectionClosed(true, true);
  const char* bytes = static_cast<const char*>(buffer);
  for (std::int64_t done = 0; done < count;) {
    int sent = RawSend(bytes + done, ClampToInt(count - done));
    // A zero-byte send is taken as a close, which the check below raises.
    closedGracefully_ = sent == 0;
    // Unread input does not make a closed connection writable.
    CheckConnectionClosed(true, true);
    if (sent < 0) {
      int error = GSocketStack->LastError();
      // SendSome gave up after ReadTimeout without progress, which is reported as a write time-out
      // rather than a socket error.
      if (error == winsock::WSAEWOULDBLOCK) throw ENetWriteTimeout(RSWriteTimeout);
      if (error == winsock::WSAESHUTDOWN && socket_.HandleAllocated()) DisconnectSocket();
      GSocketStack->RaiseSocketError(error);
    }
    DoWork(TWorkMode::wmWrite, sent);
    if (interceptEnabled_ && intercept_ != nullptr) intercept_->DataSent(bytes + done, static_cast<int>(count - done));
    done += sent;
  }
}

void TNetTCPConnection::WriteInteger(std::int32_t value, bool convert) {
  std::uint32_t raw = static_cast<std::uint32_t>(value);
  // Network byte order matches what ReadInteger undoes by default.
  if (convert) raw = winsock::HostToNet32(raw);
  WriteBuffer(&raw, 4);
}

void TNetTCPConnection::WriteStrings(const TStrings& lines) {
  // Each line is sent with CRLF appended by WriteLn.
  for (int i = 0; i < lines.Count(); ++i) WriteLn(lines.Get(i));
}

void TNetTCPConnection::SetIntercept(TNetConnectionIntercept* intercept) {
  intercept_ = intercept;
  // Clearing the intercept also disables it, so no call goes through a null pointer.
  if (intercept_ == nullptr) interceptEnabled_ = false;
}

void TNetTCPConnection::SetInterceptEnabled(bool enabled) {
  if (enabled && intercept_ == nullptr) throw ENetInterceptPropIsNil(RSInterceptPropIsNil);
  interceptEnabled_ = enabled;
}

// Not filled in: pages of a large buffer are touched only when bytes reach them.
void TNetTCPConnection::SetRecvBufferSize(int size) {
  // At least one byte, so a zero or negative size still leaves a usable buffer.
  recvBufferSize_ = std::max(size, 1);
  recvBuffer_ = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(recvBufferSize_));
}

}  // namespace lark

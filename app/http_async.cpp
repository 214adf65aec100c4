#include "app/http_async.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/exception.h"

namespace lark {

// Hands fetches to workers and knows what each worker is doing. Every
// field, the workers' slots included, is guarded by the one mutex.
class THTTPAsync::Pool {
 public:
  // Never destroyed: workers may end while static objects are destroyed.
  static Pool& Instance() {
    static auto* pool = new Pool;
    static ExitGuard guard;  // made after the pool, so destroyed first
    return *pool;
  }

  void Submit(std::shared_ptr<THTTPAsyncFetch> fetch);
  void Stop(THTTPAsyncFetch& fetch);
  bool StopAll(int timeoutMs);
  int Running() {
    std::lock_guard lock(mutex_);
    return running_;
  }
  int Workers() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(slots_.size() + retired_.size());
  }

  // The worker's side. Next waits for the worker's next fetch; none means
  // that the worker ends (idle too long, or the program exits).
  std::shared_ptr<THTTPAsyncFetch> Next(THTTPAsync& worker);
  // The network part is over: a Stop no longer touches the connection.
  void Fetched(THTTPAsync& worker);
  // OnDone ran or was dropped: the worker takes a waiting fetch, one for
  // its own connection first.
  void Reported(THTTPAsync& worker);

 private:
  struct ExitGuard {
    ~ExitGuard() { THTTPAsync::StopAll(kExitFetchWaitMs); }
  };
  struct Waiting {
    std::shared_ptr<THTTPAsyncFetch> fetch;
    std::string key;  // ConnectionKey of its URL
  };
  // A worker is idle (no fetch), fetching, or reporting (waiting for its
  // OnDone to run on the GUI thread).
  struct Slot {
    std::unique_ptr<THTTPAsync> worker;
    std::shared_ptr<THTTPAsyncFetch> fetch;
    bool fetching = false;
    std::string key;  // of its last fetch: what its connection is likely open to
    std::condition_variable wake;
  };

  Pool() { slots_.reserve(kMaxFetchWorkers); }
  Slot& SlotOf(const THTTPAsync& worker);
  static void Hand(Slot& slot, Waiting waiting);
  void StartWorker(Waiting waiting);
  [[nodiscard]] bool AllRetiredAndFinished();
  // Joins the retired workers whose threads are past their last step.
  void Reap();

  std::mutex mutex_;
  std::vector<std::unique_ptr<Slot>> slots_;
  // Workers that have left their slots. They are joined, not left to free
  // themselves, so that nothing of theirs (the TLS library's per-thread
  // state goes last) outlives the wait for them at exit.
  std::vector<std::unique_ptr<THTTPAsync>> retired_;
  std::deque<Waiting> waiting_;
  int running_ = 0;
  bool closed_ = false;
};

THTTPAsync::Pool::Slot& THTTPAsync::Pool::SlotOf(const THTTPAsync& worker) {
  for (const auto& slot : slots_) {
    if (slot->worker.get() == &worker) return *slot;
  }
  throw EThread("A fetch worker lost its slot");
}

void THTTPAsync::Pool::Hand(Slot& slot, Waiting waiting) {
  slot.fetch = std::move(waiting.fetch);
  slot.key = std::move(waiting.key);
  slot.fetching = true;
  slot.wake.notify_one();
}

void THTTPAsync::Pool::Submit(std::shared_ptr<THTTPAsyncFetch> fetch) {
  Reap();
  Waiting waiting{fetch, ConnectionKey(fetch->URL, fetch->Request)};
  std::lock_guard lock(mutex_);
  if (closed_) return;  // the program is ending: nobody waits for the answer
  ++running_;
  Slot* idleSameKey = nullptr;
  Slot* idle = nullptr;
  std::size_t reporting = 0;
  for (const auto& slot : slots_) {
    if (slot->fetch == nullptr) {
      if (idle == nullptr) idle = slot.get();
      if (idleSameKey == nullptr && slot->key == waiting.key) idleSameKey = slot.get();
    } else if (!slot->fetching) {
      ++reporting;
    }
  }
  if (idleSameKey != nullptr) {
    Hand(*idleSameKey, std::move(waiting));
  } else if (reporting > waiting_.size()) {
    // A fetch asked for from an OnDone is taken by the worker that reported
    // as soon as the OnDone returns, over the connection it keeps: so a
    // page's pictures go over as many connections as run at once.
    waiting_.push_back(std::move(waiting));
  } else if (idle != nullptr) {
    Hand(*idle, std::move(waiting));
  } else if (slots_.size() < static_cast<std::size_t>(kMaxFetchWorkers)) {
    StartWorker(std::move(waiting));
  } else {
    waiting_.push_back(std::move(waiting));
  }
}

void THTTPAsync::Pool::StartWorker(Waiting waiting) {
  auto slot = std::make_unique<Slot>();
  slot->worker.reset(new THTTPAsync);
  THTTPAsync& worker = *slot->worker;
  Hand(*slot, std::move(waiting));
  slots_.push_back(std::move(slot));  // room was reserved: never raises
  try {
    worker.Start();
  } catch (...) {
    slots_.pop_back();
    --running_;
    throw;
  }
}

bool THTTPAsync::Pool::AllRetiredAndFinished() {
  std::lock_guard lock(mutex_);
  return slots_.empty() &&
         std::all_of(retired_.begin(), retired_.end(), [](const auto& worker) { return worker->Finished(); });
}

void THTTPAsync::Pool::Reap() {
  std::vector<std::unique_ptr<THTTPAsync>> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = retired_.begin(); it != retired_.end();) {
      if ((*it)->Finished()) {
        finished.push_back(std::move(*it));
        it = retired_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Freed here, out of the lock: each joins a thread that has nothing left to do.
}

void THTTPAsync::Pool::Stop(THTTPAsyncFetch& fetch) {
  std::lock_guard lock(mutex_);
  fetch.stopped_ = true;
  for (const auto& slot : slots_) {
    // The worker's Disconnect only wakes its thread, which closes the socket.
    if (slot->fetch.get() == &fetch && slot->fetching) slot->worker->client_.Disconnect();
  }
}

bool THTTPAsync::Pool::StopAll(int timeoutMs) {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    running_ -= static_cast<int>(waiting_.size());
    waiting_.clear();
    for (const auto& slot : slots_) {
      if (slot->fetch != nullptr) slot->fetch->stopped_ = true;
      if (slot->fetching) slot->worker->client_.Disconnect();
      slot->wake.notify_one();
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!AllRetiredAndFinished() && std::chrono::steady_clock::now() < deadline) {
    // A worker may be waiting for its OnDone to run here.
    if (IsMainThread()) {
      CheckSynchronize();
      WaitForSynchronize(10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  Reap();
  return Workers() == 0;
}

std::shared_ptr<THTTPAsyncFetch> THTTPAsync::Pool::Next(THTTPAsync& worker) {
  std::unique_lock lock(mutex_);
  Slot& slot = SlotOf(worker);
  const auto idleEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFetchWorkerIdleMs);
  slot.wake.wait_until(lock, idleEnd, [&] { return slot.fetch != nullptr || closed_; });
  if (slot.fetch != nullptr && !closed_) return slot.fetch;
  if (slot.fetch != nullptr) --running_;  // handed over as the program exits
  retired_.push_back(std::move(slot.worker));
  std::erase_if(slots_, [](const auto& s) { return s->worker == nullptr; });
  return nullptr;
}

void THTTPAsync::Pool::Fetched(THTTPAsync& worker) {
  std::lock_guard lock(mutex_);
  SlotOf(worker).fetching = false;
}

void THTTPAsync::Pool::Reported(THTTPAsync& worker) {
  std::lock_guard lock(mutex_);
  Slot& slot = SlotOf(worker);
  slot.fetch = nullptr;
  --running_;
  if (closed_ || waiting_.empty()) return;
  auto next = std::find_if(waiting_.begin(), waiting_.end(), [&slot](const Waiting& w) { return w.key == slot.key; });
  if (next == waiting_.end()) next = waiting_.begin();
  Hand(slot, std::move(*next));
  waiting_.erase(next);
}

// ----------------------------------------------------------------- fetches

void THTTPAsyncFetch::Stop() { THTTPAsync::StopFetch(*this); }

// ----------------------------------------------------------------- workers

THTTPAsync::THTTPAsync() {
  client_.HandleRedirects = true;
  client_.ProtocolVersion = TNetHTTPProtocolVersion::pv1_1;
  // Most pictures, head and all, in one receive.
  client_.SetRecvBufferSize(kFetchReceiveBytes);
  tls_.SSLOptions.Method = TNetSSLVersion::sslvSSLv23;
  tls_.SSLOptions.Mode = TNetSSLMode::sslmClient;
  client_.SetIntercept(&tls_);
}

THTTPAsync::~THTTPAsync() { client_.SetIntercept(nullptr); }

void THTTPAsync::Execute() {
  Pool& pool = Pool::Instance();
  while (std::shared_ptr<THTTPAsyncFetch> fetch = pool.Next(*this)) {
    RunFetch(*fetch);
    pool.Fetched(*this);
    Report(fetch);
    pool.Reported(*this);
  }
}

void THTTPAsync::RunFetch(THTTPAsyncFetch& fetch) {
  if (fetch.Stopped()) {
    fetch.failed_ = true;
    return;
  }
  client_.Request.Assign(fetch.Request);
  client_.OnRedirect = fetch.OnRedirect;
  TBoundedStream target(fetch.Stream, fetch.MemoryLimit);
  client_.OnWorkBegin = [&fetch, &target](TObject*, TWorkMode mode, std::int64_t countMax) {
    if (mode != TWorkMode::wmRead) return;
    target.CheckAnnounced(countMax);
    fetch.Stream.Reserve(countMax);  // within the limit now: one buffer, no growing copies
  };
  client_.OnWork = [this, &fetch](TObject*, TWorkMode, std::int64_t) {
    if (fetch.Stopped()) client_.Disconnect();
  };
  try {
    // Whatever fails part-way through an answer drops the connection with
    // it, so that no unread byte is taken for the next answer.
    client_.Get(fetch.URL, &target);
  } catch (...) {
    fetch.failed_ = true;
  }
  client_.OnWorkBegin = nullptr;
  client_.OnWork = nullptr;
  client_.OnRedirect = nullptr;
  if (fetch.Stopped()) fetch.failed_ = true;
  fetch.ContentType = client_.Response.ContentType;
  fetch.ContentLength = client_.Response.ContentLength;
  fetch.ResponseText = client_.ResponseText();
  fetch.ResponseCode = client_.ResponseCode();
  fetch.Stream.SetPosition(0);
}

void THTTPAsync::Report(const std::shared_ptr<THTTPAsyncFetch>& fetch) {
  if (!fetch->OnDone) return;
  try {
    lark::Synchronize([&fetch] { fetch->OnDone(*fetch); }, fetch->Target);
  } catch (...) {
    // The handler's own failure is the GUI side's; the worker goes on.
  }
}

void THTTPAsync::Submit(std::shared_ptr<THTTPAsyncFetch> fetch) { Pool::Instance().Submit(std::move(fetch)); }
void THTTPAsync::StopFetch(THTTPAsyncFetch& fetch) { Pool::Instance().Stop(fetch); }
bool THTTPAsync::StopAll(int timeoutMs) { return Pool::Instance().StopAll(timeoutMs); }
int THTTPAsync::Running() { return Pool::Instance().Running(); }
int THTTPAsync::Workers() { return Pool::Instance().Workers(); }

}  // namespace lark

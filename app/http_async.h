#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/bounded_stream.h"
#include "net/http_client.h"
#include "net/openssl_intercept.h"
#include "platform/core/stream.h"
#include "platform/core/synchronize.h"
#include "platform/core/thread.h"

namespace lark {

// Most worker threads that run asynchronous GETs at once, each with one kept
// connection: as many as the image requests download at a time.
inline constexpr int kMaxFetchWorkers = 10;
// A worker left without work this long closes its connection and ends.
inline constexpr int kFetchWorkerIdleMs = 30000;
// Each worker's receive buffer.
inline constexpr int kFetchReceiveBytes = 256 * 1024;
// How long the program's exit waits for running fetches.
inline constexpr int kExitFetchWaitMs = 5000;

// One asynchronous GET: what to ask for, and what came back. The asking side
// fills in the request before THTTPAsync::Submit and reads the results only in
// OnDone, which runs on the GUI thread once the worker is done with them.
class THTTPAsyncFetch {
 public:
  THTTPAsyncFetch() = default;
  THTTPAsyncFetch(const THTTPAsyncFetch&) = delete;
  THTTPAsyncFetch& operator=(const THTTPAsyncFetch&) = delete;

  // Asks the fetch to end now: a running one is disconnected at the socket,
  // a waiting one ends without touching the network. OnDone still comes,
  // as a failure, unless its Target is gone. Any thread.
  void Stop();
  [[nodiscard]] bool Stopped() const { return stopped_; }
  // Whether the GET raised, was cut short or was stopped.
  [[nodiscard]] bool Failed() const { return failed_; }

  std::string URL;
  // Proxy, credentials and extra lines (the cookie) of the request.
  TNetHeaderInfo Request;
  // Called on the worker: the handler must use only what it holds itself.
  TNetHTTPOnRedirectEvent OnRedirect;
  std::int64_t MemoryLimit = kMaxFetchedImageBytes;
  // OnDone is dropped once Target expired.
  SyncToken Target;
  std::function<void(THTTPAsyncFetch& fetch)> OnDone;

  TMemoryStream Stream;
  std::string ContentType;
  std::int64_t ContentLength = -1;
  std::string ResponseText;
  int ResponseCode = 0;

 private:
  friend class THTTPAsync;
  std::atomic<bool> stopped_{false};
  bool failed_ = false;
};

// A long-lived worker thread that runs one asynchronous GET after another
// over its own client, TLS intercept (always there, so that an http address
// redirected to https still loads) and kept HTTP/1.1 connection. At most
// kMaxFetchWorkers exist; a fetch goes to an idle worker whose connection
// has its scheme, host, port and proxy when there is one, and waits for a
// worker when all are busy. Workers are started when needed and end when
// idle, or when the program exits: no worker outlives it.
class THTTPAsync : public TThread {
 public:
  // Hands the fetch to a worker; never waits. Raises only when a needed
  // worker thread cannot be started.
  static void Submit(std::shared_ptr<THTTPAsyncFetch> fetch);
  // Stops every fetch and ends every worker, waits until all have ended or
  // timeoutMs passed (running their synchronized calls when on the GUI
  // thread) and joins them; answers whether all are gone. No fetch runs
  // afterwards. Runs by itself when the program exits.
  static bool StopAll(int timeoutMs);
  // Fetches handed over whose OnDone has not run (or been dropped) yet.
  [[nodiscard]] static int Running();
  // Worker threads not yet joined.
  [[nodiscard]] static int Workers();

  ~THTTPAsync() override;

 protected:
  void Execute() override;

 private:
  friend class THTTPAsyncFetch;
  class Pool;
  THTTPAsync();
  static void StopFetch(THTTPAsyncFetch& fetch);
  void RunFetch(THTTPAsyncFetch& fetch);
  static void Report(const std::shared_ptr<THTTPAsyncFetch>& fetch);

  TNetHTTP client_;
  TNetConnectionInterceptOpenSSL tls_;
};

}  // namespace lark

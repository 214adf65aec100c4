/*
 * Gives http and https to TURLConnection in two ways. Request runs a GET or POST on a client made
 * on the stack, with its own TLS intercept. It hooks the client's events so that state, byte
 * count, header lines and the connection's events follow the transfer, and it copies the response
 * fields back whether the call returns or raises. GetAsync puts the same request fields into a
 * THTTPAsyncFetch for the worker pool. AsyncDone then moves the results and body into the input
 * stream on the GUI thread. client_ and async_ point at what is running, so Abort can cut either
 * one.
 */
#include "app/http_connection.h"

#include "app/http_async.h"
#include "net/http_client.h"
#include "net/openssl_intercept.h"
#include "platform/core/stream.h"
#include "platform/core/string_routines.h"

namespace lark {
namespace {

// "8080" gives 8080; an empty or non-numeric text gives 80.
int ProxyPortNumber(const std::string& text) { return StrToIntDef(text, 80); }

// Makes the client's intercept while it is in scope; every connection has
// its own, so that a second https fetch started from a message handled
// during a wait never shares TLS state with the first.
class OwnIntercept {
 public:
  explicit OwnIntercept(TNetHTTP& client) : client_(client) {
    tls_.SSLOptions.Method = TNetSSLVersion::sslvSSLv23;
    tls_.SSLOptions.Mode = TNetSSLMode::sslmClient;
    client_.SetIntercept(&tls_);
  }
  // Detaches before tls_ is destroyed, since members go after this body.
  ~OwnIntercept() { client_.SetIntercept(nullptr); }
  OwnIntercept(const OwnIntercept&) = delete;
  OwnIntercept& operator=(const OwnIntercept&) = delete;

 private:
  TNetHTTP& client_;
  TNetConnectionInterceptOpenSSL tls_;
};

}  // namespace

THTTPConnection::~THTTPConnection() {
  if (async_ != nullptr) async_->Stop();
}

void THTTPConnection::Get(const std::string& URL) { Request(Method::Get, URL); }
void THTTPConnection::Post(const std::string& URL) { Request(Method::Post, URL); }

void THTTPConnection::SetRequestFields(TNetHeaderInfo& request) const {
  request.ProxyServer = ProxyHost;
  request.ProxyPort = ProxyPortNumber(ProxyPort);
  request.Username = UserName;
  request.Password = Password;
  request.ExtraHeaders.Add("Cookie: " + Cookie);
}

void THTTPConnection::Request(Method method, const std::string& URL) {
  // Cleared on each request, so an earlier Abort does not mark this one as aborted.
  aborted_ = false;
  std::unique_ptr<TStream> target = FetchTarget();
  TNetHTTP client;
  client.HandleRedirects = true;
  client.ProtocolVersion = TNetHTTPProtocolVersion::pv1_1;
  client.OnRedirect = OnRedirect;
  SetRequestFields(client.Request);
  client.Request.Referer = Referer;
  if (method == Method::Post) client.Request.ContentType = PostContentType;
  HookEvents(client, static_cast<TBoundedStream*>(target.get()));
  state_ = kReady;
  // Made after the client, so it is destroyed first and detaches while the client still exists.
  OwnIntercept tls(client);
  // Cleared again by CopyResponse on both paths, so Abort only reaches the client while the call
  // runs.
  client_ = &client;
  try {
    if (method == Method::Get) {
      client.Get(URL, target.get());
    } else {
      // A POST with no PostData sends an empty body.
      TMemoryStream empty;
      client.Post(URL, PostData != nullptr ? *PostData : empty, target.get());
    }
  } catch (...) {
    // The status and code of a failed request stay readable after the exception.
    CopyResponse(client);
    throw;
  }
  CopyResponse(client);
  InputStream()->SetPosition(0);
}

void THTTPConnection::HookEvents(TNetHTTP& client, TBoundedStream* target) {
  client.OnStatus = [this](TObject*, TNetStatus status, const std::string&) {
    switch (status) {
      // Connecting still counts as not connected; only the connected status sets kConnected.
      case TNetStatus::hsResolving: state_ = kLookingUp; break;
      case TNetStatus::hsConnecting: state_ = kNotConnected; break;
      case TNetStatus::hsConnected: state_ = kConnected; break;
      case TNetStatus::hsDisconnecting:
      case TNetStatus::hsDisconnected: state_ = kNotConnected; break;
      case TNetStatus::hsText: break;
    }
    if (OnStatus) OnStatus(this);
  };
  client.OnWork = [this](TObject*, TWorkMode mode, std::int64_t count) {
    if (mode != TWorkMode::wmRead) return;
    bytesReceived_ = count;
    if (OnProgress) OnProgress(this);
  };
  client.OnWorkBegin = [this, &client, target](TObject*, TWorkMode mode, std::int64_t countMax) {
    if (mode != TWorkMode::wmRead) return;
    target->CheckAnnounced(countMax);
    // Reserves the current position plus the announced length: at position 0 with 5000 announced,
    // 5000 bytes, so the body is appended without growing.
    if (auto* memory = dynamic_cast<TMemoryStream*>(InputStream())) memory->Reserve(memory->Position() + countMax);
    // Header lines and OnBeginWork come once reading starts, when the response head has been read.
    ReportHeaders(client);
  };
  client.OnWorkEnd = [this](TObject*, TWorkMode mode) {
    if (mode == TWorkMode::wmRead && OnEndWork) OnEndWork(this);
  };
}

void THTTPConnection::ReportHeaders(TNetHTTP& client) {
  // The count restarts for this body.
  bytesReceived_ = 0;
  ContentLength = client.Response.ContentLength;
  if (OnHeader) {
    const TNetHeaderInfo& response = client.Response;
    if (!response.Location.empty()) ReportHeaderLine("Location: " + response.Location);
    if (!response.WWWAuthenticate.empty()) ReportHeaderLine("www-authenticate: " + response.WWWAuthenticate);
    // A redirect reports its Location but not its content type.
    if (!response.ContentType.empty() && response.Location.empty())
      ReportHeaderLine("content-type: " + response.ContentType);
    const TNetHeaderList& raw = client.RawHeaders();
    // Raw lines are matched case-insensitively anywhere in the line and reported by name order:
    // every set-cookie line comes before any allow line.
    for (const char* name : {"set-cookie:", "allow:", "cache-control:"}) {
      for (int i = 0; i < raw.Count(); ++i) {
        if (LowerCase(raw.Strings(i)).find(name) != std::string::npos) ReportHeaderLine(raw.Strings(i));
      }
    }
  }
  if (OnBeginWork) OnBeginWork(this);
}

void THTTPConnection::ReportHeaderLine(std::string line) {
  // header_ holds the line while OnHeader runs and keeps the last one afterwards for GetHeader.
  header_ = std::move(line);
  OnHeader(this);
}

void THTTPConnection::CopyResponse(TNetHTTP& client) {
  contentType_ = client.Response.ContentType;
  ContentLength = client.Response.ContentLength;
  StatusText = client.ResponseText();
  responseCode_ = client.ResponseCode();
  client_ = nullptr;
  state_ = kNotConnected;
}

void THTTPConnection::Abort() {
  aborted_ = true;
  if (client_ != nullptr) client_->Disconnect();
  if (async_ != nullptr) async_->Stop();
}

int THTTPConnection::GetDocType() {
  const std::string type = LowerCase(contentType_);
  // "image/png" gives 2 and "text/plain" gives 1; image is tested first, and anything else gives
  // 0.
  if (type.find("image/") != std::string::npos) return 2;
  if (type.find("/plain") != std::string::npos) return 1;
  return 0;
}

void THTTPConnection::GetAsync(const std::string& URL) {
  aborted_ = false;
  auto fetch = std::make_shared<THTTPAsyncFetch>();
  fetch->URL = URL;
  // The worker holds the body in memory whatever stream receives it at the end.
  fetch->MemoryLimit = MemoryLimit;
  SetRequestFields(fetch->Request);
  fetch->OnRedirect = OnRedirect;
  // Drawn from life_, so the completion is dropped once this connection is freed.
  fetch->Target = life_.Token();
  fetch->OnDone = [this](THTTPAsyncFetch& done) { AsyncDone(done); };
  state_ = kReady;
  THTTPAsync::Submit(fetch);
  // Stored only after Submit returns; when Submit raises, async_ keeps whatever it held.
  async_ = std::move(fetch);
}

void THTTPConnection::AsyncDone(THTTPAsyncFetch& fetch) {
  async_.reset();  // the worker holds the fetch until this returns
  contentType_ = fetch.ContentType;
  ContentLength = fetch.ContentLength;
  StatusText = fetch.ResponseText;
  responseCode_ = fetch.ResponseCode;
  state_ = kNotConnected;
  // A code of 300 or more wins: a 404 reports 404 even after an abort or a stream failure, while a
  // 200 that was aborted or failed reports kFetchFailed.
  int error = 0;
  try {
    EnsureStream();
    // The fetch is dropped after this: a memory stream takes its bytes as they are.
    if (auto* memory = dynamic_cast<TMemoryStream*>(InputStream())) {
      memory->Swap(fetch.Stream);
    } else {
      // Any other stream gets a copy of the bytes in place of its old contents.
      InputStream()->SetSize(0);
      InputStream()->WriteBuffer(fetch.Stream.Memory(), fetch.Stream.Size());
    }
    InputStream()->SetPosition(0);
  } catch (const Exception&) {
    error = kFetchFailed;
  }
  if (responseCode_ >= 300) {
    error = responseCode_;
  } else if (aborted_ || fetch.Failed()) {
    error = kFetchFailed;
  }
  ReportDone(error);
}

}  // namespace lark

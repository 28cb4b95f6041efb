// The remote recognizers and what they add to the recognizer package:
//   OrvaneNerApiRemoteRecognizerBase, OrvaneNerApiRemoteRecognizer (requests),
//   OrvaneNerApiRemoteRecognizerAsync (httpx; its coroutines are shells),
//   ProsaRemoteRecognizer (requests).
// Request bodies, answers, checks and redaction are the core's (src/core/remote);
// the HTTP clients are the interpreter's, and their errors reach callers as
// they are, but for status errors, whose message is ours.
#include <pybind11/gil_safe_call_once.h>
#include <pybind11/stl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis_types.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "errors.h"
#include "import_names.h"
#include "model_support.h"
#include "modules.h"
#include "python_lock.h"
#include "remote/answer.h"
#include "remote/call_deadline.h"
#include "remote/client_rules.h"
#include "remote/http_answer.h"
#include "remote/ner_answer.h"
#include "remote/prosa_answer.h"
#include "remote/prosa_failure.h"
#include "remote/remote_results.h"
#include "remote/request_body.h"
#include "remote_types.h"
#include "routines.h"
#include "shells.h"
#include "system_recognizers/table.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

constexpr const char* kNerVersion = "0.1.0";
constexpr const char* kNerExplanation =
    "Identified as {} by OrvaneNerApiRemoteRecognizer's Named Entity Recognition";
constexpr const char* kNerAsyncExplanation =
    "Identified as {} by OrvaneNerApiRemoteRecognizerAsync's Named Entity Recognition";
constexpr const char* kStaleCloseFailed = "Failed to close stale async HTTP client: ";
// The class attribute that bounds an answer's body, in bytes.
constexpr const char* kMaxAnswerBytesName = "MAX_ANSWER_BYTES";
constexpr const char* kDroppedFindings =
    "Skipped %d entities of the service whose offsets or score are unusable";

// The coroutine functions of the asynchronous recognizer; their steps are C++.
constexpr const char* kAsyncShell = R"(
async def analyze(self, text, entities=None, nlp_artifacts=None):
    return await _analyze(self, text, entities)

async def _get_client(self):
    return await _client_steps(self)

async def _keep_until_loop_ends(client):
    async with _aclosing(client):
        yield

async def close(self):
    await _close(self)

async def __aenter__(self):
    return self

async def __aexit__(self, exc_type, exc_val, exc_tb):
    await self.close()
)";

std::vector<std::string> EntityList(py::handle entities) {
  return ToStrings(entities, "entities must be a list of str");
}

py::bytes Bytes(std::string_view s) { return py::bytes(s.data(), s.size()); }

// Returns the standard reason phrase of `status`, or "" when it has none.
py::object StandardPhrase(int status) {
  return py::module_::import("http.client").attr("responses").attr("get")(status, "");
}

// Raises the client's status error (`status_error`) for a status that is no
// answer, redirects included: they are not followed. The message is our own,
// with the standard phrase: the server's may echo the key or the text.
void CheckStatus(py::handle response, remote::HttpClient client, py::handle status_error,
                 const std::vector<std::string>& secrets) {
  const int status = response.attr("status_code").cast<int>();
  if (!remote::IsStatusError(client, status)) return;
  const std::string message = remote::StatusErrorMessage(
      client, status, Utf8(StandardPhrase(status)), Utf8(py::str(response.attr("url"))), secrets);
  py::str text = ToPyStr(std::string_view(message));
  if (!remote::StatusErrorTakesRequest(client)) Raise(status_error(text, "response"_a = response));
  Raise(status_error(text, "request"_a = response.attr("request"), "response"_a = response));
}

// The values of the caller's headers that are redacted from messages.
std::vector<std::string> HeaderSecrets(py::handle api_headers) {
  std::vector<std::string> values;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(api_headers.attr("copy")())) {
    (void)key;
    if (PyUnicode_Check(value.ptr())) values.push_back(Utf8(value));
  }
  return remote::HeaderSecrets(std::move(values));
}

// --- reading answers -------------------------------------------------------
// Bodies are read in chunks up to the recognizer's bound (its
// MAX_ANSWER_BYTES), so a peer that sends without end holds no more memory.

constexpr Py_ssize_t kChunkBytes = 64 * 1024;

// Returns the bytes of the bytes object `chunk`, which the caller holds.
std::string_view View(py::handle chunk) {
  return std::string_view(py::reinterpret_borrow<py::bytes>(chunk));
}

// Returns an empty body bounded as the recognizer's MAX_ANSWER_BYTES says.
remote::BoundedBody NewBody(py::handle self) {
  const Py_ssize_t setting = PyNumber_AsSsize_t(self.attr(kMaxAnswerBytesName).ptr(), nullptr);
  if (setting == -1 && PyErr_Occurred()) throw py::error_already_set();
  return remote::BoundedBody(setting);
}

// Hands the bytes kept of `body` to the response, so that its own decoder and
// the body of a status error see them.
void KeepBody(py::handle response, const remote::BoundedBody& body) {
  // What the clients themselves cache a read body in.
  response.attr("_content") = Bytes(body.kept());
}

// --- one deadline over a blocking call ------------------------------------
// requests bounds each read, not the request. Each call gets a timer that, at
// its budget, shuts the call's connection down, so whatever read waits ends;
// the call then raises the client's time-out. The connections report their
// socket through a context variable as soon as they are connected.

// What the deadline of a blocking call reaches, made once per process.
struct DeadlineParts {
  py::object session;       // requests.Session
  py::object timeout;       // requests.exceptions.Timeout
  py::object read_timeout;  // requests.exceptions.ReadTimeout
  py::object pool_classes;  // scheme -> pool whose connections report their socket
  py::object watcher;       // ContextVar: the watcher of the call being sent
  py::object timer;         // threading.Timer
  py::object lock;          // threading.Lock
  py::object shutdown;      // socket.socket.shutdown
  py::object shut_rdwr;
};

// Returns a subclass `Watched<name>` of `base` with the entries of `ns`.
py::object Watched(py::handle base, const std::string& name, py::dict ns) {
  ns["__module__"] = "zuvo_privacy._engine";
  return py::type::of(base)("Watched" + name, py::make_tuple(base), ns);
}

// A pool class of urllib3 for `scheme` ("HTTP" or "HTTPS") whose connections'
// `connect` hands their socket (TLS-wrapped when it is one) to the watcher of
// the call.
py::object WatchedPool(const std::string& scheme, py::handle watcher) {
  py::object base = py::module_::import("urllib3.connection").attr((scheme + "Connection").c_str());
  py::dict connection;
  connection["connect"] = Method(py::cpp_function(
      [base, watcher = py::reinterpret_borrow<py::object>(watcher)](py::object self) {
        base.attr("connect")(self);
        py::object watch = watcher.attr("get")(py::none());
        if (!watch.is_none()) watch(self.attr("sock"));
      },
      "self"_a));
  py::dict pool;
  pool["ConnectionCls"] = Watched(base, scheme + "Connection", connection);
  const std::string pool_name = scheme + "ConnectionPool";
  return Watched(py::module_::import("urllib3.connectionpool").attr(pool_name.c_str()), pool_name,
                 pool);
}

DeadlineParts MakeDeadlineParts() {
  py::module_ requests = py::module_::import("requests");
  py::module_ threading = py::module_::import("threading");
  py::module_ socket = py::module_::import("socket");
  DeadlineParts p;
  p.session = requests.attr("Session");
  p.timeout = requests.attr("exceptions").attr("Timeout");
  p.read_timeout = requests.attr("exceptions").attr("ReadTimeout");
  p.watcher = py::module_::import("contextvars")
                  .attr("ContextVar")("zp_remote_deadline", "default"_a = py::none());
  p.pool_classes = py::dict("http"_a = WatchedPool("HTTP", p.watcher),
                            "https"_a = WatchedPool("HTTPS", p.watcher));
  p.timer = threading.attr("Timer");
  p.lock = threading.attr("Lock");
  p.shutdown = socket.attr("socket").attr("shutdown");
  p.shut_rdwr = socket.attr("SHUT_RDWR");
  return p;
}

const DeadlineParts& Deadlines() {
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<DeadlineParts> storage;
  return storage.call_once_and_store_result(MakeDeadlineParts).get_stored();
}

// Returns the budget of a call for the client time-out `timeout`: a number,
// a (connect, read) pair or None. What is none of these is the client's to refuse.
std::optional<double> BudgetOf(py::handle timeout) {
  auto seconds = [](py::handle value) -> std::optional<double> {
    if (value.is_none()) return std::nullopt;
    const double s = PyFloat_AsDouble(value.ptr());
    if (s == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return std::nullopt;
    }
    return s;
  };
  if (PyTuple_Check(timeout.ptr())) {
    std::vector<std::optional<double>> phases;
    for (auto phase : py::reinterpret_borrow<py::tuple>(timeout)) phases.push_back(seconds(phase));
    return remote::TupleCallBudget(phases);
  }
  return remote::CallBudget(seconds(timeout));
}

// The deadline of one blocking call: a timer that, once run out, shuts down
// the sockets handed to the watcher, as the core's DeadlineState says.
class CallDeadline {
 public:
  explicit CallDeadline(std::optional<double> budget) : budget_(budget) {
    if (!budget_) return;
    const DeadlineParts& p = Deadlines();
    state_ = std::make_shared<State>();
    state_->lock = p.lock();
    std::shared_ptr<State> state = state_;
    watch_ = py::cpp_function([state](py::object sock) {
      PythonLock held(state->lock);
      switch (state->rules.OnSocket()) {
        case remote::SocketAction::kHold:
          state->sockets.push_back(std::move(sock));
          break;
        case remote::SocketAction::kShutNow:
          ShutDown(sock);
          break;
        case remote::SocketAction::kLeave:
          break;
      }
    });
    timer_ = p.timer(*budget_, py::cpp_function([state] {
      PythonLock held(state->lock);
      if (!state->rules.Expire()) return;
      for (const auto& sock : state->sockets) ShutDown(sock);
    }));
    timer_.attr("daemon") = true;
    timer_.attr("name") = "zp-remote-deadline";
    timer_.attr("start")();
  }

  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;

  ~CallDeadline() {
    try {
      Finish();
    } catch (py::error_already_set& e) {
      e.discard_as_unraisable("stopping the deadline of a remote call");
    }
  }

  // The callable the connections hand their socket to, or None without a budget.
  py::object Watcher() const { return watch_ ? py::object(watch_) : py::none(); }

  // Stops the timer and waits for its thread. Returns whether the deadline passed.
  bool Finish() {
    if (!state_) return false;
    bool passed = false;
    {
      PythonLock held(state_->lock);
      passed = state_->rules.Finish();
      state_->sockets.clear();
    }
    // Waiting for the cancelled timer's thread to end means no timer outlives its call.
    timer_.attr("cancel")();
    timer_.attr("join")();
    return passed;
  }

  // Raises the client's time-out instead of `error` when the deadline passed
  // and `error` is not a time-out of the client's own; else returns.
  void RaiseIfPassed(py::error_already_set& error) {
    if (remote::IsDeadlineTimeout(Finish(), error.matches(Deadlines().timeout))) RaiseTimeout();
  }

  // Raises the client's time-out of a call whose deadline passed.
  [[noreturn]] void RaiseTimeout() const {
    Raise(Deadlines().read_timeout, ToPyStr(std::string_view(remote::DeadlineMessage(*budget_))));
  }

 private:
  struct State {
    py::object lock;
    remote::DeadlineState rules;
    std::vector<py::object> sockets;
  };

  static void ShutDown(py::handle sock) {
    try {
      Deadlines().shutdown(sock, Deadlines().shut_rdwr);
    } catch (py::error_already_set& e) {
      if (!e.matches(PyExc_OSError)) throw;  // closed or never connected: nothing to cut
    }
  }

  std::optional<double> budget_;
  std::shared_ptr<State> state_;
  py::cpp_function watch_;
  py::object timer_;
};

// Sets a context variable for the life of a scope.
class ContextValue {
 public:
  ContextValue(py::handle var, py::handle value)
      : var_(py::reinterpret_borrow<py::object>(var)), token_(var_.attr("set")(value)) {}
  ContextValue(const ContextValue&) = delete;
  ContextValue& operator=(const ContextValue&) = delete;
  ~ContextValue() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* done = PyObject_CallMethod(var_.ptr(), "reset", "O", token_.ptr());
    if (done == nullptr) PyErr_WriteUnraisable(var_.ptr());
    Py_XDECREF(done);
    PyErr_Restore(type, value, traceback);
  }

 private:
  py::object var_;
  py::object token_;
};

// Reads the body of a streamed `requests` response and closes it. The
// deadline is finished before the connection is given back.
remote::BoundedBody ReadStreamedBody(py::handle self, py::handle response, CallDeadline& deadline) {
  remote::BoundedBody body = NewBody(self);
  try {
    for (auto chunk : response.attr("iter_content")(kChunkBytes)) {
      if (!body.Add(View(chunk))) break;
    }
  } catch (py::error_already_set&) {
    // try/finally: the connection goes back to the pool whatever the read raised.
    deadline.Finish();
    response.attr("close")();
    throw;
  }
  const bool passed = deadline.Finish();
  response.attr("close")();
  // A read that ended early because the connection was cut may look like a
  // whole answer.
  if (passed) deadline.RaiseTimeout();
  KeepBody(response, body);
  return body;
}

// A response of a blocking POST and its body, read within the call's budget.
struct Posted {
  py::object response;
  remote::BoundedBody body;
};

// Posts `data` to `url` with requests, redirects refused, and reads the body,
// all within the budget of `timeout` (the client's time-out, also passed on).
// A call that outlives it raises the client's ReadTimeout.
Posted PostWithin(py::handle self, py::handle url, py::handle data, py::handle headers,
                  py::handle timeout) {
  const DeadlineParts& p = Deadlines();
  CallDeadline deadline(BudgetOf(timeout));
  try {
    py::object response;
    {
      // As requests.post does, with connections that tell the deadline their socket.
      py::object session = p.session();
      for (auto adapter : session.attr("adapters").attr("values")()) {
        adapter.attr("poolmanager").attr("pool_classes_by_scheme") = p.pool_classes;
      }
      try {
        ContextValue watching(p.watcher, deadline.Watcher());
        response =
            session.attr("post")(url, "data"_a = data, "headers"_a = headers, "timeout"_a = timeout,
                                 "allow_redirects"_a = false, "stream"_a = true);
      } catch (py::error_already_set&) {
        session.attr("close")();
        throw;
      }
      session.attr("close")();
    }
    remote::BoundedBody read = ReadStreamedBody(self, response, deadline);
    return {response, std::move(read)};
  } catch (py::error_already_set& e) {
    deadline.RaiseIfPassed(e);
    throw;
  }
}

// Returns the answer as JSON. The core reads the body; what it cannot read
// is left to the client's own decoder, so a broken body raises the client's
// decoding error, and so does one longer than the bound (`decode_error` is
// that error's class). A body that is not UTF-8 is read with U+FFFD for its
// bad pieces, by both clients alike.
remote::Answer ReadAnswer(py::handle response, const remote::BoundedBody& body,
                          py::handle decode_error) {
  if (body.too_long()) Raise(decode_error(remote::AnswerTooLongMessage(body.bound()), "", 0));
  remote::BodyReading read = remote::ReadAnswerBody(body.kept());
  if (read.answer) return *std::move(read.answer);
  if (read.replaced) response.attr("_content") = Bytes(*read.replaced);  // what the decoder reads
  py::object decoded;
  try {
    decoded = response.attr("json")();
  } catch (py::error_already_set& e) {
    // The client's decoder recurses: what is too deep for it is as misshapen
    // as what is too deep for the core, and is reported alike.
    if (e.matches(PyExc_RecursionError)) throw remote::AnswerTooDeepError();
    throw;
  }
  return ToAnswer(decoded);
}

std::optional<int64_t> TextLength(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) return std::nullopt;
  return static_cast<int64_t>(PyUnicode_GetLength(text.ptr()));
}

void LogDropped(py::handle logger, int dropped) {
  if (dropped > 0) logger.attr("warning")(kDroppedFindings, dropped);
}

// --- the entity-recognition service -----------------------------------

py::list NerResults(py::handle entities, const remote::Answer& answer,
                    std::optional<int64_t> text_length, py::handle recognizer_name,
                    py::handle explanation_template, py::handle logger) {
  remote::NerConversion conversion =
      remote::ConvertNerAnswer(answer, EntityList(entities), text_length);
  for (const auto& message : conversion.missing_key_messages) logger.attr("error")(message);
  LogDropped(logger, conversion.dropped);
  return ResultsToPython(remote::NerResults(
      std::move(conversion.findings), Utf8(py::str(recognizer_name)), [&](std::string_view type) {
        return Utf8(py::str(explanation_template.attr("format")(ToPyStr(type))));
      }));
}

// The caller's headers, after the content type the client adds for a JSON
// body unless they name one.
py::dict NerHeaders(py::handle api_headers) {
  py::dict given = api_headers.attr("copy")();
  std::vector<std::string> names;
  for (auto item : given) names.push_back(Utf8(py::str(item.first)));
  py::dict headers;
  if (remote::NeedsJsonContentType(names)) {
    headers[ToPyStr(remote::kContentTypeHeader)] = ToPyStr(remote::kJsonContentType);
  }
  for (auto [key, value] : given) headers[key] = value;
  return headers;
}

// Returns whether the class of `self` keeps `own` as its `name`.
bool Keeps(py::handle self, const char* name, py::handle own) {
  return py::type::of(self).attr(name).ptr() == own.ptr();
}

constexpr const char* kConvert = "_convert_response_to_recognizer_result";
constexpr const char* kStaticConvert = "convert_response_to_recognizer_result";

// The conversion goes through Python only when a subclass replaced it.
py::list NerConvert(py::handle self, py::handle base, py::handle text, py::handle entities,
                    const remote::Answer& answer, py::handle logger) {
  if (!remote::ConvertsInCore({Keeps(self, kConvert, base.attr(kConvert)),
                               Keeps(self, kStaticConvert, base.attr(kStaticConvert))})) {
    return self.attr(kConvert)(entities, FromAnswer(answer));
  }
  return NerResults(entities, answer, TextLength(text), py::type::of(self).attr("__name__"),
                    self.attr("DEFAULT_EXPLANATION"), logger);
}

// Reads an optional argument for the core's rule of what counts as given.
remote::Argument ArgumentOf(py::handle value) {
  return {!value.is_none(),
          !value.is_none() && !py::bool_(py::reinterpret_borrow<py::object>(value))};
}

py::object BaseClass(py::module_& m, py::object remote_base, py::object entities_default) {
  py::object logger = m.attr("logger");
  ClassNamespace ns(m, "OrvaneNerApiRemoteRecognizerBase");
  ns["__doc__"] =
      "Shared part of the recognizers of the entity-recognition service: endpoint, headers "
      "and the conversion of its answer.";
  ns["DEFAULT_EXPLANATION"] = kNerExplanation;
  ns[kMaxAnswerBytesName] = remote::kDefaultMaxAnswerBytes;
  // Empty headers or entities count as none given.
  Def(
      ns, "__init__",
      [remote_base, entities_default](py::object self, py::object api_url,
                                      py::object supported_entities, py::object api_headers,
                                      py::object supported_language) {
        self.attr("api_endpoint") = api_url;
        self.attr("api_headers") = ArgumentOf(api_headers).given() ? api_headers : py::dict();
        remote_base.attr("__init__")(self,
                                     "supported_entities"_a = ArgumentOf(supported_entities).given()
                                                                  ? supported_entities
                                                                  : py::list(entities_default),
                                     "name"_a = py::type::of(self).attr("__name__"),
                                     "supported_language"_a = supported_language,
                                     "version"_a = kNerVersion);
      },
      "self"_a, "api_url"_a, "supported_entities"_a = py::none(), "api_headers"_a = py::none(),
      "supported_language"_a = "en");
  DefStatic(
      ns, "convert_response_to_recognizer_result",
      [logger](py::object entities, py::object ner_results, py::object recognizer_name,
               py::object default_explanation) {
        return NerResults(entities, ToAnswer(ner_results), std::nullopt, recognizer_name,
                          default_explanation, logger);
      },
      "entities"_a, "ner_results"_a, "recognizer_name"_a, "default_explanation"_a,
      "Returns the findings of a decoded answer of the service.");
  DefStatic(
      ns, "build_analysis_explanation",
      [](py::object recognizer_name, py::object score, py::object explanation) {
        return Engine().analysis_explanation("recognizer"_a = recognizer_name,
                                             "original_score"_a = score,
                                             "textual_explanation"_a = explanation);
      },
      "recognizer_name"_a, "score"_a, "explanation"_a);
  Def(
      ns, "_convert_response_to_recognizer_result",
      [](py::object self, py::object entities, py::object ner_results) {
        return self.attr("convert_response_to_recognizer_result")(
            "entities"_a = entities, "ner_results"_a = ner_results,
            "recognizer_name"_a = py::type::of(self).attr("__name__"),
            "default_explanation"_a = self.attr("DEFAULT_EXPLANATION"));
      },
      "self"_a, "entities"_a, "ner_results"_a);
  Def(
      ns, "_build_analysis_explanation",
      [](py::object self, py::object score, py::object explanation) {
        return self.attr("build_analysis_explanation")(
            "recognizer_name"_a = py::type::of(self).attr("__name__"), "score"_a = score,
            "explanation"_a = explanation);
      },
      "self"_a, "score"_a, "explanation"_a);
  return MakeClass(m, py::make_tuple(remote_base), ns);
}

// Defines the blocking `analyze` of `ns` as `analyze(self, text, entities)`;
// the language artifacts are not used.
void DefAnalyze(ClassNamespace& ns,
                std::function<py::object(py::object, py::object, py::object)> analyze,
                const char* doc) {
  Def(
      ns, "analyze",
      [analyze](py::object self, py::object text, py::object entities, py::object) {
        return analyze(self, text, entities);
      },
      "self"_a, "text"_a, "entities"_a = py::none(), "nlp_artifacts"_a = py::none(), doc);
}

// How the recognizers of the entity-recognition service take an answer: the
// client's status check and decoder, then the conversion.
struct NerAnswering {
  py::object base;  // OrvaneNerApiRemoteRecognizerBase
  py::object logger;
  remote::HttpClient client;
  py::object status_error;
  py::object decode_error;
};

// Checks the status of the answer read into `body`, then converts it.
py::list NerAnswer(const NerAnswering& a, py::handle self, py::handle response,
                   const remote::BoundedBody& body, py::handle text, py::handle entities) {
  CheckStatus(response, a.client, a.status_error, HeaderSecrets(self.attr("api_headers")));
  return NerConvert(self, a.base, text, entities, ReadAnswer(response, body, a.decode_error),
                    a.logger);
}

// One blocking POST; the body is read up to the bound, then checked and converted.
py::list SyncAnalyze(const NerAnswering& a, py::handle self, py::handle text, py::handle entities) {
  py::bytes body = Bytes(remote::NerRequestBody(ToCodePoints(text)));
  auto [response, read] =
      PostWithin(self, self.attr("api_endpoint"), body, NerHeaders(self.attr("api_headers")),
                 self.attr("api_timeout"));
  return NerAnswer(a, self, response, read, text, entities);
}

py::object SyncClass(py::module_& m, py::object base) {
  py::object exceptions = m.attr("requests").attr("exceptions");
  const NerAnswering answering{base, m.attr("logger"), remote::HttpClient::kRequests,
                               exceptions.attr("HTTPError"), exceptions.attr("JSONDecodeError")};
  ClassNamespace ns(m, "OrvaneNerApiRemoteRecognizer");
  ns["__doc__"] = "Recognizer that asks the entity-recognition service with one blocking POST.";
  Def(
      ns, "__init__",
      [base](py::object self, py::object api_url, py::object supported_entities,
             py::object api_headers, py::object api_timeout, py::object supported_language) {
        base.attr("__init__")(
            self, "api_url"_a = api_url, "supported_entities"_a = supported_entities,
            "api_headers"_a = api_headers, "supported_language"_a = supported_language);
        self.attr("api_timeout") = api_timeout;
      },
      "self"_a, "api_url"_a, "supported_entities"_a = py::none(), "api_headers"_a = py::none(),
      "api_timeout"_a = 60.0, "supported_language"_a = "en");
  DefAnalyze(ns, std::bind_front(SyncAnalyze, answering),
             "Returns the service's findings in text.");
  return MakeClass(m, py::make_tuple(base), ns);
}

py::object NewAsyncClient(py::handle self, py::handle httpx, py::handle ssl) {
  py::object timeout = httpx.attr("Timeout")(
      "connect"_a = self.attr("api_connect_timeout"), "read"_a = self.attr("api_timeout"),
      "write"_a = self.attr("api_timeout"), "pool"_a = self.attr("api_timeout"));
  py::object limits =
      httpx.attr("Limits")("max_connections"_a = self.attr("max_connections"),
                           "max_keepalive_connections"_a = self.attr("max_keepalive_connections"),
                           "keepalive_expiry"_a = self.attr("keepalive_expiry"));
  py::object ca = self.attr("_ca_cert_path");
  py::object cert = self.attr("_client_cert_path");
  py::object key = self.attr("_client_key_path");
  const remote::TlsPlan plan =
      remote::PlanTls(ArgumentOf(ca).given(), ArgumentOf(cert).given(), ArgumentOf(key).given());
  py::object verify = py::bool_(true);
  switch (plan.trust) {
    case remote::TlsTrust::kCaFile:
      verify = ssl.attr("create_default_context")("cafile"_a = ca);
      break;
    case remote::TlsTrust::kDefaultContext:
      verify = httpx.attr("create_ssl_context")();
      break;
    case remote::TlsTrust::kDefault:
      break;
  }
  if (plan.load_client_pair) verify.attr("load_cert_chain")(cert, key);
  return httpx.attr("AsyncClient")("timeout"_a = timeout, "follow_redirects"_a = false,
                                   "limits"_a = limits, "verify"_a = verify);
}

// What the asynchronous recognizer's shims reach: how it takes an answer
// and the modules of its module, as they were when the module ran.
struct AsyncParts {
  py::object sending;  // a context variable: true while one of our requests is sent
  NerAnswering answering;
  py::object httpx;
  py::object ssl;
  py::object asyncio;
  py::object aclosing;  // contextlib.aclosing
  py::object keeper;    // the shell's _keep_until_loop_ends, set once compiled
};

// --- one client per event loop ---------------------------------------------
// `_loop_clients` holds (loop, client, keeper) for each loop that made a
// client; `_client` and `_client_loop` are the pair the last call used. The
// keeper, an asynchronous generator started in its loop, closes the client
// when the loop shuts its generators down (as asyncio.run does), so a client
// goes with its loop. Calls on other loops, other threads included, never
// touch a client that is not their own loop's.

constexpr const char* kLoopClients = "_loop_clients";
constexpr const char* kLoopClientsLock = "_loop_clients_lock";

void CacheClient(py::handle self, py::handle client, py::handle loop) {
  self.attr("_client") = client;
  self.attr("_client_loop") = loop;
}

// How the call running in `running` sees each held client.
std::vector<remote::LoopClient> SeenFrom(py::handle running, const py::list& held) {
  std::vector<remote::LoopClient> seen;
  for (auto entry : held) {
    py::tuple e = py::reinterpret_borrow<py::tuple>(entry);
    py::object loop = e[0];
    seen.push_back({loop.is(running), py::bool_(loop.attr("is_closed")()),
                    py::bool_(py::getattr(e[1], "is_closed", py::bool_(false)))});
  }
  return seen;
}

// Takes the entries at `drop` (ascending positions) out of the held list
// and returns their clients; the pair of the last call is forgotten when its
// client is one of them. The caller holds the cache's lock.
py::list DropHeld(py::handle self, const py::list& held, const std::vector<size_t>& drop) {
  py::list dropped;
  if (drop.empty()) return dropped;
  py::list kept;
  for (size_t i = 0, next = 0; i < held.size(); ++i) {
    py::tuple e = held[i];
    if (next < drop.size() && drop[next] == i) {
      ++next;
      dropped.append(e[1]);
      if (py::object(self.attr("_client")).is(e[1])) CacheClient(self, py::none(), py::none());
    } else {
      kept.append(e);
    }
  }
  self.attr(kLoopClients) = kept;
  return dropped;
}

// Takes the clients of closed loops (and a closed one of the running loop)
// out of the cache and returns them, to be closed by the caller.
py::list TakeStaleClients(const AsyncParts& p, py::handle self) {
  py::object running = p.asyncio.attr("get_running_loop")();
  PythonLock locked(self.attr(kLoopClientsLock));
  py::list held = self.attr(kLoopClients);
  return DropHeld(self, held, remote::ChooseLoopClient(SeenFrom(running, held)).stale);
}

// Returns (client, keeper) for the running event loop: its held client and
// None, or a new client and the keeper the caller starts in this loop.
py::tuple ClientForRunningLoop(const AsyncParts& p, py::handle self) {
  py::object running = p.asyncio.attr("get_running_loop")();
  PythonLock locked(self.attr(kLoopClientsLock));
  py::list held = self.attr(kLoopClients);
  const remote::ClientChoice choice = remote::ChooseLoopClient(SeenFrom(running, held));
  if (choice.reuse) {
    py::object client = py::tuple(held[*choice.reuse])[1];
    CacheClient(self, client, running);
    return py::make_tuple(client, py::none());
  }
  py::object client = NewAsyncClient(self, p.httpx, p.ssl);
  py::object keeper = p.keeper(client);
  held.append(py::make_tuple(running, client, keeper));
  CacheClient(self, client, running);
  return py::make_tuple(client, keeper);
}

// Returns the held (loop, client, keeper) entries, as they are now.
py::list HeldClients(py::handle self) {
  PythonLock locked(self.attr(kLoopClientsLock));
  return py::list(self.attr(kLoopClients));
}

// Returns the awaitable that closes the client of `held`: here, or on its own
// loop when that one runs in another thread.
py::object Closing(const AsyncParts& p, py::handle held) {
  py::tuple e = py::reinterpret_borrow<py::tuple>(held);
  py::object running = p.asyncio.attr("get_running_loop")();
  py::object loop = e[0];
  const bool own = loop.is(running);
  const bool loop_running = !own && py::bool_(loop.attr("is_running")());
  py::object closing = e[1].attr("aclose")();
  if (remote::CloseRouteFor(own, loop_running) == remote::CloseRoute::kHere) return closing;
  return p.asyncio.attr("wrap_future")(p.asyncio.attr("run_coroutine_threadsafe")(closing, loop));
}

// Forgets the entry `closed` after its client was closed.
void ForgetClient(py::handle self, py::handle closed) {
  PythonLock locked(self.attr(kLoopClientsLock));
  py::list held = self.attr(kLoopClients);
  std::vector<size_t> drop;
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].ptr() == closed.ptr()) drop.push_back(i);
  }
  DropHeld(self, held, drop);
}

py::object AsyncDeadline(const AsyncParts& p, py::handle self) {
  const std::optional<double> budget = BudgetOf(self.attr("api_timeout"));
  return p.asyncio.attr("timeout")(budget ? py::object(py::float_(*budget)) : py::none());
}

// Raises the client's read time-out in place of the TimeoutError `error` that
// left the call's deadline when the deadline ran out; else returns.
void RaiseIfDeadlineRanOut(const AsyncParts& p, py::handle self, py::handle deadline,
                           py::handle error, py::handle request) {
  const std::optional<double> budget = BudgetOf(self.attr("api_timeout"));
  if (!budget || !py::bool_(deadline.attr("expired")())) return;
  py::object timed_out = p.httpx.attr("ReadTimeout")(
      ToPyStr(std::string_view(remote::DeadlineMessage(*budget))), "request"_a = request);
  timed_out.attr("__cause__") = py::none();  // also sets __suppress_context__
  timed_out.attr("__context__") = error;
  Raise(timed_out);
}

py::object AsyncRequest(py::handle self, py::handle client, py::handle text) {
  py::bytes body = Bytes(remote::NerRequestBody(ToCodePoints(text)));
  return client.attr("build_request")("POST", self.attr("api_endpoint"), "content"_a = body,
                                      "headers"_a = NerHeaders(self.attr("api_headers")));
}

// --- the steps of the asynchronous calls -------------------------------------

// Makes the error of `later`, raised while `earlier` was being handled, tell
// of it, as Python does for an error raised in an except or finally block.
void ChainContext(const Outcome& later, const Outcome& earlier) {
  if (!later.failed() || !earlier.failed()) return;
  py::object error = later.error().value();
  py::object cause = earlier.error().value();
  if (!error.is(cause) && py::getattr(error, "__context__", py::none()).is_none()) {
    error.attr("__context__") = cause;
  }
}

// Awaits `awaitable` and ends with its value.
Next AwaitValue(py::object awaitable) {
  return Await(std::move(awaitable), [](Outcome o) { return Return(o.Get()); });
}

// `async with manager:` around `body`, for a manager that never suppresses
// an error (asyncio's timeout and contextlib's aclosing do not): ends as
// `body` did unless the exit raised.
Next AsyncWith(py::object manager, std::function<Next()> body) {
  return Await(manager.attr("__aenter__")(), [manager, body](Outcome entered) {
    entered.Get();
    return After(body, [manager](Outcome done) {
      // An error raised by C++ has no traceback: None stands for it, as a
      // null handle cannot be passed.
      auto trace = [&] {
        py::handle t = done.error().trace();
        return t ? py::reinterpret_borrow<py::object>(t) : py::none();
      };
      py::object exit =
          done.failed()
              ? manager.attr("__aexit__")(done.error().type(), done.error().value(), trace())
              : manager.attr("__aexit__")(py::none(), py::none(), py::none());
      return After([&] { return AwaitValue(exit); },
                   [done](Outcome exited) {
                     ChainContext(exited, done);
                     exited.Get();
                     return Return(done.Get());
                   });
    });
  });
}

// What one asynchronous call has so far.
struct AsyncCall {
  py::object request = py::none();
  py::object response;
  std::optional<remote::BoundedBody> body;  // once the response came
};

// Reads the chunks of `chunks` into the body while it stays within the bound.
Next ReadChunks(std::shared_ptr<AsyncCall> call, py::object chunks) {
  return Await(chunks.attr("__anext__")(), [call, chunks](Outcome o) {
    if (o.Raised(PyExc_StopAsyncIteration)) return Return();
    if (!call->body->Add(View(o.Get()))) return Return();
    return ReadChunks(call, chunks);
  });
}

// Sends the request streamed, marked as ours for the client's loggers, and
// reads the body; the response is closed whatever the read raised.
Next Exchange(const AsyncParts& p, std::shared_ptr<AsyncCall> call, py::object self,
              py::object client) {
  auto sending = std::make_shared<ContextValue>(p.sending, py::bool_(true));
  py::object sent = client.attr("send")(call->request, "stream"_a = true);
  return Await(sent, [call, self, sending, aclosing = p.aclosing](Outcome o) mutable {
    sending.reset();
    call->response = o.Get();
    return AsyncWith(aclosing(call->response), [call, self] {
      call->body.emplace(NewBody(self));
      return ReadChunks(call, call->response.attr("aiter_bytes")().attr("__aiter__")());
    });
  });
}

// analyze: under the call's deadline, take the client, send and read; then
// check the status and convert the answer. A deadline that runs out raises
// the client's read time-out.
py::object AnalyzeSteps(std::shared_ptr<AsyncParts> parts, py::object self, py::object text,
                        py::object entities) {
  return Steps([parts, self, text, entities] {
    auto call = std::make_shared<AsyncCall>();
    py::object deadline = AsyncDeadline(*parts, self);
    return After(
        [&] {
          return AsyncWith(deadline, [parts, self, text, call] {
            return Await(self.attr("_get_client")(), [parts, self, text, call](Outcome got) {
              py::object client = got.Get();
              call->request = AsyncRequest(self, client, text);
              return Exchange(*parts, call, self, client);
            });
          });
        },
        [parts, self, text, entities, call, deadline](Outcome done) {
          if (done.Raised(PyExc_TimeoutError)) {
            RaiseIfDeadlineRanOut(*parts, self, deadline, done.error().value(), call->request);
          }
          done.Get();
          KeepBody(call->response, *call->body);
          return Return(
              NerAnswer(parts->answering, self, call->response, *call->body, text, entities));
        });
  });
}

// Awaits `close(item)` for the `items` from the `next`th on, one after
// another, and hands each outcome to `closed`; then goes on with `then`.
Next CloseEach(py::list items, size_t next, std::function<py::object(py::handle)> close,
               std::function<void(py::handle, const Outcome&)> closed, std::function<Next()> then) {
  if (next == items.size()) return then();
  py::object item = items[next];
  return After([&] { return AwaitValue(close(item)); },
               [items, next, close, closed, then, item](Outcome outcome) {
                 closed(item, outcome);
                 return CloseEach(items, next + 1, close, closed, then);
               });
}

// _get_client: closes the clients of closed loops, then returns the running
// loop's client, starting the keeper of a new one in this loop. A failure to
// close a stale client is logged, and the next is closed all the same.
py::object ClientSteps(std::shared_ptr<AsyncParts> parts, py::object self) {
  auto close = [](py::handle client) { return client.attr("aclose")(); };
  auto closed = [parts](py::handle, const Outcome& outcome) {
    if (!outcome.failed()) return;
    if (!outcome.Raised(PyExc_Exception)) outcome.Get();
    parts->answering.logger.attr("warning")(py::str(kStaleCloseFailed) +
                                            py::str(outcome.error().value()));
  };
  return Steps([parts, self, close, closed] {
    return CloseEach(TakeStaleClients(*parts, self), 0, close, closed, [parts, self] {
      py::tuple chosen = ClientForRunningLoop(*parts, self);
      py::object client = chosen[0];
      py::object keeper = chosen[1];
      if (keeper.is_none()) return Return(client);
      return Await(keeper.attr("__anext__")(), [client](Outcome started) {
        started.Get();
        return Return(client);
      });
    });
  });
}

// close: closes the held clients one by one, each where its loop runs.
py::object CloseSteps(std::shared_ptr<AsyncParts> parts, py::object self) {
  return Steps([parts, self] {
    return CloseEach(
        HeldClients(self), 0, [parts](py::handle held) { return Closing(*parts, held); },
        [self](py::handle held, const Outcome& closed) {
          closed.Get();
          ForgetClient(self, held);
        },
        [] { return Return(); });
  });
}

// The C++ the coroutine shells await.
py::dict AsyncShellGlobals(const std::shared_ptr<AsyncParts>& parts) {
  py::dict g;
  g["_aclosing"] = parts->aclosing;
  g["_analyze"] = py::cpp_function([parts](py::object self, py::object text, py::object entities) {
    return AnalyzeSteps(parts, self, text, entities);
  });
  g["_client_steps"] =
      py::cpp_function([parts](py::object self) { return ClientSteps(parts, self); });
  g["_close"] = py::cpp_function([parts](py::object self) { return CloseSteps(parts, self); });
  return g;
}

void DefAsyncInit(ClassNamespace& ns, py::object base) {
  Def(
      ns, "__init__",
      [base](py::object self, py::object api_url, py::object supported_entities,
             py::object api_headers, py::object api_timeout, py::object api_connect_timeout,
             py::object max_connections, py::object max_keepalive_connections,
             py::object keepalive_expiry, py::object supported_language,
             py::object client_cert_path, py::object client_key_path, py::object ca_cert_path) {
        base.attr("__init__")(
            self, "api_url"_a = api_url, "supported_entities"_a = supported_entities,
            "api_headers"_a = api_headers, "supported_language"_a = supported_language);
        // Half a pair of client certificate and key is refused.
        if (remote::IsHalfCertificatePair(ArgumentOf(client_cert_path),
                                          ArgumentOf(client_key_path))) {
          throw py::value_error(remote::kIncompleteCertificatePair);
        }
        const std::pair<const char*, py::handle> kept[] = {
            {"api_timeout", api_timeout},
            {"api_connect_timeout", api_connect_timeout},
            {"max_connections", max_connections},
            {"max_keepalive_connections", max_keepalive_connections},
            {"keepalive_expiry", keepalive_expiry},
            {"_client_cert_path", client_cert_path},
            {"_client_key_path", client_key_path},
            {"_ca_cert_path", ca_cert_path}};
        for (const auto& [name, value] : kept) self.attr(name) = value;
        CacheClient(self, py::none(), py::none());
        self.attr(kLoopClients) = py::list();
        self.attr(kLoopClientsLock) = py::module_::import("threading").attr("Lock")();
      },
      "self"_a, "api_url"_a, "supported_entities"_a = py::none(), "api_headers"_a = py::none(),
      "api_timeout"_a = 60.0, "api_connect_timeout"_a = 10.0, "max_connections"_a = 10,
      "max_keepalive_connections"_a = 5, "keepalive_expiry"_a = 30.0, "supported_language"_a = "en",
      "client_cert_path"_a = py::none(), "client_key_path"_a = py::none(),
      "ca_cert_path"_a = py::none());
}

// The loggers of the asynchronous client that name an answer's status line:
// httpx's line of each request, and httpcore's of the answer's headers.
constexpr const char* kClientLoggers[] = {"httpx", "httpcore.http11"};

// Rewrites a client's log record of one of our requests as the core says.
// Returns whether the record is written.
bool QuietOwnRecord(py::handle record) {
  const std::string logger = Utf8(py::str(record.attr("name")));
  py::object msg = record.attr("msg");
  std::optional<std::string> text;
  if (PyUnicode_Check(msg.ptr())) text = Utf8(msg);
  py::object args = record.attr("args");
  remote::ClientLogRecord seen{logger, text, std::nullopt, false};
  if (PyTuple_Check(args.ptr())) {
    seen.arguments = static_cast<size_t>(PyTuple_GET_SIZE(args.ptr()));
    seen.status_is_integer = *seen.arguments > 3 && PyLong_Check(PyTuple_GET_ITEM(args.ptr(), 3));
  }
  switch (remote::QuietClientLine(seen)) {
    case remote::ClientLogLine::kAsIs:
      return true;
    case remote::ClientLogLine::kNameOnly:
      record.attr("msg") = ToPyStr(remote::kHeadersTrace);
      record.attr("args") = py::tuple();
      return true;
    case remote::ClientLogLine::kStandardPhrase: {
      py::list quiet(args);
      quiet[4] = StandardPhrase(quiet[3].cast<int>());
      record.attr("args") = py::tuple(quiet);
      return true;
    }
    case remote::ClientLogLine::kDropped:
      break;
  }
  return false;
}

// Returns the context variable that tells the filter on the client's loggers
// that one of our requests is being sent, installing that filter. Lines of
// other requests, and of other tasks, pass untouched.
py::object QuietClientLogs() {
  py::object sending = py::module_::import("contextvars")
                           .attr("ContextVar")("zp_remote_sending", "default"_a = false);
  py::cpp_function filter([sending](py::object record) {
    return !py::bool_(sending.attr("get")()) || QuietOwnRecord(record);
  });
  py::object get_logger = py::module_::import("logging").attr("getLogger");
  for (const char* name : kClientLoggers) get_logger(name).attr("addFilter")(filter);
  return sending;
}

py::object AsyncClass(py::module_& m, py::object base) {
  py::object httpx = m.attr("httpx");
  // httpx's decoder raises json's decoding error.
  const NerAnswering answering{base, m.attr("logger"), remote::HttpClient::kHttpx,
                               httpx.attr("HTTPStatusError"),
                               py::module_::import("json").attr("JSONDecodeError")};
  auto parts = std::make_shared<AsyncParts>(
      AsyncParts{QuietClientLogs(), answering, httpx, m.attr("ssl"), m.attr("asyncio"),
                 py::module_::import("contextlib").attr("aclosing"), py::none()});
  py::dict shell =
      CompileShell(kAsyncShell, AsyncShellGlobals(parts), m.attr("__name__").cast<std::string>());
  parts->keeper = shell["_keep_until_loop_ends"];
  ClassNamespace ns(m, "OrvaneNerApiRemoteRecognizerAsync");
  ns["__doc__"] =
      "Recognizer that asks the entity-recognition service through a pooled asynchronous "
      "client, bound to the event loop it was made in, with optional mutual TLS.";
  ns["DEFAULT_EXPLANATION"] = kNerAsyncExplanation;
  DefAsyncInit(ns, base);
  for (const char* name : {"analyze", "_get_client", "close", "__aenter__", "__aexit__"}) {
    ns.Add(name, shell[name]);
  }
  return MakeClass(m, py::make_tuple(base), ns);
}

// --- Prosa ---------------------------------------------------------------

py::list ProsaResults(const remote::Answer& answer, std::optional<int64_t> text_length,
                      py::handle logger) {
  remote::ProsaConversion conversion = remote::ConvertProsaAnswer(answer, text_length);
  if (!logger.is_none()) LogDropped(logger, conversion.dropped);
  return ResultsToPython(remote::ProsaResults(std::move(conversion.findings)));
}

// The recognizer's API key, when it is text.
std::optional<std::string> ProsaKey(py::handle self) {
  py::object key = self.attr("prosa_api_key");
  if (!PyUnicode_Check(key.ptr())) return std::nullopt;
  return Utf8(key);
}

// Returns the message logged for the client error `error`, or nothing when it
// is not one of the client's errors.
std::optional<std::string> ProsaFailureMessage(py::handle self, py::handle exceptions,
                                               py::error_already_set& error) {
  remote::ProsaErrorClasses classes;
  classes.http_error = error.matches(exceptions.attr("HTTPError"));
  classes.connection_error = error.matches(exceptions.attr("ConnectionError"));
  classes.timeout = error.matches(exceptions.attr("Timeout"));  // ReadTimeout included
  classes.request_exception = error.matches(exceptions.attr("RequestException"));
  const std::optional<remote::ProsaFailure> kind = remote::ClassifyProsaError(classes);
  if (!kind) return std::nullopt;
  const std::string url = Utf8(py::str(self.attr("prosa_api_url")));
  const std::string api_key = ProsaKey(self).value_or("");
  const remote::ProsaFailureReads reads = remote::ProsaFailureReadsOf(*kind);
  std::optional<std::string> status;
  std::string error_text;
  if (reads.status) {
    py::object response = py::getattr(error.value(), "response", py::none());
    if (!response.is_none()) status = Utf8(py::str(response.attr("status_code")));
  }
  if (reads.error_text) error_text = Utf8(py::str(error.value()));
  return remote::ProsaFailureMessage(*kind, {url, api_key, status, error_text});
}

// Sends the request and reads the answer's body; returns nothing after
// logging a failure. Reading the body belongs to the request here, so a
// connection lost while reading is logged like one lost before.
std::optional<Posted> ProsaSend(py::handle self, py::handle requests, py::handle logger,
                                py::handle constant, py::handle text) {
  py::bytes body = Bytes(remote::ProsaRequestBody(ToCodePoints(text)));
  py::object exceptions = requests.attr("exceptions");
  try {
    auto [response, read] = PostWithin(self, self.attr("prosa_api_url"), body, self.attr("headers"),
                                       constant.attr("RESPONSE_TIMEOUT"));
    std::vector<std::string> secrets;
    if (auto key = ProsaKey(self)) secrets.push_back(*std::move(key));
    CheckStatus(response, remote::HttpClient::kRequests, exceptions.attr("HTTPError"), secrets);
    return Posted{response, std::move(read)};
  } catch (py::error_already_set& e) {
    // The client's own errors are logged and give no findings; others pass.
    const std::optional<std::string> message = ProsaFailureMessage(self, exceptions, e);
    if (!message) throw;
    logger.attr("error")(ToPyStr(std::string_view(*message)));
    return std::nullopt;
  }
}

// What the Prosa recognizer's shims reach, as they were when its module ran.
struct ProsaParts {
  py::object remote_base;
  py::object requests;
  py::object logger;
  py::object constant;           // ProsaNERConstant
  py::cpp_function own_convert;  // the class's own _convert_response_to_recognizer_result
};

// Keeps the findings whose type the recognizer's filter lets pass.
py::list FilterSupportedEntities(py::object self, py::object recognizer_results,
                                 py::object entities) {
  std::optional<std::vector<std::string>> asked;
  if (!entities.is_none()) asked = EntityList(entities);
  const std::vector<std::string> allowed = remote::ProsaAllowedTypes(
      std::move(asked), [&] { return EntityList(self.attr("supported_entities_list")); });
  py::list results(recognizer_results);
  std::vector<std::string> types;
  for (auto r : results) types.push_back(Utf8(py::str(r.attr("entity_type"))));
  py::list out;
  for (size_t i : remote::KeptByType(types, allowed)) out.append(results[i]);
  return out;
}

py::object PostProcess(py::object self, py::object results, py::object entities) {
  for (auto fn : self.attr("_ProsaRemoteRecognizer__post_processing_fn")) {
    results = fn(results, entities);
  }
  return results;
}

// The conversion goes through Python only when a subclass replaced it.
py::object ProsaAnalyze(const ProsaParts& p, py::handle self, py::handle text,
                        py::handle entities) {
  auto sent = ProsaSend(self, p.requests, p.logger, p.constant, text);
  if (!sent) return py::list();
  remote::Answer answer =
      ReadAnswer(sent->response, sent->body, p.requests.attr("exceptions").attr("JSONDecodeError"));
  py::object results = remote::ConvertsInCore({Keeps(self, kConvert, p.own_convert)})
                           ? py::object(ProsaResults(answer, TextLength(text), p.logger))
                           : py::type::of(self).attr(kConvert)(FromAnswer(answer));
  return self.attr("_post_process")(results, entities);
}

ClassNamespace ProsaNamespace(py::module_& m, const ProsaParts& p, py::handle default_entities) {
  ClassNamespace ns(m, "ProsaRemoteRecognizer");
  ns["__doc__"] = "Recognize persons, organisations and places with the Prosa NER service.";
  ns[kMaxAnswerBytesName] = remote::kDefaultMaxAnswerBytes;
  Def(
      ns, "__init__",
      [p](py::object self, py::object prosa_api_url, py::object prosa_api_key,
          py::object supported_entities_list) {
        self.attr("prosa_api_url") = prosa_api_url;
        self.attr("prosa_api_key") = prosa_api_key;
        self.attr("supported_entities_list") = supported_entities_list;
        const py::object c = p.constant;
        py::dict headers;
        headers[c.attr("HEADER_CONTENT_TYPE_KEY")] = c.attr("HEADER_CONTENT_TYPE_VAL");
        headers[c.attr("HEADER_USER_AGENT")] = c.attr("HEADER_USER_AGENT_VAL");
        headers[c.attr("HEADER_X_API_KEY_KEY")] = prosa_api_key;
        self.attr("headers") = headers;
        self.attr("_ProsaRemoteRecognizer__post_processing_fn") =
            py::list(py::make_tuple(self.attr("_filter_supported_entities")));
        p.remote_base.attr("__init__")(self, "supported_entities"_a = supported_entities_list,
                                       "name"_a = py::none(),
                                       "supported_language"_a = c.attr("ID_LANGUAGE"),
                                       "version"_a = c.attr("VERSION_CUSTOM_NER"));
      },
      "self"_a, "prosa_api_url"_a, "prosa_api_key"_a,
      "supported_entities_list"_a = default_entities);
  ns["_convert_response_to_recognizer_result"] = StaticMethod(p.own_convert);
  Def(
      ns, "get_supported_entities",
      [](py::object self) -> py::object { return self.attr("supported_entities_list"); }, "self"_a);
  Def(ns, "_filter_supported_entities", FilterSupportedEntities, "self"_a, "recognizer_results"_a,
      "entities"_a = py::none());
  Def(ns, "_post_process", PostProcess, "self"_a, "recognizer_results"_a, "entities"_a);
  DefAnalyze(ns, std::bind_front(ProsaAnalyze, p), "Returns the Prosa service's findings in text.");
  return ns;
}

py::cpp_function ProsaConvert() {
  return py::cpp_function(
      [](py::object detection_result) {
        return ProsaResults(ToAnswer(detection_result), std::nullopt, py::none());
      },
      "detection_result"_a, "Returns the findings of a decoded answer of the service.");
}

}  // namespace

void OrvaneNerApiRemoteRecognizerBody(py::module_& m) {
  m.doc() = "Recognizers that ask the maker's entity-recognition service over HTTP.";
  m.attr("asyncio") = py::module_::import("asyncio");
  m.attr("ssl") = py::module_::import("ssl");
  m.attr("httpx") = py::module_::import("httpx");
  m.attr("requests") = py::module_::import("requests");
  SetUpLogger(m, KeepManager::kYes);
  py::module_ constants = py::module_::import("zuvo_privacy.pii_detector.constants");
  m.attr("ZUVO_PRIVACY_ENTITIES") = constants.attr("ZUVO_PRIVACY_ENTITIES");
  m.attr("RecognizerResult") = Engine().recognizer_result;
  m.attr("AnalysisExplanation") = Engine().analysis_explanation;
  m.attr("NlpArtifacts") = Analysis().nlp_artifacts;
  py::object remote_base = Engine().remote_recognizer;
  m.attr("RemoteRecognizer") = remote_base;
  py::object base = BaseClass(m, remote_base, constants.attr("ZUVO_PRIVACY_ENTITIES"));
  SyncClass(m, base);
  AsyncClass(m, base);
}

void ProsaRemoteRecognizerBody(py::module_& m) {
  m.doc() = "Recognizer that asks the Prosa entity-recognition service.";
  py::object requests = py::module_::import("requests");
  m.attr("requests") = requests;
  SetUpLogger(m, KeepManager::kYes);
  py::module_ constants = py::module_::import("zuvo_privacy.pii_detector.constants");
  for (const char* name : {"DEFAULT_PROSA_SUPPORTED_PII_ENTITIES", "PROSA_ENTITY_MAP",
                           "ProsaNERConstant", "RecognizerResult"}) {
    m.attr(name) = constants.attr(name);
  }
  m.attr("NlpArtifacts") = Analysis().nlp_artifacts;
  py::object remote_base = Engine().remote_recognizer;
  m.attr("RemoteRecognizer") = remote_base;
  const ProsaParts parts{remote_base, requests, m.attr("logger"),
                         constants.attr("ProsaNERConstant"), ProsaConvert()};
  ClassNamespace ns =
      ProsaNamespace(m, parts, constants.attr("DEFAULT_PROSA_SUPPORTED_PII_ENTITIES"));
  MakeClass(m, py::make_tuple(remote_base), ns);
}

void AddRecognizerPackageExports(py::module_& package, py::list& all) {
  const std::string prefix = package.attr("__name__").cast<std::string>() + ".";
  for (const auto& [name, module] : recognizers::RemoteRecognizerExports()) {
    package.attr(ToPyStr(name)) =
        ImportFrom(prefix + std::string(module), std::string(name).c_str());
  }
  AddModelRecognizerExports(package, all);
}

}  // namespace zp::python

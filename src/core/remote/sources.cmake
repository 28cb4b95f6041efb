# Sources of the remote-recognizer core, relative to the project root.
set(ZP_REMOTE_SOURCES
  src/core/remote/answer.cc
  src/core/remote/call_deadline.cc
  src/core/remote/client_rules.cc
  src/core/remote/http_answer.cc
  src/core/remote/ner_answer.cc
  src/core/remote/prosa_answer.cc
  src/core/remote/prosa_failure.cc
  src/core/remote/redaction.cc
  src/core/remote/remote_results.cc
  src/core/remote/request_body.cc
)

# Tests of the remote-recognizer core: zp_add_test(name sources...)
zp_add_test(remote_test
  tests/core/remote/answer_test.cc
  tests/core/remote/call_deadline_test.cc
  tests/core/remote/client_rules_test.cc
  tests/core/remote/http_answer_test.cc
  tests/core/remote/prosa_failure_test.cc
  tests/core/remote/remote_results_test.cc
  tests/core/remote/request_and_redaction_test.cc
)

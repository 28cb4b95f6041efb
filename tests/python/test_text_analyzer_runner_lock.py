"""The class lock around the text analyzer's background runner is always released."""

import threading

import pytest

from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer


class RecordingLock:
    """A lock that records what was done with it."""

    def __init__(self):
        self.lock = threading.Lock()
        self.events = []

    def acquire(self):
        self.events.append("acquire")
        return self.lock.acquire()

    def release(self):
        self.events.append("release")
        self.lock.release()


class FailingRunner:
    def close(self, timeout):
        raise RuntimeError("close failed")


class QuietRunner:
    def __init__(self):
        self.closed_with = None

    def close(self, timeout):
        self.closed_with = timeout


@pytest.mark.parametrize(
    "runner, operation, error, events, left",
    [
        pytest.param(None, "_close_async_awaitable_runner", None, ["acquire", "release"], None,
                     id="close-without-runner"),
        pytest.param(FailingRunner(), "_close_async_awaitable_runner", RuntimeError,
                     ["acquire", "release"], FailingRunner, id="close-that-fails"),
        pytest.param(QuietRunner(), "_close_async_awaitable_runner", None, ["acquire", "release"],
                     None, id="close"),
        pytest.param(QuietRunner(), "_get_async_awaitable_runner", None, [], QuietRunner,
                     id="get-existing-takes-no-lock"),
    ],
)
def test_runner_lock_is_released(monkeypatch, runner, operation, error, events, left):
    lock = RecordingLock()
    monkeypatch.setattr(TextAnalyzer, "_async_awaitable_runner_lock", lock)
    monkeypatch.setattr(TextAnalyzer, "_async_awaitable_runner", runner)
    if error is None:
        getattr(TextAnalyzer, operation)()
    else:
        with pytest.raises(error):
            getattr(TextAnalyzer, operation)()
    assert lock.events == events
    assert not lock.lock.locked()
    current = TextAnalyzer._async_awaitable_runner
    assert current is None if left is None else isinstance(current, left)
    if isinstance(runner, QuietRunner) and operation == "_close_async_awaitable_runner":
        assert runner.closed_with == 5.0

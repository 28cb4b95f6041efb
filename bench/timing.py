"""Timing helper shared by the benchmarks."""

import time


def best_of(reps: int, fn):
    """Returns (best seconds, last result) of `reps` calls of `fn`."""
    best = float("inf")
    result = None
    for _ in range(reps):
        t0 = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - t0)
    return best, result

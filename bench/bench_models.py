"""Throughput of `TransformersRecognizer.analyze` with the tiny test model
(one layer, hidden size 16, 64 positions; built here in a temporary folder)
on each inference back-end it runs on here: transformers, onnx and openvino.

    .venv/bin/python bench/bench_models.py [--reps N] [--texts N] [--threads N]

Two loads: 2 KB texts (each chunked to the model's 64 positions) and one 50 KB
text. Beside each figure, the same back-end's bare pipeline is timed on the
same chunks handed to it directly, batched the same way, interleaved with ours
text by text; the ratio ours/bare is the cost of chunking, clean-up and
conversion on top of the model. Figures are texts per second, best of N.
"""

from __future__ import annotations

import argparse
import os
import random
import sys
import tempfile
import time
from pathlib import Path

os.environ["HF_HUB_OFFLINE"] = "1"
os.environ["TRANSFORMERS_OFFLINE"] = "1"
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "python"))

import tiny_models  # noqa: E402
from zuvo_privacy.pii_detector.recognizer.config import VANDU_BERT_CONFIGURATION  # noqa: E402
from zuvo_privacy.pii_detector.recognizer.transformers_recognizer import (  # noqa: E402
    TransformersRecognizer,
)

ENTITIES = ["PERSON", "LOCATION", "ORGANIZATION", "ID"]


def make_text(rng: random.Random, size: int) -> str:
    words = list(tiny_models.PLAIN_WORDS) + ["budi", "siti", "jakarta", "bandung", "maju", "nik"]
    out: list[str] = []
    length = 0
    while length < size:
        sentence = " ".join(rng.choice(words) for _ in range(rng.randint(5, 12))) + " ."
        out.append(sentence)
        length += len(sentence) + 1
    return " ".join(out)[:size].rsplit(" ", 1)[0]


def bare(recognizer: TransformersRecognizer, text: str) -> int:
    """The back-end's pipeline on the recognizer's chunks, without our layer."""
    chunks = recognizer.text_chunker.split_text(text) or [(0, len(text))]
    pieces = [text[s:e] for s, e in chunks]
    batch = recognizer.chunk_batch_size
    found = 0
    for i in range(0, len(pieces), batch):
        for records in recognizer.pipeline(pieces[i:i + batch], batch_size=batch):
            found += len(records)
    return found


def interleaved(recognizer, texts, reps):
    """Best seconds per pass over `texts` for ours and bare, timed text by text."""
    best_ours = best_bare = float("inf")
    for _ in range(reps):
        ours_total = bare_total = 0.0
        for text in texts:
            t0 = time.perf_counter()
            recognizer.analyze(text, ENTITIES)
            t1 = time.perf_counter()
            bare(recognizer, text)
            t2 = time.perf_counter()
            ours_total += t1 - t0
            bare_total += t2 - t1
        best_ours = min(best_ours, ours_total)
        best_bare = min(best_bare, bare_total)
    return best_ours, best_bare


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--texts", type=int, default=20, help="number of 2 KB texts")
    parser.add_argument("--threads", type=int, default=1, help="inference threads per back-end")
    args = parser.parse_args()

    import torch

    rng = random.Random(7)
    small = [make_text(rng, 2048) for _ in range(args.texts)]
    large = [make_text(rng, 50 * 1024)]
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        bert = tiny_models.build_bert(root / "bert")
        torch.set_num_threads(args.threads)
        folders = {
            "transformers": bert,
            "onnx": tiny_models.export_onnx(bert, root / "onnx"),
            "openvino": tiny_models.export_openvino(bert, root / "openvino"),
        }
        print(f"{'backend':<13}{'load':<8}{'ours texts/s':>14}{'bare texts/s':>14}"
              f"{'ours/bare':>11}{'chunks':>8}")
        for backend, folder in folders.items():
            recognizer = TransformersRecognizer(model_path=str(folder))
            recognizer.load_transformer(**dict(
                VANDU_BERT_CONFIGURATION, OPTIMUM_BACKEND=backend,
                ONNX_INTRA_OP_THREADS=args.threads, ONNX_INTER_OP_THREADS=1,
                OPENVINO_NUM_STREAMS=1, OPENVINO_INFERENCE_NUM_THREADS=args.threads))
            used = recognizer.get_pipeline_info()["backend"]
            for name, texts in (("2 KB", small), ("50 KB", large)):
                recognizer.analyze(texts[0], ENTITIES)  # warm up
                ours, base = interleaved(recognizer, texts, args.reps)
                chunks = len(recognizer.text_chunker.split_text(texts[0]))
                print(f"{used:<13}{name:<8}{len(texts) / ours:>14.2f}{len(texts) / base:>14.2f}"
                      f"{ours / base:>11.2f}{chunks:>8}")


if __name__ == "__main__":
    main()

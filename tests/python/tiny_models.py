"""Tiny token-classification models built at test time, in a temporary folder.

The BERT here has a vocabulary of a few words, one layer and hidden size 16.
Its labels are learnt: it is trained for a few hundred steps on random
sentences in which every word always carries the same label, so that each
word-piece gets a known label whatever surrounds it.
"""

import gc
import random
import warnings

WORD_LABELS = {
    "budi": "B-PER",
    "siti": "B-PER",
    "jakarta": "B-LOC",
    "bandung": "B-LOC",
    "##ku": "I-LOC",  # only ever after a place: "jakartaku" is one place
    "maju": "B-ORG",
    "nik": "B-ID",
    "festival": "B-EVT",
    "zonk": "B-XYZ",
}
PLAIN_WORDS = ["halo", "tinggal", "di", "dan", "bekerja", "pada", "ke", "kami", "pergi", "yang",
               ".", ","]
LABELS = ["O", "B-PER", "I-PER", "B-LOC", "I-LOC", "B-ORG", "I-ORG", "B-ID", "B-EVT", "B-XYZ"]
MAX_POSITIONS = 64
SPECIALS = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"]


def _sentences(rng, count):
    entity_words = [w for w in WORD_LABELS if not w.startswith("##")]
    out = []
    for _ in range(count):
        pieces = []
        for _ in range(rng.randint(3, 14)):
            if rng.random() < 0.4:
                word = rng.choice(entity_words)
                pieces.append(word)
                if word in ("jakarta", "bandung") and rng.random() < 0.3:
                    pieces.append("##ku")
            else:
                pieces.append(rng.choice(PLAIN_WORDS))
        out.append(pieces)
    return out


def build_bert(folder):
    """Saves the trained tiny model with its fast tokenizer in `folder`."""
    import torch
    from transformers import BertConfig, BertForTokenClassification, BertTokenizerFast

    vocab = SPECIALS + PLAIN_WORDS + list(WORD_LABELS)
    folder.mkdir(parents=True, exist_ok=True)
    vocab_file = folder / "vocab.txt"
    vocab_file.write_text("\n".join(vocab) + "\n", encoding="utf-8")
    tokenizer = BertTokenizerFast(vocab_file=str(vocab_file), do_lower_case=True)
    config = BertConfig(
        vocab_size=len(vocab), hidden_size=16, num_hidden_layers=1, num_attention_heads=2,
        intermediate_size=32, max_position_embeddings=MAX_POSITIONS,
        id2label=dict(enumerate(LABELS)), label2id={l: i for i, l in enumerate(LABELS)})
    # One thread: a tiny model gains nothing from more, and a busy machine loses a lot.
    torch.set_num_threads(1)
    torch.manual_seed(0)
    model = BertForTokenClassification(config)
    ids = {w: i for i, w in enumerate(vocab)}
    label_ids = {l: i for i, l in enumerate(LABELS)}
    rng = random.Random(0)
    optimiser = torch.optim.Adam(model.parameters(), lr=0.02)
    model.train()
    for _ in range(300):
        batch = _sentences(rng, 16)
        width = max(len(s) for s in batch) + 2
        input_ids = torch.zeros((len(batch), width), dtype=torch.long)
        labels = torch.full((len(batch), width), -100, dtype=torch.long)
        mask = torch.zeros((len(batch), width), dtype=torch.long)
        for row, pieces in enumerate(batch):
            seq = ["[CLS]"] + pieces + ["[SEP]"]
            for col, piece in enumerate(seq):
                input_ids[row, col] = ids[piece]
                mask[row, col] = 1
                if 0 < col < len(seq) - 1:
                    labels[row, col] = label_ids[WORD_LABELS.get(piece, "O")]
        loss = model(input_ids=input_ids, attention_mask=mask, labels=labels).loss
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
    model.eval()
    model.save_pretrained(folder)
    tokenizer.save_pretrained(folder)
    return folder


def _quietly(export):
    """Runs an export with the libraries' own deprecation notices silenced."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        result = export()
        gc.collect()  # the exporters leave temporary folders to their finalizers
        return result


def export_onnx(source, folder):
    from optimum.onnxruntime import ORTModelForTokenClassification
    from transformers import AutoTokenizer

    _quietly(lambda: ORTModelForTokenClassification.from_pretrained(
        str(source), export=True).save_pretrained(folder))
    AutoTokenizer.from_pretrained(str(source)).save_pretrained(folder)
    return folder


def export_openvino(source, folder):
    from optimum.intel.openvino import OVModelForTokenClassification
    from transformers import AutoTokenizer

    _quietly(lambda: OVModelForTokenClassification.from_pretrained(
        str(source), export=True).save_pretrained(folder))
    AutoTokenizer.from_pretrained(str(source)).save_pretrained(folder)
    return folder

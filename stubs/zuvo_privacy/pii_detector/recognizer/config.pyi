from typing import Any

VANDU_BERT_CONFIGURATION: dict[str, Any]

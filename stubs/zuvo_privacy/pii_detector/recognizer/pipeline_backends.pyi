import functools
import logging
from dataclasses import dataclass
from typing import Any

logger: logging.Logger
BACKEND_AUTO: str
BACKEND_CUDA: str
BACKEND_ONNX: str
BACKEND_OPENVINO: str
BACKEND_MPS: str
BACKEND_TRANSFORMERS: str
DEVICE_AUTO: str
DEVICE_CUDA: str
DEVICE_CPU: str
DEVICE_MPS: str
ERR_TRANSFORMERS_NOT_INSTALLED: str

@dataclass(frozen=True)

class BackendCapabilities:
    transformers: bool
    onnx_cpu: bool
    onnx_cuda: bool
    openvino: bool
    available_providers: tuple[str, ...]

get_backend_capabilities: functools._lru_cache_wrapper[BackendCapabilities]


class OptimumPipelineManager:
    def __init__(self, config: Any) -> None: ...
    def create_pipeline(self, model_path: str, tokenizer: Any, aggregation_strategy: Any = 'simple', ignore_labels: Any = None) -> Any: ...
    def get_pipeline(self) -> Any: ...
    def get_backend_info(self) -> Any: ...

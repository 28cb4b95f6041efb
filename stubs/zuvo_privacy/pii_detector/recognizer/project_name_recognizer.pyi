from zuvo_privacy.pii_detector.constants import Entities as Entities
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern as Pattern
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer as PatternRecognizer
from zuvo_privacy.pii_detector.utils.url_detection import overlaps_url as overlaps_url


class ProjectNameRecognizer(PatternRecognizer):
    def __init__(self, supported_language: str = 'id', additional_project_names: list[str] | None = None) -> None: ...

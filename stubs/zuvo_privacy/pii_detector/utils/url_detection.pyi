import re


URL_PATTERN: re.Pattern[str]
def overlaps_url(start: int, end: int, text: str) -> bool: ...

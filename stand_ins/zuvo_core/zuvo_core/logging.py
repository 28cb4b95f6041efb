"""Logger factory: one standard-library logger per dotted module name."""

import logging as _logging


class LoggerManager:
    """Hands out the logger of a module."""

    def get_logger(self, name: str) -> _logging.Logger:
        return _logging.getLogger(name)

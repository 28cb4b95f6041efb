"""Minimal stand-in of the core library used by zuvo_privacy's development setup."""

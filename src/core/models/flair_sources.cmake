# Sources of the Flair recognizer's core, relative to the project root.
set(ZP_FLAIR_SOURCES
  src/core/models/flair_selection.cc
  src/core/models/flair_settings.cc
)

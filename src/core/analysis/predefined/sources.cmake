# Sources of the engine's predefined recognizers, relative to the project root.
set(ZP_PREDEFINED_SOURCES
  src/core/analysis/predefined/credit_card_recognizer.cc
)

# Sources of the language pipeline, relative to the project root.
set(ZP_NLP_SOURCES
)

# Sources of the anonymization core, relative to the project root.
set(ZP_ANONYMIZATION_SOURCES
)

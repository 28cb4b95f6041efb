# Sources of the remote-recognizer core, relative to the project root.
set(ZP_REMOTE_SOURCES
)

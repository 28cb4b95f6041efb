# Shared by the fake installers `uv` and `python`; uses shell builtins only, so
# it runs whatever PATH a test sets.

# Appends one line to $FAKE_INSTALLER_LOG: the path of the script that ran and
# its arguments, tab-separated.
record_argv() {
  line=$0
  for arg in "$@"; do
    line="$line	$arg"
  done
  printf '%s\n' "$line" >>"$FAKE_INSTALLER_LOG"
}

# Pretends to install a package: writes $FAKE_INSTALL_STDERR to stderr and exits
# with $FAKE_INSTALL_STATUS (default 0). On success it drops a module named
# $FAKE_INSTALL_MODULE, whose load() returns "installed <name>", into
# $FAKE_INSTALL_DIR. $FAKE_INSTALL_HANG=1 makes it hang instead.
fake_install() {
  if [ "${FAKE_INSTALL_HANG:-}" = 1 ]; then
    exec /bin/sleep 60
  fi
  printf '%s' "${FAKE_INSTALL_STDERR:-}" >&2
  status=${FAKE_INSTALL_STATUS:-0}
  if [ "$status" = 0 ] && [ -n "${FAKE_INSTALL_MODULE:-}" ]; then
    printf 'def load():\n    return "installed %s"\n' "$FAKE_INSTALL_MODULE" \
      >"$FAKE_INSTALL_DIR/$FAKE_INSTALL_MODULE.py"
  fi
  exit "$status"
}

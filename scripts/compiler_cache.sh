# Sourced by the setup and test scripts: CMake builds compile through ccache when it is there.
# Paths below the checkout are hashed relative to it, the build folder is left out of the hash and
# every build names the compiler alike (the name is part of the key), so the extension and the
# C++ tests share the core's objects when their flags agree, and another checkout of the same
# sources (a CI clone) finds them too.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CXX="${CXX:-g++}"
fi

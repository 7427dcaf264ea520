# Sourced: installs what is missing and builds everything into build/.
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT_DIR/build"
bash "$ROOT_DIR/scripts/install-deps.sh"
cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT_DIR/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" >/dev/null

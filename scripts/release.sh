# Sourced by scripts/install and scripts/package (after jobs.sh and quietly.sh):
# the build users get, Release in build-release/, with one line of progress.
release_build() {
  mkdir -p build-release
  quietly build-release/build.log "building build-release" \
    bash -c 'cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBLENDCRAFT_WERROR=ON \
               -DBLENDCRAFT_BUILD_TESTS=OFF -DBLENDCRAFT_BUILD_BENCH=OFF && cmake --build build-release -j "$1"' \
    build "$jobs"
}

#!/usr/bin/env bash
# Installs what is missing, then builds and tests everything from a clean tree:
#   1. GCC with -Werror, the whole test suite;
#   2. clang with AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite;
#   3. the libFuzzer targets, each for a bounded time (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "== build: gcc, warnings as errors"
rm -rf build-ci
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORAL_WERROR=ON
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci --output-on-failure -j "$jobs"

echo "== build: clang, AddressSanitizer + UndefinedBehaviorSanitizer"
rm -rf build-asan
CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKORAL_WERROR=ON -DKORAL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz: ${fuzz_seconds}s per target"
rm -rf build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORAL_WERROR=ON -DKORAL_FUZZ=ON -DBUILD_TESTING=OFF -DKORAL_GUI=OFF
cmake --build build-fuzz -j "$jobs"
bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"

echo "== all tests passed"

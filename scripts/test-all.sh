#!/usr/bin/env bash
# Installs what is missing, then builds and tests everything from a clean tree
# with the presets of CMakePresets.json:
#   0. every C++ file formatted as .clang-format says;
#   1. gcc: GCC with -Werror, the whole test suite; then the Debian package
#      made from that build, installed, tried and removed (package-test.sh);
#   2. asan: clang with AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite;
#   3. tsan: clang with ThreadSanitizer, the Qt-free suite (the core, the port
#      readers, the poll loop, koral-cli and MQTT): Qt is not instrumented;
#   4. fuzz: the libFuzzer targets, each for a bounded time (FUZZ_SECONDS, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

fuzz_seconds=${FUZZ_SECONDS:-30}

echo "== format: clang-format-14"
bash scripts/check-format.sh

echo "== build: gcc, warnings as errors"
rm -rf build-ci
cmake --preset gcc
cmake --build --preset gcc -j "$(nproc)"
ctest --preset gcc

echo "== package: build, lintian, install, run, remove"
KORAL_PACKAGE_BUILD=build-ci bash scripts/package-test.sh

echo "== build: clang, AddressSanitizer + UndefinedBehaviorSanitizer"
rm -rf build-asan
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan

echo "== build: clang, ThreadSanitizer (without Qt)"
rm -rf build-tsan
cmake --preset tsan
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan

echo "== fuzz: ${fuzz_seconds}s per target"
rm -rf build-fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"
bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"

echo "== all tests passed"
